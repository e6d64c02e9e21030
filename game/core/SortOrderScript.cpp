/*
 * Leaves the search through this object's sprites to the engine's sorting-order helper.
 */
#include "game/core/SortOrderScript.h"

#include "engine/content/describe.h"
#include "engine/render/sorting_orders.h"

int SortOrderScript::GetHighestSortingOrder() const { return stage::highestSortingOrder(object()); }

STAGE_REGISTER(SortOrderScript)
