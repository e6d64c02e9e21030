// The grown-ups' check before the store: random taps of a child never open the store; the
// grown-up who holds the hand and types the digits does; with the setting off the store
// opens at once, as the menu's rate button always did.
#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "game/shell/ParentalGate.h"
#include "tests/game/shell_app.h"

using shell_test::App;

namespace {

constexpr const char* kMenu = "0-Main Menu";
constexpr const char* kCard = "Parental Gate/Gate Panel/Card/";

stage::Vec2 centreOf(App& app, const std::string& path) {
    auto* rect = app.at<stage::UiRect>(path);
    EXPECT_NE(rect, nullptr) << path;
    return rect ? rect->screenRect().center() : stage::Vec2{};
}

const std::vector<std::string>& opened(App& app) { return app.device().device.record().openedLinks; }

TEST(ParentalGate, RandomTapsOfAChildNeverOpenTheStore) {
    App app("", false);
    ASSERT_EQ(app.openMenuPastPrivacyPanel(), "");
    ASSERT_EQ(app.click("Canvas/Rate"), "");
    ParentalGate* gate = ParentalGate::instance.get();
    ASSERT_NE(gate, nullptr);
    ASSERT_TRUE(gate->isOpen());
    // A child taps about the panel: short taps anywhere, the hand among them.
    stage::Random taps(7);
    const stage::Vec2 hand = centreOf(app, std::string(kCard) + "Hold Spot");
    for (int i = 0; i < 60 && gate->isOpen(); ++i) {
        stage::Vec2 at = taps.value() < 0.3f ? hand : stage::Vec2{taps.range(0.f, 1920.f), taps.range(0.f, 1080.f)};
        app.hooks.touchDown(at);
        app.frames(taps.range(1, 20));  // up to 0.4 s
        app.hooks.touchUp(at);
        app.frames(2);
        if (gate->waitingForDigits()) ADD_FAILURE() << "a short tap passed the hold";
        gate->Digit(taps.range(0, 10));  // the keypad pressed at random whatever shows
    }
    EXPECT_TRUE(opened(app).empty());
    EXPECT_FALSE(gate->waitingForDigits());

    // Held long enough but answered at random: three wrong tries close the panel.
    for (int tries = 0; tries < ParentalGate::kTriesAllowed && gate->isOpen(); ++tries) {
        app.hooks.touchDown(hand);
        app.seconds(ParentalGate::kHoldSeconds + 0.1f);
        app.hooks.touchUp(hand);
        app.frames(1);
        ASSERT_TRUE(gate->waitingForDigits());
        const int wrong = (gate->expectedDigits()[0] - '0' + 1) % 10;
        gate->Digit(wrong);
    }
    EXPECT_FALSE(gate->isOpen());
    EXPECT_TRUE(opened(app).empty());
    EXPECT_FALSE(app.at("Parental Gate/Gate Panel")->activeSelf());
}

TEST(ParentalGate, TheGrownUpsAnswerOpensTheStoreAndTheSettingOffOpensItAtOnce) {
    {
        App app("", false);
        ASSERT_EQ(app.openMenuPastPrivacyPanel(), "");
        ASSERT_EQ(app.click("Canvas/Rate"), "");
        EXPECT_FALSE(GameManager::stopEscacpe) << "the back key waits while the panel is up";
        const stage::Vec2 hand = centreOf(app, std::string(kCard) + "Hold Spot");
        app.hooks.touchDown(hand);
        app.seconds(ParentalGate::kHoldSeconds + 0.1f);
        app.hooks.touchUp(hand);
        app.frames(1);
        ParentalGate* gate = ParentalGate::instance.get();
        ASSERT_TRUE(gate->waitingForDigits());
        const std::string digits = gate->expectedDigits();
        ASSERT_EQ(digits.size(), static_cast<std::size_t>(ParentalGate::kCodeLength));
        EXPECT_EQ(app.at<stage::Text>(std::string(kCard) + "Code")->text, ParentalGate::DigitWords(digits));
        for (char d : digits) ASSERT_EQ(app.click(std::string(kCard) + "Keypad/Key " + d), "");
        ASSERT_EQ(opened(app).size(), 1u);
        EXPECT_EQ(opened(app)[0], "https://store.example/store/apps/details?id=com.playhouse.pretendplay");
        EXPECT_FALSE(gate->isOpen());
        EXPECT_TRUE(GameManager::stopEscacpe);
    }
    {
        App app("", false, {{"parental_gate", "off"}});
        ASSERT_TRUE(app.open(kMenu)) << app.error;
        app.frames(2);
        ASSERT_EQ(app.click("Canvas/Rate"), "");
        EXPECT_EQ(opened(app).size(), 1u);
        EXPECT_FALSE(ParentalGate::instance->isOpen());
    }
}

} // namespace
