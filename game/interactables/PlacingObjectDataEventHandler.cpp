/*
 * Registers a behaviour that has no code of its own.
 */
#include "game/interactables/PlacingObjectDataEventHandler.h"

#include "engine/content/describe.h"

STAGE_REGISTER(PlacingObjectDataEventHandler)
