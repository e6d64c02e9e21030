/*
 * Decides whether a tap activity may answer a tap, checking the activity, then a dragged item,
 * then the UI. Acceptance has a side effect, the camera lock, which the activity must release
 * later.
 */
#include "game/activities/TapGuard.h"

#include "engine/input/input.h"
#include "engine/runtime.h"
#include "engine/scene/component.h"
#include "engine/ui/event_system.h"
#include "game/core/GameManager.h"
#include "game/core/ItemMover.h"
#include "game/scenery/CameraController.h"

namespace {

// Whether the UI takes this tap: the pointer with `fingerId` over an element, or an element
// selected.
bool uiTakes(const stage::EventSystem& ui, int fingerId) { return ui.isPointerOverUI(fingerId) || ui.selected(); }

} // namespace

bool TapGuardAccepts(const stage::Behaviour& activity) {
    if (!activity.enabled()) return false;
    if (ItemMover::selectedItem) return false;
    stage::Runtime& rt = activity.runtime();
    if (const stage::EventSystem* ui = rt.system<stage::EventSystem>()) {
        // In touch mode only the first finger is tested, and with no finger down the UI cannot
        // refuse the tap. Without an EventSystem both UI checks are skipped.
        if (GameManager::enableTouchCondition) {
            const stage::Input* input = rt.system<stage::Input>();
            if (input && input->touchCount() > 0 && uiTakes(*ui, input->touch(0).fingerId)) return false;
        } else if (uiTakes(*ui, stage::kMousePointerId)) {
            return false;
        }
    }
    CameraController::stop = true;
    return true;
}
