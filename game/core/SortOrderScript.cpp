#include "game/core/SortOrderScript.h"

#include <algorithm>

#include "engine/content/describe.h"
#include "engine/render/sprite_renderer.h"
#include "game/interactables/HierarchyWalk.h"

int SortOrderScript::GetHighestSortingOrder() const {
    bool any = false;
    int highest = 0;
    // The walk allocates nothing: the pick runs it for every hit under the finger.
    forEachInHierarchy<stage::SpriteRenderer>(object(), stage::Include::Inactive, [&](stage::SpriteRenderer& r) {
        highest = any ? std::max(highest, r.sortingOrder) : r.sortingOrder;
        any = true;
    });
    return highest;
}

STAGE_REGISTER(SortOrderScript)
