// The monkey's gate: the play invariants on a small room built in code, the replay journal
// after a crash, and the monkey itself finding a planted fault and leaving a replay that
// shows it again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "app/engine_setup.h"
#include "app/monkey.h"
#include "app/play_invariants.h"
#include "app/replay.h"
#include "app/replay_journal.h"
#include "engine/content/describe.h"
#include "engine/content/scene_loader.h"
#include "engine/tween/transform_tweens.h"
#include "game/characters/CharacterBarController.h"
#include "game/core/ItemMover.h"
#include "game/interactables/Interactable.h"
#include "game/interactables/PlacingObjectData.h"
#include "game/scenery/CameraController.h"
#include "tests/game/room.h"
#include "tests/game/shell_app.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

fs::path tempFile(const std::string& name) {
    return fs::temp_directory_path() / ("playhouse-monkey-" + std::to_string(::getpid()) + "-" + name);
}

// A room with a cup at home on the left and a second item on the right. Its background is
// square, as its art is: a stretched one would be scaled at every frame.
struct SmallRoom : game_test::Room {
    Interactable* cup = nullptr;
    Interactable* ball = nullptr;
    SmallRoom() : Room(1.0f / 60) {
        game_test::CoreParts parts;
        parts.background.width = 10.8f;
        buildCore(parts);
        cup = draggable("Cup", {-3, 0});
        ball = draggable("Ball", {3, 0});
        frames(1);
    }
};

// ---------------------------------------------------------------- invariants

TEST(PlayInvariants, ErrorLinesAreTheEnginesFaultLines) {
    for (const char* line : {"Scene load failed: scenes/x.json: no scene named 'x'",
                             "Sequence of \"Cup\" ended by an error: bad_alloc",
                             "Sequence not started: \"Cup\" is inactive",
                             "Delayed call of \"Hop\" on \"Cup\" ignored: Interactable has no operation \"Hop\"",
                             "Operation \"Count\" of Counter on \"C\" was not called: its argument \"x\" has the wrong type",
                             "UI: \"Play\": the target of 'Go' is gone",
                             "Animator on \"Lamp\": no state \"On\"",
                             "Animation event \"Hop\" of clip \"jump\" has no receiver on \"Cup\"",
                             "Audio: cannot play \"sounds/x.wav\": unknown format",
                             "render: unknown sorting layer \"Top\", drawn as \"Default\""})
        EXPECT_TRUE(playhouse::isErrorLine(line)) << line;
    for (const char* line : {"Object is dragged inside an area", "Resetting Item Cup", "Inside the Juice Boxes",
                             "Network switched off", "Audio: sound paused"})
        EXPECT_FALSE(playhouse::isErrorLine(line)) << line;
}

// A door to a scene the project lists but has no file for yet fails to load and the game
// goes on; a failed load of any other scene is still a fault.
TEST(PlayInvariants, OnlyTheLoadOfASceneWithoutAFileMayFail) {
    SmallRoom room;
    playhouse::PlayInvariants invariants(room.rt);
    invariants.setUnbuiltScenes({"1-Front Side"});
    ASSERT_FALSE(invariants.check(false));
    // The line the program's scene manager writes for the main menu's play button.
    room.rt.log.write(
        "Scene load failed: scenes/1-Front Side.json: no scene named '1-Front Side' (missing file 'scenes/1-Front Side.json')");
    EXPECT_FALSE(invariants.check(false));
    room.rt.log.write("Scene load failed: scenes/1-Front Side 2.json: no scene named '1-Front Side 2'");
    const auto broken = invariants.check(false);
    ASSERT_TRUE(broken);
    EXPECT_NE(broken->find("1-Front Side 2"), std::string::npos) << *broken;
}

struct Breakage {
    const char* name;
    std::function<void(SmallRoom&)> breakIt;
    float secondsAfter;  // game seconds played between the break and the check
    const char* expected;  // a part of the message; "" when every invariant holds
    bool idle = false;     // checked as a room left alone (no finger down for a while)
};

class BrokenRoom : public ::testing::TestWithParam<Breakage> {};

TEST_P(BrokenRoom, IsFoundByTheInvariants) {
    const Breakage& b = GetParam();
    SmallRoom room;
    playhouse::PlayInvariants invariants(room.rt);
    ASSERT_FALSE(invariants.check(true)) << "the room as built";
    b.breakIt(room);
    // Checked as the monkey does, after every gesture: once at once, once more later.
    auto broken = invariants.check(b.idle);
    if (!broken) {
        room.seconds(b.secondsAfter);
        broken = invariants.check(b.idle);
    }
    if (std::string(b.expected).empty()) {
        EXPECT_FALSE(broken) << *broken;
    } else {
        ASSERT_TRUE(broken);
        EXPECT_NE(broken->find(b.expected), std::string::npos) << *broken;
    }
}

stage::SceneObject& cupOf(SmallRoom& r) { return r.cup->object(); }

INSTANTIATE_TEST_SUITE_P(Table, BrokenRoom, ::testing::Values(
    Breakage{"OnTheGround", [](SmallRoom& r) {
        cupOf(r).transform().setPosition({-1, -2, 0});
        r.cup->isOnGround = true;
    }, 5, ""},
    Breakage{"OnAnArea", [](SmallRoom& r) {
        stage::SceneObject* shelf = r.object("Shelf");
        shelf->addComponent<PlacingObjectData>();
        cupOf(r).transform().setParent(&shelf->transform(), true);
        cupOf(r).transform().setPosition({0, 1, 0});
    }, 5, ""},
    Breakage{"FlyingHomeSlowly", [](SmallRoom& r) {
        cupOf(r).transform().setPosition({1, 1, 0});
        stage::moveTo(cupOf(r), {-3, 0, 0}, 20);
    }, 5, ""},
    Breakage{"CarriedOutsideTheRoom", [](SmallRoom& r) {
        ItemMover::selectedItem = &cupOf(r);
        cupOf(r).transform().setPosition({40, 0, 0});
    }, 0.1f, ""},
    // The bar hangs from the camera and scrolls: a slot may be past the room's edge on a
    // narrow or wide screen, or scrolled out of view.
    Breakage{"InTheBarPastTheRoom", [](SmallRoom& r) {
        stage::SceneObject* bar = r.object("Character Bar");
        bar->addComponent<CharacterBarController>();
        r.ball->object().transform().setParent(&bar->transform(), true);
        r.ball->object().transform().setPosition({-30, 0, 0});
    }, 1, ""},
    Breakage{"BrieflyInMidAir", [](SmallRoom& r) { cupOf(r).transform().setPosition({1, 1, 0}); }, 2, ""},
    Breakage{"BalloonInMidAir", [](SmallRoom& r) {
        cupOf(r).tag = "Balloon";
        cupOf(r).transform().setPosition({1, 1, 0});
    }, 3.5f, ""},
    Breakage{"LeftInMidAir", [](SmallRoom& r) { cupOf(r).transform().setPosition({1, 1, 0}); }, 3.5f,
             "item \"Cup\" is lost"},
    Breakage{"CharacterInMidAir", [](SmallRoom& r) {
        r.ball->object().tag = "Character";
        r.ball->object().transform().setPosition({1, 1, 0});
    }, 3.5f, "character \"Ball\" is lost"},
    Breakage{"OutsideTheRoom", [](SmallRoom& r) {
        cupOf(r).transform().setPosition({20, 0, 0});
        r.cup->isOnGround = true;
    }, 0, "left the room"},
    Breakage{"NotANumber", [](SmallRoom& r) {
        cupOf(r).transform().setPosition({std::numeric_limits<float>::quiet_NaN(), 0, 0});
    }, 0, "not a number"},
    Breakage{"FarAwayWhileCarried", [](SmallRoom& r) {
        ItemMover::selectedItem = &cupOf(r);
        cupOf(r).transform().setPosition({0, 5000, 0});
    }, 0, "far away"},
    Breakage{"Destroyed", [](SmallRoom& r) { r.rt.scenes().destroy(&cupOf(r)); }, 0.1f, "was destroyed"},
    Breakage{"RunawaySpawning", [](SmallRoom& r) {
        for (int i = 0; i < 300; ++i) r.object("Cloud");
    }, 0, "too many objects"},
    Breakage{"ErrorInTheLog", [](SmallRoom& r) { r.rt.log.write("Sequence not started: \"Cup\" is inactive"); }, 0,
             "error in the log: Sequence not started"},
    // Within a second of the scene's start the lock may be its opening move's (the bar closing).
    Breakage{"CameraLockLeftSet", [](SmallRoom&) { CameraController::stop = true; }, 1, "camera lock", true},
    Breakage{"CameraLockOfTheOpeningMove", [](SmallRoom&) { CameraController::stop = true; }, 0.5f, "", true},
    Breakage{"ItemLeftInTheFinger", [](SmallRoom& r) { ItemMover::selectedItem = &r.ball->object(); }, 0,
             "\"Ball\" is still carried", true},
    Breakage{"CameraLockWhileAFingerIsDown", [](SmallRoom&) { CameraController::stop = true; }, 0, "", false}),
    [](const auto& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------- the replay journal

// Whatever ends the run, the journal is a replay the program can play: here the process
// aborts right after a step was written.
TEST(ReplayJournalDeathTest, AnAbortLeavesAReplayOfTheStepsSoFar) {
    const fs::path file = tempFile("journal.json");
    EXPECT_DEATH(
        {
            playhouse::ReplayJournal journal;
            std::string error;
            if (!journal.open(file.string(), 0.02, "a test", error)) std::exit(0);
            journal.add({{"frames", 3}});
            journal.add({{"touch", "down"}, {"screen", {10, 20}}});
            std::abort();
        },
        "");
    std::optional<stage::ContentError> err;
    auto replay = playhouse::Replay::load(file.string(), err);
    ASSERT_TRUE(replay) << err->text() << "\n" << slurp(file);
    ASSERT_EQ(replay->steps.size(), 2u);
    EXPECT_EQ(replay->steps[1]["screen"][1], 20);
    EXPECT_EQ(replay->dt, 0.02);
    fs::remove(file);
}

// ---------------------------------------------------------------- the monkey

// Loses its item on purpose: once the item mover has let go of it, it jumps out of the room
// and stays there.
struct Saboteur : stage::Behaviour {
    bool lifted = false;
    void onUpdate() override {
        if (ItemMover::selectedItem.get() == &object()) {
            lifted = true;
        } else if (lifted) {
            lifted = false;
            stage::killTweens(object());
            object().transform().setPosition({500, 0, 0});
        }
    }
    template <class B> static void describe(B&) {}
};

struct SabotagedRoom : SmallRoom {
    SabotagedRoom() { cup->object().addComponent<Saboteur>(); }
};

playhouse::MonkeyOptions optionsFor(game_test::Room& room, const fs::path& replay) {
    playhouse::MonkeyOptions o;
    o.seed = 3;
    o.frames = 20000;
    o.dt = room.dt;
    o.scenes = {room.rt.scenes().activeSceneName()};
    o.replayFile = replay.string();
    return o;
}

TEST(Monkey, FindsALostItemAndItsReplayShowsItAgain) {
    const fs::path file = tempFile("found.json");
    stage::Vec3 lostAt;
    std::uint64_t steps = 0;
    {
        SabotagedRoom room;
        playhouse::Monkey monkey(room.rt, playhouse::replayHooks(room.rt), optionsFor(room, file));
        const auto result = monkey.run();
        ASSERT_FALSE(result.ok) << "the monkey never dropped the cup";
        EXPECT_NE(result.message.find("item \"Cup\" left the room"), std::string::npos) << result.message;
        EXPECT_LT(result.frame, 20000u);
        EXPECT_EQ(result.step, monkey.steps());
        lostAt = room.cup->object().transform().position();
        steps = monkey.steps();
    }
    // The same room, played from the replay alone, ends the same way.
    SabotagedRoom again;
    std::optional<stage::ContentError> err;
    auto replay = playhouse::Replay::load(file.string(), err);
    ASSERT_TRUE(replay) << err->text();
    EXPECT_EQ(replay->steps.size(), steps);
    ASSERT_FALSE(replay->run(again.rt, playhouse::replayHooks(again.rt), *replay->dt));
    EXPECT_EQ(again.cup->object().transform().position(), lostAt);
    EXPECT_FALSE(playhouse::PlayInvariants(again.rt).check(false).value_or("").empty());
    fs::remove(file);
}

TEST(Monkey, PlaysASoundRoomToTheEndLeavingEveryItemSomewhere) {
    const fs::path file = tempFile("sound.json");
    SmallRoom room;
    auto options = optionsFor(room, file);
    options.frames = 1200;
    playhouse::Monkey monkey(room.rt, playhouse::replayHooks(room.rt), options);
    const auto result = monkey.run();
    EXPECT_TRUE(result.ok) << result.message;
    EXPECT_GE(result.frame, 1200u);
    EXPECT_GT(monkey.gestures(), 20u);
    // The cup and the ball were picked up along the way.
    const auto& places = monkey.invariants().places();
    EXPECT_GT(places[static_cast<std::size_t>(playhouse::ItemPlace::Carried)], 0u);
    EXPECT_EQ(monkey.invariants().itemsSeen(), 2u);
    fs::remove(file);
}

// The main menu with its exit prompt open: the ordinary monkey soon presses yes and the app
// quits; a soak's monkey answers no instead and plays its frames in the one process.
TEST(Monkey, WithoutConfirmingTheExitItPlaysTheMenuToTheEnd) {
    for (const bool confirmExit : {true, false}) {
        SCOPED_TRACE(confirmExit ? "the ordinary monkey" : "a soak's monkey");
        const fs::path file = tempFile("menu.json");
        shell_test::App app;
        ASSERT_EQ(app.openMenuPastPrivacyPanel(), "");
        ASSERT_EQ(app.click("Canvas/Exit"), "");
        auto options = optionsFor(app, file);
        options.seed = 4;  // presses the yes at about frame 460
        options.frames = 800;
        options.backKey = false;
        options.confirmExit = confirmExit;
        playhouse::Monkey monkey(app.rt, app.hooks, options);
        const auto result = monkey.run();
        EXPECT_TRUE(result.ok) << result.message;
        if (confirmExit) {
            EXPECT_TRUE(result.quit) << "the fixture never reached the prompt's yes";
        } else {
            EXPECT_FALSE(result.quit) << "quit at frame " << result.frame;
            EXPECT_GE(result.frame, 800u);
            EXPECT_GT(monkey.exitsDeclined(), 0u);
            EXPECT_FALSE(app.rt.quitRequested);
        }
        fs::remove(file);
    }
}

// The settings panel stops the clock until it is closed; a jump of the monkey's own leaves it
// open behind, so the jump starts the clock again, else every room after it stands still.
TEST(Monkey, AJumpAwayFromAPausePopupLeavesTheClockGoing) {
    const fs::path file = tempFile("pause.json");
    shell_test::App app;
    ASSERT_EQ(app.openMenuPastPrivacyPanel(), "");
    ASSERT_EQ(app.click("Canvas/Settings"), "");
    ASSERT_EQ(app.rt.clock.timeScale, 0.f) << "the settings panel pauses the game";
    auto options = optionsFor(app, file);
    options.frames = 60;
    options.jumpScenes = {"0-Main Menu"};
    options.sceneJumpChance = 1;
    playhouse::Monkey monkey(app.rt, app.hooks, options);
    const auto result = monkey.run();
    EXPECT_TRUE(result.ok) << result.message;
    EXPECT_EQ(app.rt.clock.timeScale, 1.f);
    fs::remove(file);
}

} // namespace

STAGE_REGISTER(Saboteur)
