/*
 * Checks how queued SDL events and injected touches turn into the per-frame touches, pointer state
 * and key presses a game reads. Events only wait in a queue until the runtime runs a frame, so
 * each test queues input, steps one frame and then looks at the result. Touches are compared as
 * short strings that combine phase, position and finger id, which keeps a whole gesture readable
 * as a sequence. Some tests also read the raw touches, which stay visible while a block hides them
 * from the game.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/input/install.h"
#include "engine/runtime.h"

namespace stage {
namespace {

// Every test gets its own runtime with input installed on it. first() only reads the current
// state, while step() advances the runtime by a frame, so calling step() twice shows two different
// moments.
struct InputFixture : ::testing::Test {
    Runtime rt;
    Input* in = nullptr;
    void SetUp() override { in = &installInput(rt); }

    // Touch 0 as "Phase@x,y#finger", or "none".
    std::string first() const {
        if (in->touchCount() == 0) return "none";
        const Touch& t = in->touch(0);
        return std::string(touchPhaseName(t.phase)) + "@" + std::to_string(int(t.position.x)) + "," +
               std::to_string(int(t.position.y)) + "#" + std::to_string(t.fingerId);
    }
    // Runs one frame and tells what touch 0 did in it.
    std::string step() {
        rt.frame(0.02f);
        return first();
    }
};

// The which field names the device: the default 0 stands for an ordinary mouse, and
// SDL_TOUCH_MOUSEID marks events that SDL made from a finger.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window, so x and y run from 0 to 1 here and not
// in pixels.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// A touch is Began for one frame, then Stationary or Moved, then Ended for one frame, and is gone
// in the next.
TEST_F(InputFixture, ScriptedTouchGoesThroughEveryPhaseOnce) {
    EXPECT_EQ(step(), "none");
    in->injectTouchDown({100, 200});
    EXPECT_EQ(step(), "Began@100,200#0");
    EXPECT_TRUE(in->pointerPressed());
    EXPECT_EQ(step(), "Stationary@100,200#0");
    in->injectTouchMove({110, 190});
    EXPECT_EQ(step(), "Moved@110,190#0");
    // The delta is measured from the previous frame's position: 110 - 100 = 10 and 190 - 200 =
    // -10.
    EXPECT_EQ(in->touch(0).deltaPosition, Vec2(10, -10));
    in->injectTouchUp({120, 180});
    EXPECT_EQ(step(), "Ended@120,180#0");
    EXPECT_TRUE(in->pointerReleased());
    // In the frame of the lift the pointer counts as released and no longer as held, although the
    // touch is still listed.
    EXPECT_FALSE(in->pointerHeld());
    EXPECT_EQ(step(), "none");
    EXPECT_EQ(in->pointerPosition(), Vec2(0, 0)) << "with no touch the pointer is the mouse, which never moved";
}

TEST_F(InputFixture, ATapWithinOneFrameStillBeginsAndEnds) {
    // Down, move and up before the same frame: the begin and the end are each seen for a
    // frame; the move is folded into the end (its position is the end's), as within a frame.
    in->injectTouchDown({5, 5});
    in->injectTouchMove({6, 6});
    in->injectTouchUp({7, 7});
    std::vector<std::string> seen;
    // Four frames are run for two expected phases so that a phase delivered late or twice would
    // show up.
    for (int i = 0; i < 4; ++i) seen.push_back(step());
    EXPECT_EQ(seen, (std::vector<std::string>{"Began@5,5#0", "Ended@7,7#0", "none", "none"}));

    // A bare down and up in one frame, and a lift and a new press of the same finger.
    in->injectTouchDown({1, 1});
    in->injectTouchUp({1, 1});
    EXPECT_EQ(step(), "Began@1,1#0");
    // The earlier lift is still due, so this press waits: the next frame reports the end at 1,1
    // and the one after it the begin at 9,9. Merging them would hide one of the two taps.
    in->injectTouchDown({9, 9});
    EXPECT_EQ(step(), "Ended@1,1#0");
    EXPECT_EQ(step(), "Began@9,9#0");
}

TEST_F(InputFixture, MouseActsAsAFingerAndTouchSynthesisedMouseIsIgnored) {
    in->queueSdlEvent(mouseMotion(30, 40));
    EXPECT_EQ(step(), "none");
    EXPECT_EQ(in->pointerPosition(), Vec2(30, 40)) << "the hovering mouse is the pointer";
    in->queueSdlEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 30, 40));
    EXPECT_EQ(step(), "Began@30,40#0");
    EXPECT_TRUE(in->touch(0).fromMouse);
    in->queueSdlEvent(mouseMotion(50, 40));
    EXPECT_EQ(step(), "Moved@50,40#0");
    in->queueSdlEvent(mouseButton(SDL_MOUSEBUTTONUP, 50, 40));
    EXPECT_EQ(step(), "Ended@50,40#0");
    EXPECT_EQ(step(), "none");

    // A real finger: SDL also sends mouse events made from it, which must not add a second touch.
    rt.project.windowSize = {1000, 500};
    // SDL posts the mouse event it makes from a finger before the finger's own event.
    in->queueSdlEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 500, 250, SDL_TOUCH_MOUSEID));
    // The fractions are scaled by the window size: 0.5 of 1000 by 500 gives 500,250. The touch
    // gets id 0, the lowest free one, and not SDL's 77.
    in->queueSdlEvent(finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f));
    EXPECT_EQ(step(), "Began@500,250#0");
    EXPECT_EQ(in->touchCount(), 1);
    EXPECT_FALSE(in->touch(0).fromMouse);
    // While a real finger is down the mouse does not become a finger either.
    in->queueSdlEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10));
    EXPECT_EQ(step(), "Stationary@500,250#0");
    EXPECT_EQ(in->touchCount(), 1);
}

TEST_F(InputFixture, MultiTouchOffCountsOnlyTheFirstFinger) {
    struct Case { bool multi; int countWithTwo; int countAfterFirstLifts; };
    // With multi-touch off, the second finger is dropped and is not promoted when the first one
    // lifts, hence a count of 0 while it is still down.
    for (Case c : {Case{true, 2, 1}, Case{false, 1, 0}}) {
        Runtime run;
        Input& input = installInput(run);
        input.multiTouchEnabled = c.multi;
        input.injectTouchDown({10, 10}, 1);
        run.frame(0.02f);
        input.injectTouchDown({90, 90}, 2);
        run.frame(0.02f);
        EXPECT_EQ(input.touchCount(), c.countWithTwo) << "multi " << c.multi;
        if (c.multi) {
            EXPECT_EQ(input.touch(1).fingerId, 1) << "the second finger takes the next free id";
        }
        input.injectTouchUp({10, 10}, 1);
        // Two frames are needed after the lift: the first still lists the touch as Ended, and the
        // second has removed it.
        run.frame(0.02f);
        EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);
        run.frame(0.02f);
        EXPECT_EQ(input.touchCount(), c.countAfterFirstLifts) << "multi " << c.multi;
        if (c.multi) {
            EXPECT_EQ(input.touch(0).position, Vec2(90, 90)) << "the second finger is touch 0 now";
        }
        // The ignored finger's own moves and lift change nothing; a new finger is seen again.
        input.injectTouchUp({90, 90}, 2);
        // With multi-touch on, the first of these frames shows the second finger's end and the
        // next clears it, so the new finger below starts from an empty list in both cases.
        run.frame(0.02f);
        run.frame(0.02f);
        input.injectTouchDown({50, 50}, 3);
        run.frame(0.02f);
        EXPECT_EQ(input.touchCount(), 1);
        EXPECT_EQ(input.touch(0).phase, TouchPhase::Began);
    }
}

TEST_F(InputFixture, ABlockHidesEveryTouchDownDuringItUntilItLifts) {
    bool block = false;
    // The callback captures the local flag by reference, so changing block takes effect when the
    // next frame reads input, not at once.
    in->blocked = [&block] { return block; };
    in->injectTouchDown({10, 10}, 0);
    EXPECT_EQ(step(), "Began@10,10#0");
    block = true;
    EXPECT_EQ(first(), "Began@10,10#0") << "the frame's input stays as it was read";
    in->injectTouchDown({50, 60}, 1);
    EXPECT_EQ(step(), "Canceled@10,10#0") << "a touch the game saw ends for it, once";
    EXPECT_EQ(in->touchCount(), 1) << "the touch that began under the block is never seen";
    EXPECT_TRUE(in->pointerReleased());
    EXPECT_EQ(step(), "none");
    EXPECT_FALSE(in->pointerHeld());
    // The raw list leaves out the block, so it counts the canceled touch as well as the hidden
    // one, since both fingers are still down.
    EXPECT_EQ(in->rawTouchCount(), 2) << "the view holding the block still sees both";
    EXPECT_EQ(in->rawTouch(1).position, Vec2(50, 60));

    block = false;  // e.g. closed by the second finger
    in->injectTouchMove({55, 60}, 1);
    EXPECT_EQ(step(), "none") << "touches that were down during the block stay hidden";
    in->injectTouchUp({55, 60}, 1);
    in->injectTouchUp({10, 10}, 0);
    EXPECT_EQ(step(), "none") << "and so do their ends";
    // The raw list keeps a lifted touch through the frame of its end, just as the game's own list
    // does.
    EXPECT_EQ(in->rawTouchCount(), 2);
    in->injectTouchDown({70, 80}, 2);
    EXPECT_EQ(step(), "Began@70,80#0") << "a new touch after the block is the game's again";
    EXPECT_TRUE(in->pointerPressed());
    EXPECT_EQ(in->pointerPosition(), Vec2(70, 80));
}

TEST_F(InputFixture, BackKeyCancelAndQuit) {
    in->injectBack();
    rt.frame(0.02f);
    EXPECT_TRUE(in->backPressed());
    rt.frame(0.02f);
    EXPECT_FALSE(in->backPressed()) << "pressed for one frame only";

    SDL_Event esc{};
    esc.type = SDL_KEYDOWN;
    esc.key.keysym.sym = SDLK_ESCAPE;
    // The copy differs from the real press in its repeat flag alone, so that flag decides the
    // outcome.
    SDL_Event repeat = esc;
    repeat.key.repeat = 1;
    in->queueSdlEvent(repeat);
    rt.frame(0.02f);
    EXPECT_FALSE(in->backPressed()) << "key repeats are not presses";
    in->queueSdlEvent(esc);
    int seen = 0;
    // The key event was queued before this subscription and still reaches it, because subscribers
    // are called when the frame works through the queue.
    auto rawEvents = in->sdlEvents.subscribe([&](const SDL_Event& e) { seen += e.type == SDL_KEYDOWN; });
    rt.frame(0.02f);
    EXPECT_TRUE(in->backPressed());
    EXPECT_TRUE(in->keyPressed(SDLK_ESCAPE));
    EXPECT_EQ(seen, 1) << "raw events reach subscribers";
    rawEvents.reset();

    in->injectTouchDown({1, 1});
    rt.frame(0.02f);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    in->queueSdlEvent(focus);
    rt.frame(0.02f);
    // Losing focus cancels the touch without a lift event, so a press cannot stay stuck; a frame
    // later it is gone.
    EXPECT_EQ(in->touch(0).phase, TouchPhase::Canceled);
    rt.frame(0.02f);
    EXPECT_EQ(in->touchCount(), 0);

    SDL_Event close{};
    close.type = SDL_QUIT;
    in->queueSdlEvent(close);
    // Queueing the event does not set the flag yet; the frame that processes it does.
    EXPECT_FALSE(rt.quitRequested);
    rt.frame(0.02f);
    EXPECT_TRUE(rt.quitRequested);
}

} // namespace
} // namespace stage
