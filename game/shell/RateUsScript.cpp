/*
 * Decides when to show the rating prompt and handles its answers. onStart either counts down
 * iterationCounter or calls ShowRateUsPopUp, which dims the screen, shows the popup and stops the
 * game's time. Both buttons start time again before HideRateUs clears the screen; the counter is
 * static, so it carries over from scene to scene.
 */
#include "game/shell/RateUsScript.h"

#include "engine/content/describe.h"
#include "game/core/GameStatics.h"
#include "engine/device/install.h"
#include "engine/device/store_link.h"
#include "engine/runtime.h"
#include "engine/tween/color_tweens.h"
#include "engine/ui/image.h"
#include "game/core/GameManager.h"
#include "game/shell/ParentalGate.h"

void RateUsScript::onCreate() { instance = this; }

void RateUsScript::onDestroy() {
    if (instance.get() == this) instance.reset();
}

void RateUsScript::onStart() {
    if (!isCounterBased) return;
    // With a counter of 4, the next four counting starts bring it to 3, 2, 1 and 0 without asking,
    // and the fifth asks. Scenes that do not count leave it alone.
    if (iterationCounter == 0) ShowRateUsPopUp();
    else --iterationCounter;
}

void RateUsScript::ShowRateUsPopUp() {
    auto* services = runtime().system<stage::DeviceServices>();
    if (!services || services->store.get("IsWeRated") != 0) return;
    if (services->device.networkReachability() == stage::NetworkReachability::None) return;
    stage::UiImage* dim = blackTexture.get();
    // The dimming image takes the touches from now on, before the popup is there, so nothing
    // behind it can be pressed during the 0.5 s.
    if (dim) dim->raycastTarget = true;
    GameManager::rateUsActive = true;
    stage::Ref<RateUsScript> self(this);
    // Time stops only here, because the dimming runs in game time and would never finish if it
    // were stopped earlier. The handle is tested since the object may be gone by then.
    auto shown = [self] {
        if (!self) return;
        if (auto* popup = self->rateUsPopUp.get()) popup->setActive(true);
        self->runtime().clock.timeScale = 0;
    };
    if (!dim) return shown();
    auto tween = stage::colorTo(*dim, {1, 1, 1, 0.5f}, 0.5f);
    // A tween that is not active may never report its end, so the popup is shown directly.
    if (tween.isActive()) tween.onComplete(shown);
    else shown();
}

// Does not touch timeScale: the clearing runs in game time, so callers set it to 1 first.
void RateUsScript::HideRateUs() {
    if (auto* dim = blackTexture.get()) {
        dim->raycastTarget = false;
        stage::colorTo(*dim, {1, 1, 1, 0}, 0.5f);
    }
    if (auto* popup = rateUsPopUp.get()) popup->setActive(false);
    GameManager::rateUsActive = false;
}

void RateUsScript::rateUsButton() {
    runtime().clock.timeScale = 1;
    stage::Runtime* rt = &runtime();
    auto rate = [rt] {
        auto* services = rt->system<stage::DeviceServices>();
        if (!services) return;
        // Stored only when the gate is passed or switched off, so a refused check does not end the
        // asking.
        services->store.set("IsWeRated", 1);
        services->device.openLink(stage::storeWebPageLink(services->device.storeWebHost(), services->device.appIdentifier()));
    };
    HideRateUs();
    // A grown-up who closes the check has not rated: ask again later, like rate-later.
    stage::Ref<RateUsScript> self(this);
    ParentalGate::Guard(*rt, rate, [self] {
        // The counter is static but the number of starts to skip belongs to the object, hence the
        // test of self.
        if (self) iterationCounter = self->afterHowMuchIteration;
    });
}

void RateUsScript::WillRateUsLaterButton() {
    runtime().clock.timeScale = 1;
    iterationCounter = afterHowMuchIteration;
    HideRateUs();
}

template <class B> void RateUsScript::describe(B& b) {
    b.field("blackTexture", &RateUsScript::blackTexture);
    b.field("rateUsPopUp", &RateUsScript::rateUsPopUp);
    b.field("isCounterBased", &RateUsScript::isCounterBased);
    b.field("rateUsLink", &RateUsScript::rateUsLink);
    b.field("afterHowMuchIteration", &RateUsScript::afterHowMuchIteration);
    b.op("ShowRateUsPopUp", &RateUsScript::ShowRateUsPopUp);
    b.op("HideRateUs", &RateUsScript::HideRateUs);
    b.op("rateUsButton", &RateUsScript::rateUsButton);
    b.op("WillRateUsLaterButton", &RateUsScript::WillRateUsLaterButton);
}

STAGE_REGISTER(RateUsScript)
PLAYHOUSE_STATICS(RateUsScript, RateUsScript::instance, RateUsScript::iterationCounter)
