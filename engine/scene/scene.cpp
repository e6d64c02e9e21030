/*
 * Keeps the ordered root list and walks it depth first, parents before children, to list objects.
 */
#include "engine/scene/scene.h"

#include <algorithm>

#include "engine/scene/scene_object.h"

namespace stage {

Scene::~Scene() = default;

void Scene::addRoot(Transform* t, int index) {
    // An index of -1 or beyond the end appends: with 3 roots, 3 and 7 both mean last.
    if (index < 0 || index > static_cast<int>(roots_.size())) index = static_cast<int>(roots_.size());
    roots_.insert(roots_.begin() + index, t);
}

void Scene::removeRoot(Transform* t) { std::erase(roots_, t); }

static void collectTree(Transform* t, std::vector<SceneObject*>& out) {
    out.push_back(&t->object());
    for (Transform* c : t->children()) collectTree(c, out);
}

void Scene::collect(std::vector<SceneObject*>& out) const {
    for (Transform* r : roots_) collectTree(r, out);
}

} // namespace stage
