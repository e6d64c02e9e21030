/*
 * Carries scenery copies through their life: spawn clones a random template into the caller's live
 * list, driftToward moves a copy level along x, and forget drops its entry from the list. The list
 * holds references only, so forget leaves the object alive and the caller destroys it.
 */
#include "game/scenery/DriftingCopies.h"

#include <algorithm>

#include "engine/runtime.h"
#include "engine/scene/math.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"

namespace drifting {

stage::SceneObject* spawn(stage::Runtime& rt, const Copies& templates, float minY, float maxY, Copies& live) {
    const int index = rt.random.range(0, static_cast<int>(templates.size()));
    const float y = rt.random.range(minY, maxY);
    const stage::SceneObject* original = templates[index].get();
    // Both random draws come before this test, so an empty entry uses up as many random numbers as
    // a successful spawn.
    if (!original) return nullptr;
    stage::SceneObject* copy = rt.scenes().clone(*original);
    copy->transform().setPosition({original->transform().position().x, y, 0});
    copy->transform().setRotation(0);
    live.emplace_back(copy);
    copy->setActive(true);
    return copy;
}

void driftToward(stage::SceneObject& copy, const stage::SceneObject& box, float speed, float dt) {
    stage::Transform& t = copy.transform();
    const stage::Vec3 from = t.position();
    const stage::Vec3 to{box.transform().position().x, from.y, 0};
    t.setPosition(stage::moveTowards(from, to, speed * dt));
}

bool forget(Copies& live, const stage::SceneObject& copy) {
    auto it = std::find_if(live.begin(), live.end(), [&](const auto& ref) { return ref.get() == &copy; });
    if (it == live.end()) return false;
    live.erase(it);
    return true;
}

} // namespace drifting
