/*
 * Runs the quit popup as a matched pair of steps: onUpdate opens it on the back key and takes the
 * room lock, and NoButton closes it and releases that lock. The active flag of ExitPopBg is what
 * tells whether the popup is open, so onStart hides it before the first key is read. YesButton
 * leaves the popup and the lock as they are, since the app is ending.
 */
#include "game/shell/ExitPopUp.h"

#include "engine/audio/audio_source.h"
#include "engine/content/describe.h"
#include "engine/device/install.h"
#include "engine/input/input.h"
#include "engine/runtime.h"
#include "game/core/GameManager.h"
#include "game/core/SoundManager.h"
#include "game/shell/EnableDisableItems.h"

namespace {
void click() {
    if (auto* sound = SoundManager::instance.get()) sound->PlayEffect(sound->buttonClick);
}
} // namespace

void ExitPopUp::onStart() {
    setActive(ExitPopBg, false);
    setActive(blackTexture, false);
}

void ExitPopUp::onUpdate() {
    if (!GameManager::stopEscacpe) return;
    auto* input = runtime().system<stage::Input>();
    if (!input || !input->backPressed()) return;
    stage::SceneObject* popup = ExitPopBg.get();
    // Keeps it to one lock per opening: if presses counted while the popup shows, each would add a
    // lock, and the single release in NoButton would leave the room locked.
    if (!popup || popup->activeSelf()) return;
    runtime().log.write("Exit Button Pressed");
    popup->setActive(true);
    setActive(blackTexture, true);
    if (auto* lock = EnableDisableItems::instance.get()) lock->DisableInteractiveItems();
}

void ExitPopUp::YesButton() {
    click();
    if (auto* services = runtime().system<stage::DeviceServices>()) services->device.quit();
    else runtime().quitRequested = true;
}

void ExitPopUp::NoButton() {
    click();
    setActive(ExitPopBg, false);
    setActive(blackTexture, false);
    if (auto* lock = EnableDisableItems::instance.get()) lock->EnableInteractiveItems();
}

template <class B> void ExitPopUp::describe(B& b) {
    b.field("ExitPopBg", &ExitPopUp::ExitPopBg);
    b.field("blackTexture", &ExitPopUp::blackTexture);
    b.field("arrayOfButtonsToHide", &ExitPopUp::arrayOfButtonsToHide);
    b.field("pp_Page", &ExitPopUp::pp_Page);
    b.field("buttonAudioSource", &ExitPopUp::buttonAudioSource);
    b.field("buttonClickSound", &ExitPopUp::buttonClickSound);
    b.op("YesButton", &ExitPopUp::YesButton);
    b.op("NoButton", &ExitPopUp::NoButton);
}

STAGE_REGISTER(ExitPopUp)
