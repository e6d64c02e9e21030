/*
 * Feeds scripted pointers into a live UI runtime and checks what buttons, sliders, selection and
 * bindings do in response. Every test builds its own scene and places elements on its canvas. It
 * then changes the pointer list and runs a frame, and the event system turns the difference from
 * the previous frame into presses, drags and clicks. The fixture's press, move and release run one
 * frame each, while set only edits the list, so a test using it must call frame itself. Screen y
 * grows downwards, while canvas anchors count upwards from the bottom left.
 */
#include <gtest/gtest.h>

#include "engine/content/describe.h"
#include "engine/content/scene_loader.h"
#include "tests/engine/ui_fixture.h"

using namespace stage;
using ui_test::UiScene;

namespace {

// Screen 1920 x 1080 matches the reference resolution: one canvas unit is one pixel and
// the canvas centre is (960, 540) on the screen.
constexpr Vec2 kCentre{960, 540};

// What a press-move-release does to a button, by where each step happens.
struct ClickCase {
    const char* name;
    Vec2 pressAt, releaseAt;
    bool interactable;
    // Count expected after the release; the count after the press alone must be 0 in every case.
    int clicks;
};

TEST(UiClick, FiresOnReleaseInsideTheButtonThatWasPressed) {
    // The button covers x 860..1060 and y 490..590, so an offset of (90, 40) lands at (1050, 580),
    // just inside, and an offset of (300, 0) at x = 1260, well outside.
    const ClickCase cases[] = {
        {"press and release inside", kCentre, kCentre + Vec2{90, 40}, true, 1},
        {"release outside", kCentre, kCentre + Vec2{300, 0}, true, 0},
        {"press outside, release inside", kCentre + Vec2{300, 0}, kCentre, true, 0},
        {"not interactable", kCentre, kCentre, false, 0},
    };
    for (const auto& c : cases) {
        UiScene s;
        int clicks = 0;
        Button* b = s.button("Play", {0, 0}, &clicks);
        b->interactable = c.interactable;
        s.press(c.pressAt);
        EXPECT_EQ(clicks, 0) << c.name << ": a press alone never clicks";
        // The pointer arrives at the release point while still down, one frame before it lifts, as
        // a real drag would.
        s.move(c.releaseAt);
        s.release(c.releaseAt);
        EXPECT_EQ(clicks, c.clicks) << c.name;
    }
}

TEST(UiClick, LeavingAndComingBackStillClicksButAnotherButtonDoesNot) {
    UiScene s;
    int a = 0, b = 0;
    // A covers x 560..760 and B covers x 1160..1360, so moving from one to the other leaves the
    // first completely.
    s.button("A", {-300, 0}, &a);
    s.button("B", {300, 0}, &b);
    const Vec2 onA = kCentre + Vec2{-300, 0}, onB = kCentre + Vec2{300, 0};

    s.press(onA);
    s.move(onB);
    s.release(onB);
    EXPECT_EQ(a + b, 0) << "released over another button";

    // Both counters are still 0 here, so a final count of 1 can only come from this second
    // gesture.
    s.press(onA);
    s.move(onB);
    s.move(onA);
    s.release(onA);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
}

TEST(UiClick, PressedTintOnlyWhileHeldOverTheButton) {
    UiScene s;
    Button* b = s.button("Play", {0, 0}, nullptr);
    s.press(kCentre);
    EXPECT_TRUE(b->isPressed());
    EXPECT_EQ(b->stateTint(), b->pressedColor);
    s.move(kCentre + Vec2{400, 0});
    // The pointer is still down at this point: leaving the button is enough to end the pressed
    // state.
    EXPECT_FALSE(b->isPressed());
    s.release(kCentre + Vec2{400, 0});
    b->interactable = false;
    // The tint follows the interactable flag at once, with no frame run in between.
    EXPECT_EQ(b->stateTint(), b->disabledColor);
}

TEST(UiClick, EachFingerClicksOnItsOwn) {
    UiScene s;
    int a = 0, b = 0;
    s.button("A", {-300, 0}, &a);
    s.button("B", {300, 0}, &b);
    // Using set twice before one frame makes both fingers go down in the same frame, which two
    // press calls would not do.
    s.set(kCentre + Vec2{-300, 0}, true, 0);
    s.set(kCentre + Vec2{300, 0}, true, 1);
    s.frame();
    // Only finger 1's entry changes; finger 0 stays in the list, pressed over A.
    s.release(kCentre + Vec2{300, 0}, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(a, 0) << "finger 0 is still down";
    s.release(kCentre + Vec2{-300, 0}, 0);
    EXPECT_EQ(a, 1);
}

TEST(UiClick, ACancelledTouchDoesNotClick) {
    UiScene s;
    int clicks = 0;
    Button* b = s.button("Play", {0, 0}, &clicks);
    s.press(kCentre);
    s.pointers.clear();  // the touch is gone without an end
    // A normal lift keeps the pointer listed with pressed false. Here the entry is missing
    // altogether, and that must end the press without a click even though the last position was
    // over the button.
    s.frame();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(b->isPressed());
}

TEST(UiPointerOver, TrueOverARaycastTargetOnly) {
    UiScene s;
    // The panel covers x 760..1160 and y 440..640: (1150, 630) is inside and x = 1170 is 10 pixels
    // beside it.
    s.element("Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200})->addComponent<UiImage>();
    // Anchored bottom left, this image covers x 0..300 and y 780..1080 on the screen, so (100,
    // 1000) hits it and only the flag keeps it from counting.
    auto* ghost = s.element("Ghost", {0, 0}, {0, 0}, {0, 0}, {300, 300})->addComponent<UiImage>();
    ghost->raycastTarget = false;
    // Anchored top right, it covers x 1620..1920 and y 0..300, which contains (1800, 100).
    auto* hidden = s.element("Hidden", {1, 1}, {1, 1}, {0, 0}, {300, 300});
    hidden->addComponent<UiImage>();
    hidden->setActive(false);

    struct Case { const char* name; Vec2 at; bool over; };
    const Case cases[] = {
        {"over the panel", kCentre + Vec2{190, 90}, true},
        {"beside the panel", kCentre + Vec2{210, 0}, false},
        {"over an image that is no raycast target", {100, 1000}, false},
        {"over an inactive image", {1800, 100}, false},
    };
    for (const auto& c : cases) {
        // The list is replaced with one pointer that is not down, so hovering alone is what
        // counts.
        s.pointers = {{kMousePointerId, c.at, false}};
        s.frame();
        EXPECT_EQ(s.es.isPointerOverUI(kMousePointerId), c.over) << c.name;
    }
    // Per finger: finger 3 over the panel, the mouse elsewhere.
    s.pointers = {{3, kCentre, true}, {kMousePointerId, {5, 5}, false}};
    s.frame();
    EXPECT_TRUE(s.es.isPointerOverUI(3));
    EXPECT_FALSE(s.es.isPointerOverUI(kMousePointerId));
    EXPECT_FALSE(s.es.isPointerOverUI(7)) << "an unknown finger is over nothing";

    // A disabled canvas takes no pointer.
    s.canvas->getComponent<Canvas>()->setEnabled(false);
    // Finger 3 is still listed at the panel's centre, so the disabled canvas is the only thing
    // that changed.
    s.frame();
    EXPECT_FALSE(s.es.isPointerOverUI(3));
}

TEST(UiSelection, PressSelectsAndAPressOutsideClears) {
    UiScene s;
    Button* b = s.button("Play", {0, 0}, nullptr);
    s.element("Panel", {0, 0}, {0, 0}, {0, 0}, {300, 300})->addComponent<UiImage>();
    s.tap(kCentre);
    EXPECT_EQ(s.es.selected(), b) << "a click leaves the button selected";
    s.press({1800, 100});  // over no UI element
    // Checked before the release: the press itself clears the selection.
    EXPECT_EQ(s.es.selected(), nullptr);
    s.release({1800, 100});

    // Selects the button again, so the null below must come from the tap on the panel.
    s.tap(kCentre);
    s.tap({100, 1000});  // over a panel that is no button
    EXPECT_EQ(s.es.selected(), nullptr) << "the focus moves to the panel, which cannot hold it";
}

TEST(UiSelection, FullScreenBlockDropsPressesAndPointerOverUI) {
    UiScene s;
    int clicks = 0;
    s.button("Play", {0, 0}, &clicks);
    bool blocked = false;
    // The callback holds a reference to the local flag, so changing the flag takes effect from the
    // next frame.
    s.es.platform.inputBlocked = [&blocked] { return blocked; };
    s.press(kCentre);
    blocked = true;
    s.release(kCentre);
    EXPECT_EQ(clicks, 0) << "the press was dropped when the block began";
    // This press begins during the block, right over the button, yet the pointer counts as over
    // nothing.
    s.press(kCentre);
    EXPECT_FALSE(s.es.isPointerOverUI(0));
    blocked = false;
    s.release(kCentre);
    EXPECT_EQ(clicks, 0) << "a finger held through the block must lift before it clicks";
    // A fresh press and release after the block clicks normally, so the block leaves nothing
    // stuck.
    s.tap(kCentre);
    EXPECT_EQ(clicks, 1);
}

// A target for bindings from scene files.
struct UiProbe : Behaviour {
    int pings = 0;
    // Starts outside the slider's 0..1 range, so a level never set cannot pass for a slider value.
    float level = -1;
    void Ping() { ++pings; }
    void SetLevel(float v) { level = v; }
    // Bindings find operations by the names given here; a name not listed, such as "Pong" in the
    // last test, cannot be resolved.
    template <class B> static void describe(B& b) {
        b.op("Ping", &UiProbe::Ping);
        b.op("SetLevel", &UiProbe::SetLevel);
    }
};
STAGE_REGISTER(UiProbe)

TEST(UiSlider, DragSetsTheValueAndTellsListenersAndBindings) {
    UiScene s;
    auto* probeObj = s.rt.scenes().createObject("Probe");
    auto* probe = probeObj->addComponent<UiProbe>();
    auto* so = s.element("Volume", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 40});
    so->addComponent<UiImage>();
    auto* slider = so->addComponent<Slider>();
    // Both anchors start on the slider's left edge, so the fill has no width; the next line
    // stretches it to full height. Any width it has later comes from the slider moving it through
    // fillRect.
    auto* fill = s.element("Fill", {0, 0}, {0, 0.5f}, {0, 0}, {0, 0}, so);
    fill->getComponent<UiRect>()->anchorMax = {0, 1};
    fill->addComponent<UiImage>();
    slider->fillRect = fill->getComponent<UiRect>();
    slider->onValueChanged.bindings.push_back({probeObj, "", "SetLevel", nullptr});
    std::vector<float> seen;
    // The lambda refers to seen, which is declared first so that it outlives the subscription.
    auto valueChanged = slider->onValueChanged.subscribe([&seen](float v) { seen.push_back(v); });

    // The slider spans x 460..1460 on the screen.
    s.press({710, 540});
    // (710 - 460) / 1000 = 0.25; the move to x = 1210 gives 0.75 in the same way.
    EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
    s.move({1210, 560});
    EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
    // x = 3000 would give 2.54, which is cut to 1. The drag goes on although the pointer has left
    // the slider.
    s.move({3000, 560});
    EXPECT_FLOAT_EQ(slider->value(), 1.f) << "kept within 0..1";
    s.move({3100, 560});
    s.release({3100, 560});
    // The calls are for 0.25, 0.75 and 1. The move to x = 3100 is cut to 1 again, so nothing
    // changes and nobody is told.
    ASSERT_EQ(seen.size(), 3u) << "one call per change";
    EXPECT_FLOAT_EQ(probe->level, 1.f);

    // screenRect reports the last layout, so layout runs again before the fill is measured.
    s.es.layout();
    const ScreenRect f = fill->getComponent<UiRect>()->screenRect();
    EXPECT_NEAR(f.x, 460, 0.01);
    EXPECT_NEAR(f.w, 1000, 0.01) << "the fill spans to the value";
}

TEST(UiBindings, SceneFileButtonCallsTheOperationOnItsTarget) {
    UiScene s;
    // The two bindings differ only in whether they name the component; both must reach Ping on the
    // object whose id is "probe".
    const char* text = R"({"objects": [
      {"id": "probe", "name": "Probe", "components": [{"type": "UiProbe"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Play", "components": [
          {"type": "UiRect", "sizeDelta": [200, 100]},
          {"type": "Image", "color": "#33aa55"},
          {"type": "Button", "onClick": [{"target": {"ref": "probe"}, "operation": "Ping"},
                                          {"target": {"ref": "probe"}, "component": "UiProbe", "operation": "Ping"}]}]}]}]})";
    std::optional<ContentError> err;
    auto scene = SceneLoader(s.rt).loadText(text, "fixture.json", "Fixture", err);
    ASSERT_TRUE(scene) << err->text();
    // Loading only builds the scene; it must be handed to the runtime before a tap can reach its
    // button.
    s.rt.scenes().install(std::move(scene));
    s.tap(kCentre);
    // One click runs both bindings, hence 2.
    EXPECT_EQ(s.rt.scenes().find("Probe")->getComponent<UiProbe>()->pings, 2);

    // Bad bindings name the file and the place.
    const char* bad = R"({"objects": [{"name": "B", "components": [
        {"type": "Button", "onClick": [{"target": null, "operation": "Ping", "component": "NoSuchType"}]}]}]})";
    auto broken = SceneLoader(s.rt).loadText(bad, "bad.json", "Bad", err);
    EXPECT_FALSE(broken);
    // Stops the test here if no error was set, because the checks below dereference it.
    ASSERT_TRUE(err);
    EXPECT_NE(err->text().find("bad.json"), std::string::npos) << err->text();
    EXPECT_NE(err->text().find("onClick"), std::string::npos) << err->text();
    EXPECT_NE(err->text().find("NoSuchType"), std::string::npos) << err->text();
}

TEST(UiBindings, AMissingOperationIsLoggedNotFatal) {
    UiScene s;
    auto* probeObj = s.rt.scenes().createObject("Probe");
    probeObj->addComponent<UiProbe>();
    Button* b = s.button("Play", {0, 0}, nullptr);
    // UiProbe registers Ping and SetLevel only, so this binding has a valid target but no
    // operation to call.
    b->onClick.bindings.push_back({probeObj, "", "Pong", nullptr});
    s.tap(kCentre);
    bool logged = false;
    // Searches every log line for the operation's name, since the log may hold other messages too;
    // reaching this loop shows that the tap did not end the run.
    for (const auto& l : s.rt.log.lines()) logged |= l.find("Pong") != std::string::npos;
    EXPECT_TRUE(logged);
}

} // namespace
