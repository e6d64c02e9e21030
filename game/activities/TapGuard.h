#pragma once

namespace stage {
class Behaviour;
}

// The shared guard at the start of the tap activities that must not answer a tap meant for
// something else: it refuses while `activity` is disabled (the interaction lock disables
// lockers), while an item is being dragged, and while the finger (or, when
// GameManager::enableTouchCondition is false, the mouse) is over a UI element or a UI
// element is selected. On acceptance it sets the camera lock CameraController::stop, so that
// the tap does not also pan the room. A refused tap changes nothing.
bool TapGuardAccepts(const stage::Behaviour& activity);
