#include "game/core/MainScript.h"

#include "engine/content/describe.h"
#include "engine/input/input.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/ui/event_system.h"
#include "game/core/GameManager.h"
#include "game/core/GameStatics.h"

void MainScript::onCreate() {
    instance = this;
    isTouchEnabled = true;
}

void MainScript::onEnable() { measureBackground(); }

void MainScript::measureBackground() {
    stage::SceneObject* bg = bgTransform.get();
    stage::SpriteRenderer* r = bg ? bg->getComponent<stage::SpriteRenderer>() : nullptr;
    if (!r) {
        // The drag range keeps its last values; a room without a background is content to fix.
        runtime().log.writeOnce(bg ? "MainScript: bgTransform has no sprite renderer, the drag range is not measured"
                                   : "MainScript: no bgTransform, the drag range is not measured");
        return;
    }
    bgBounds = r->bounds();
    maxHeightFromCenter = 0.5f * bgBounds.size().y;
    maxWidthFromCenter = 0.5f * bgBounds.size().x;
}

void MainScript::onUpdate() {
    if (GameManager::gamePaused) return;
    if (!isTouchEnabled) return;
    stage::Runtime& rt = runtime();
    stage::Input* input = rt.system<stage::Input>();
    if (!input || input->touchCount() == 0) return;
    const stage::Touch& t = input->touch(0);
    switch (t.phase) {
    case stage::TouchPhase::Began: {
        // Only the begin is filtered: a touch that began on a button still moves and ends.
        if (const stage::EventSystem* ui = rt.system<stage::EventSystem>())
            if (ui->isPointerOverUI(t.fingerId) || ui->selected()) return;
        OnMouseDown.raise(stage::Vec3(t.position.x, t.position.y, 0));
        break;
    }
    case stage::TouchPhase::Moved: OnMouseMoved.raise(); break;
    // A touch the system takes away (the window lost the focus, the app was sent to the
    // background, an ad took the screen) ends like a release where the finger last was, so
    // that a drag or a tap in progress finishes instead of waiting for a touch that never ends.
    case stage::TouchPhase::Ended:
    case stage::TouchPhase::Canceled: OnMouseEnded.raise(); break;
    case stage::TouchPhase::Stationary: break;
    }
}

template <class B> void MainScript::describe(B& b) {
    b.field("bgTransform", &MainScript::bgTransform);
    b.field("bg1Transform", &MainScript::bg1Transform);
    b.field("bg2Transform", &MainScript::bg2Transform);
}

STAGE_REGISTER(MainScript)
PLAYHOUSE_STATICS(MainScript, MainScript::instance, MainScript::maxHeightFromCenter, MainScript::maxWidthFromCenter,
                  MainScript::bgBounds)
