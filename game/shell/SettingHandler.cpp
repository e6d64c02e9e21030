/*
 * Opens and closes the settings panel by switching shared state: the back key flag, isDrag, the
 * game's time and the listener's volume. What SettingPanel stops, CrossBtn and HomeButton start
 * again.
 */
#include "game/shell/SettingHandler.h"

#include "engine/audio/audio_system.h"
#include "engine/content/describe.h"
#include "game/core/GameStatics.h"
#include "engine/ui/image.h"
#include "engine/runtime.h"
#include "game/core/GameManager.h"

namespace {
// Acts on the listener, so the sources keep their own volumes; without an audio system it does
// nothing.
void setListenerVolume(stage::Runtime& rt, float volume) {
    if (auto* audio = rt.system<stage::Audio>()) audio->setListenerVolume(volume);
}
} // namespace

void SettingHandler::SettingPanel() {
    GameManager::stopEscacpe = false;
    isDrag = true;
    runtime().clock.timeScale = 0;
    if (auto* panel = Setpanel.get()) panel->setActive(true);
    setListenerVolume(runtime(), 0);
}

// Sets fixed values, not the ones from before the opening: time runs at 1 and the listener is at
// full volume, whatever they were.
void SettingHandler::CrossBtn() {
    GameManager::stopEscacpe = true;
    isDrag = false;
    runtime().clock.timeScale = 1;
    if (auto* panel = Setpanel.get()) panel->setActive(false);
    setListenerVolume(runtime(), 1);
}

void SettingHandler::HomeButton() {
    GameManager::homeBtn = true;
    // isDrag is static and outlives the scene, so if it stayed true the menu's buttons would
    // ignore presses on the next visit.
    isDrag = false;
    runtime().clock.timeScale = 1;
    setListenerVolume(runtime(), 1);
}

template <class B> void SettingHandler::describe(B& b) {
    b.field("musicOn", &SettingHandler::musicOn);
    b.field("musicOff", &SettingHandler::musicOff);
    b.field("soundOn", &SettingHandler::soundOn);
    b.field("soundOff", &SettingHandler::soundOff);
    b.field("Setpanel", &SettingHandler::Setpanel);
    b.field("Home", &SettingHandler::Home);
    b.field("musicActive", &SettingHandler::musicActive);
    b.field("activeSound", &SettingHandler::activeSound);
    b.op("SettingPanel", &SettingHandler::SettingPanel);
    b.op("CrossBtn", &SettingHandler::CrossBtn);
    b.op("HomeButton", &SettingHandler::HomeButton);
}

STAGE_REGISTER(SettingHandler)
PLAYHOUSE_STATICS(SettingHandler, SettingHandler::isDrag)
