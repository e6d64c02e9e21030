#pragma once
// What the cloud and car spawners share: copies of random templates that drift toward a
// destination, and the list of copies alive.
#include <vector>

#include "engine/scene/handle.h"

namespace stage {
class Runtime;
class SceneObject;
} // namespace stage

namespace drifting {

using Copies = std::vector<stage::Ref<stage::SceneObject>>;

// Copies a template drawn at random from `templates` to (its world x, a y drawn from
// [minY, maxY], 0), unrotated, at the scene root; adds the copy to the end of `live` and
// activates it. The template is drawn first, then the y. Returns the copy, or null when the
// drawn entry is empty. `templates` must not be empty.
stage::SceneObject* spawn(stage::Runtime& rt, const Copies& templates, float minY, float maxY, Copies& live);

// Moves `copy` toward (x of `box`, its own y, 0) by at most speed × dt world units.
void driftToward(stage::SceneObject& copy, const stage::SceneObject& box, float speed, float dt);

// Removes `copy` from `live`, wherever it is in the list; false when it is not there.
bool forget(Copies& live, const stage::SceneObject& copy);

} // namespace drifting
