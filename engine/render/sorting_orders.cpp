/*
 * Folds the sorting orders of a hierarchy's sprite renderers into one extreme, with the comparison
 * passed in as a callable.
 */
#include "engine/render/sorting_orders.h"

#include <algorithm>

#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_object.h"

namespace stage {

namespace {

template <class Pick> int extremeOrder(const SceneObject& root, Pick pick) {
    bool any = false;
    int extreme = 0;
    root.forEachComponentInChildren<SpriteRenderer>(Include::Inactive, [&](const SpriteRenderer& sprite) {
        // The first sprite replaces the starting 0 instead of competing with it: orders -5 and -3
        // give a highest of -3, not 0.
        extreme = any ? pick(extreme, sprite.sortingOrder) : sprite.sortingOrder;
        any = true;
    });
    return extreme;
}

} // namespace

int highestSortingOrder(const SceneObject& root) {
    return extremeOrder(root, [](int a, int b) { return std::max(a, b); });
}

int lowestSortingOrder(const SceneObject& root) {
    return extremeOrder(root, [](int a, int b) { return std::min(a, b); });
}

} // namespace stage
