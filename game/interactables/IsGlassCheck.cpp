/*
 * Registers IsGlassCheck with the engine from a single source file.
 */
#include "game/interactables/IsGlassCheck.h"

#include "engine/content/describe.h"

STAGE_REGISTER(IsGlassCheck)
