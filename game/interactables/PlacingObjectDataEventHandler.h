#pragma once
#include "engine/scene/component.h"

// Kept for scene files that carry it; it has no fields and does nothing.
class PlacingObjectDataEventHandler : public stage::Behaviour {};
