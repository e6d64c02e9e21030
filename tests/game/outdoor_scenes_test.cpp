// The three outdoor views as a child meets them: the real scene files on the program's
// engine set-up, their replays, and a minute of random touches.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "game/activities/shower_car.h"
#include "game/characters/CharacterBarController.h"
#include "game/core/GameManager.h"
#include "game/interactables/SortOrderManager.h"
#include "game/scenery/CameraController.h"
#include "game/scenery/CameraController1.h"
#include "game/shell/EnableDisableItems.h"
#include "game/shell/GoToNewSceneScript.h"
#include "game/shell/Left_Side_NextBtns.h"
#include "tests/game/room.h"
#include "tests/game/shell_app.h"

using game_test::Room;

namespace {

struct View {
    const char* scene;
    float width, height;  // of the background, world units
    std::vector<std::string> log;  // what loading and a second of play write
};

const std::vector<View> kViews = {
    {"1-Front Side", 42, 10.8f, {}},
    // A puddle low on the driveway notes the tags of a character of the bar and its mouth, met
    // as the bar settles at the start; then each puddle notes the ground's tag as it starts.
    {"2-Left Side", 32, 10.8f, {"Character", "Untagged", "Ground", "Ground", "Ground"}},
    {"3-Back Side", 34, 16, {}},
};

stage::Bounds backgroundOf(Room& room) { return game_test::sprite(room.obj("Background")).bounds(); }

TEST(OutdoorViews, LoadWithTheManagersEveryViewHas) {
    for (const View& v : kViews) {
        SCOPED_TRACE(v.scene);
        Room room{0.02f, {480, 270}};
        ASSERT_TRUE(room.loadScene(v.scene)) << room.error->text();
        room.seconds(1);
        EXPECT_EQ(room.rt.log.lines(), v.log);

        stage::Camera* camera = stage::Camera::main(room.rt);
        ASSERT_NE(camera, nullptr);
        EXPECT_FLOAT_EQ(camera->orthographicSize, 5.4f);
        const bool garden = std::string(v.scene) == "3-Back Side";
        EXPECT_EQ(camera->object().getComponent<CameraController1>() != nullptr, garden);
        EXPECT_EQ(camera->object().getComponent<CameraController>() != nullptr, !garden);
        stage::Bounds bg = backgroundOf(room);
        EXPECT_NEAR(bg.size().x, v.width, 1e-3f);
        EXPECT_NEAR(bg.size().y, v.height, 1e-3f);
        EXPECT_NE(GameManager::instance.get(), nullptr);
        ASSERT_NE(SoundManager::instance.get(), nullptr);
        EXPECT_EQ(SoundManager::instance->object().name, "SoundManager");
        EXPECT_NE(SoundManager::instance->effectSource.get(), nullptr);
        EXPECT_NE(SoundManager::instance->loopSource.get(), nullptr);
        EXPECT_NE(SortOrderManager::instance.get(), nullptr);
        EXPECT_NE(EnableDisableItems::instance.get(), nullptr);
        int grounds = 0;
        for (auto* o : room.all()) {
            if (o->compareTag("Ground") && o->getComponent<stage::Collider2D>()) ++grounds;
            // Every draggable thing is on the items' layer and pickable.
            if (o->getComponent<Interactable>()) {
                SCOPED_TRACE(o->name);
                EXPECT_EQ(o->layerName(), "InteractableObject");
                EXPECT_NE(o->getComponent<SortOrderScript>(), nullptr);
            }
        }
        EXPECT_GE(grounds, 1);
    }
}

TEST(OutdoorViews, TheStreetLivesByItself) {
    Room room{0.05f, {480, 270}};
    ASSERT_TRUE(room.loadScene("1-Front Side")) << room.error->text();
    room.seconds(50);
    // Cars have come and gone at the destination, clouds drift, night has come and gone.
    int carsGone = room.logCount("Red Car") + room.logCount("Blue Car") + room.logCount("Green Car") + room.logCount("Van");
    EXPECT_GE(carsGone, 1);
    int clouds = 0;
    for (auto* o : room.all()) clouds += o->compareTag("cloud") && o->activeSelf();
    EXPECT_GE(clouds, 2);
    EXPECT_EQ(room.logCount("2"), 1);
    EXPECT_EQ(room.logCount("6"), 1);
}

TEST(OutdoorViews, ReplaysEndWhereAChildExpects) {
    struct Case {
        const char* scene;
        const char* replay;
    };
    for (const Case c : {Case{"2-Left Side", "left_wash.json"}, Case{"1-Front Side", "front_side.json"},
                         Case{"3-Back Side", "garden.json"}}) {
        SCOPED_TRACE(c.replay);
        Room room{0.02f, {480, 270}};
        ASSERT_TRUE(room.loadScene(c.scene)) << room.error->text();
        ASSERT_EQ(room.play(c.replay), "");
        const std::string replay = c.replay;
        if (replay == "left_wash.json") {
            // The first car is washed and gone; the second stands in the wash with the sponge.
            EXPECT_EQ(room.logCount("car count2"), 1);
            EXPECT_TRUE(game_test::near(room.obj("Blue Car").transform().position(), shower_car::kWashPlace));
            EXPECT_TRUE(room.obj("sponge").activeSelf());
            EXPECT_FALSE(room.named("Shower")->activeSelf());
        } else if (replay == "front_side.json") {
            EXPECT_TRUE(room.obj("Door Open").activeSelf());
            EXPECT_TRUE(room.obj("Way In").activeSelf());
            EXPECT_TRUE(room.obj("Bird 1").activeSelf());
            EXPECT_TRUE(room.played("sounds/tree_birds.wav", "Tree"));
            EXPECT_EQ(game_test::parentName(room.obj("Letter")), "");
            EXPECT_LT(room.obj("Letter").transform().position().y, -1.5f);
        } else {
            // After the tour the view pans; the swing has ridden, the pinwheel spins fast.
            EXPECT_FALSE(CameraController1::stop);
            EXPECT_GT(stage::Camera::main(room.rt)->transform().position().y, 0.5f);
            EXPECT_TRUE(room.played("sounds/swing_creak.wav", "Swing"));
            EXPECT_LT(room.obj("Pinwheel Wheel").getComponent<stage::Rigidbody2D>()->angularVelocity, -500.f);
        }
    }
}

// Keeps a test inside its view: the ways to other views go (a door still opens, its way in
// leads nowhere) and the screen's buttons (settings, the driveway's arrows) are put away; the
// family button stays.
void closeTheWaysOut(Room& room) {
    for (auto* o : room.all()) {
        if (auto* way = o->getComponent<GoToNewSceneScript>()) room.rt.scenes().destroy(way);
        if (o->name == "Room UI" || o->getComponent<Left_Side_NextBtns>()) o->setActive(false);
    }
    room.frames(1);
}

// A minute of a small child's play: taps, drags and pans at random places in the view.
TEST(OutdoorViews, AMinuteOfRandomTouchesLeavesEveryItemInTheView) {
    for (const View& v : kViews) {
        SCOPED_TRACE(v.scene);
        Room room{0.02f, {480, 270}};
        ASSERT_TRUE(room.loadScene(v.scene)) << room.error->text();
        std::vector<stage::Ref<stage::SceneObject>> items;
        for (auto* o : room.all())
            if (o->getComponent<Interactable>()) items.emplace_back(o);
        ASSERT_FALSE(items.empty());
        closeTheWaysOut(room);

        // Half the touches go for a thing (the middle of its collider, seen or not), half anywhere; each
        // drags to a random place in the view, or stays and lifts: a tap.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> x(0, 480), y(0, 270);
        int lifts = 0;
        float played = 0;
        while (played < 60) {
            stage::Vec2 from{x(random), y(random)};
            if (random() % 2) {
                stage::SceneObject* thing = items[random() % items.size()].get();
                const stage::Collider2D* grip = thing ? thing->getComponent<stage::Collider2D>() : nullptr;
                if (grip && thing->activeInHierarchy()) from = room.screen(grip->bounds().center);
            }
            const stage::Vec2 to = random() % 4 ? stage::Vec2{x(random), y(random)} : from;
            const int steps = 1 + static_cast<int>(random() % 25);
            room.downPixels(from);
            lifts += ItemMover::selectedItem.get() != nullptr;
            for (int i = 1; i <= steps; ++i) room.movePixels(from + (to - from) * (float(i) / steps));
            room.upPixels(to);
            const int rest = static_cast<int>(random() % 20);
            room.frames(rest);
            played += (steps + 2 + rest) * room.dt;
        }
        room.seconds(1);
        EXPECT_GE(lifts, 10);

        const stage::Bounds bg = backgroundOf(room);
        EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
        for (const auto& ref : items) {
            stage::SceneObject* o = ref.get();
            ASSERT_NE(o, nullptr) << "an item was destroyed";
            SCOPED_TRACE(o->name);
            // A character back in the bar is at home there, below the view's ground.
            if (o->transform().parent() && o->transform().parent()->parent() &&
                o->transform().parent()->parent()->object().getComponent<CharacterBarController>())
                continue;
            const stage::Vec3 p = o->transform().position();
            EXPECT_TRUE(p.x >= bg.min().x && p.x <= bg.max().x && p.y >= bg.min().y && p.y <= bg.max().y)
                << p.x << ", " << p.y;
        }
    }
}

} // namespace

namespace {

// The garden's swing with a rider: a child put on the seat sits on its ride point, a tap on
// the frame swings it, and the rider cannot be taken off until the ride ends.
TEST(OutdoorViews, TheSwingRidesAChildAndLetsItGoAtTheEnd) {
    shell_test::App room;
    ASSERT_TRUE(room.loadScene("3-Back Side")) << room.Room::error->text();
    room.seconds(10);  // the tour
    ASSERT_FALSE(CameraController1::stop);
    ASSERT_EQ(room.click("Main Camera/Family/Family Canvas/Family Button"), "");
    room.seconds(1);  // the bar is open
    // It opens at the bottom of the view, though the garden reaches lower.
    const float viewBottom = stage::Camera::main(room.rt)->transform().position().y - 5.4f;
    EXPECT_NEAR(game_test::sprite(room.obj("Character Bar")).bounds().min().y, viewBottom, 0.01f);
    const stage::Vec3 ridePoint = room.obj("Ride Point").transform().position();
    room.release("Boy", ridePoint + stage::Vec3{0, 0.4f, 0});
    room.seconds(1);
    ASSERT_EQ(game_test::parentName(room.obj("Boy")), "Ride Point");
    EXPECT_TRUE(room.item("Boy").isAllowToDrag);

    room.tap({-5.1f, -3.2f, 0});  // a leg of the frame
    room.seconds(2);
    EXPECT_TRUE(room.played("sounds/swing_creak.wav", "Swing"));
    EXPECT_NE(room.obj("Swing Seat").transform().rotation(), 0.f) << "the seat swings";
    EXPECT_FALSE(room.item("Boy").isAllowToDrag) << "held on during the ride";
    room.seconds(5);
    EXPECT_TRUE(room.item("Boy").isAllowToDrag);
    EXPECT_EQ(game_test::parentName(room.obj("Boy")), "Ride Point");
}

} // namespace
