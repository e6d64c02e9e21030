// The lounge as a player meets it: the real scene file on the whole engine (headless, the
// program's own set-up), played through its replays and through scripted touches, and
// checked on what the child would see: where things end up, what is drawn in front, what
// sounds, where the view is.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sorting_orders.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "game/core/GameManager.h"
#include "game/core/ItemMover.h"
#include "game/core/SortOrderScript.h"
#include "game/core/SoundManager.h"
#include "game/interactables/AttacherObjects.h"
#include "game/interactables/Interactable.h"
#include "game/interactables/PlacingObjectData.h"
#include "game/interactables/SortOrderManager.h"
#include "game/scenery/CameraController.h"
#include "tests/game/room.h"

namespace {

constexpr float kDt = 0.02f;
constexpr float kGroundY = -3.2f;  // the world y of the lounge's "Ground": where falls end
constexpr float kEps = 1e-3f;

// The lounge loaded with the program's own engine set-up, headless and mute.
struct Lounge : game_test::Room {
    std::string loadError;

    Lounge() : Room(kDt) {
        if (!loadScene("4-Lounge")) loadError = error ? error->text() : "not loaded";
    }

    std::string parentPath(const std::string& name) {
        stage::Transform* p = named(name)->transform().parent();
        return p ? p->path() : "";
    }
    stage::Camera& camera() { return *stage::Camera::main(rt); }
};

// ------------------------------------------------------------------ the room as loaded

TEST(LoungeScene, LoadsWithEverythingTheRulesNeed) {
    Lounge l;
    ASSERT_EQ(l.loadError, "");
    l.frames(30);
    // A room that lacked a background, a camera, a sort-order manager or a sound channel
    // would say so in the log.
    EXPECT_TRUE(l.rt.log.lines().empty()) << l.rt.log.lines().front();

    stage::Camera& cam = l.camera();
    EXPECT_EQ(cam.object().tag, "MainCamera");
    EXPECT_FLOAT_EQ(cam.orthographicSize, 5.4f);
    ASSERT_NE(cam.object().getComponent<CameraController>(), nullptr);

    stage::SceneObject* bg = l.named("Background");
    ASSERT_NE(bg, nullptr);
    stage::Bounds room = bg->getComponent<stage::SpriteRenderer>()->bounds();
    EXPECT_NEAR(room.size().x, 27.f, kEps);
    EXPECT_NEAR(room.size().y, 10.8f, kEps);

    ASSERT_NE(SoundManager::instance.get(), nullptr);
    EXPECT_EQ(SoundManager::instance->object().name, "SoundManager");
    ASSERT_NE(SoundManager::instance->effectSource.get(), nullptr);
    ASSERT_NE(SoundManager::instance->loopSource.get(), nullptr);
    EXPECT_NE(SoundManager::instance->effectSource.get(), SoundManager::instance->loopSource.get());
    EXPECT_TRUE(SoundManager::instance->loopSource->loop);
    EXPECT_NE(GameManager::instance.get(), nullptr);
    ASSERT_NE(SortOrderManager::instance.get(), nullptr);

    int grounds = 0, items = 0, balloons = 0, sparkling = 0, threaded = 0;
    for (auto* o : l.all()) {
        if (o->compareTag("Ground") && o->getComponent<stage::Collider2D>()) ++grounds;
        Interactable* it = o->getComponent<Interactable>();
        if (!it) continue;
        SCOPED_TRACE(o->name);
        EXPECT_EQ(o->layerName(), "InteractableObject");
        EXPECT_NE(o->getComponent<SortOrderScript>(), nullptr);
        EXPECT_NE(o->getComponent<stage::Collider2D>(), nullptr);
        ASSERT_FALSE(it->arrayOfAreasToCollideWith.empty());
        for (auto& area : it->arrayOfAreasToCollideWith) {
            ASSERT_NE(area.get(), nullptr);
            auto* P = area->object().getComponent<PlacingObjectData>();
            ASSERT_NE(P, nullptr) << area->object().name;
            EXPECT_TRUE(area->isTrigger()) << area->object().name;
            // A placement there has a sound: the area's own or the item's.
            EXPECT_TRUE(!P->arrayOfObjectPlacedSounds.empty() || !it->arrayOfObjectPlacedSounds.empty())
                << area->object().name;
        }
        // Nothing starts outside the room but the family, who wait in the character bar below it.
        stage::Vec3 p = o->transform().position();
        if (o->compareTag("Character"))
            EXPECT_LT(p.y, room.min().y);
        else
            EXPECT_TRUE(p.x > room.min().x && p.x < room.max().x && p.y > room.min().y && p.y < room.max().y);
        if (o->compareTag("Balloon")) ++balloons;
        if (it->hasParticle && it->loopingSound && o->getComponentInChildren<stage::ParticleSystem>()) ++sparkling;
        if (dynamic_cast<AttacherObjects*>(it)) {
            ++threaded;
            continue;  // never on the ground, so not in the scene-wide sort
        }
        ++items;
        bool listed = false;
        for (auto& e : SortOrderManager::instance->arrayOfInteractableObjects) listed |= e.get() == o;
        EXPECT_TRUE(listed) << o->name << " is missing from the SortOrderManager";
    }
    EXPECT_GE(grounds, 1);
    EXPECT_GE(items, 12);
    EXPECT_EQ(balloons, 1);
    EXPECT_EQ(sparkling, 1);
    EXPECT_EQ(threaded, 1);

    // The furniture's areas: the table re-sorts what stands on it, the toy box and the bin
    // swallow, the bin is a bin.
    auto area = [&](const std::string& n) { return l.named(n)->getComponent<PlacingObjectData>(); };
    EXPECT_TRUE(area("Table Top")->sortObjectAccordingToPlace);
    EXPECT_GE(area("Table Top")->arrayOfPoints.size(), 3u);
    EXPECT_GE(area("Seat")->arrayOfPoints.size(), 2u);
    EXPECT_TRUE(area("Shelf Top")->arrayOfPoints.empty());
    EXPECT_TRUE(area("Opening")->isTouchedObjectReset);
    EXPECT_TRUE(area("Bin Opening")->isTouchedObjectReset);
    EXPECT_EQ(l.named("Bin Opening")->tag, "trash");
}

TEST(LoungeScene, LowerThingsAndThingsOnFurnitureDrawInFront) {
    Lounge l;
    ASSERT_EQ(l.loadError, "");
    l.frames(5);
    const stage::Project& project = l.rt.project;
    std::vector<stage::SceneObject*> grounded;
    for (auto* o : l.all()) {
        Interactable* it = o->getComponent<Interactable>();
        if (!it) continue;
        if (it->isOnGround) grounded.push_back(o);
        // On furniture: the item's lowest sprite is in front of the furniture's sprite.
        PlacingObjectData* home = o->transform().parent() ? o->transform().parent()->object().getComponentInParent<PlacingObjectData>() : nullptr;
        if (!home || !home->objectForReference_SP.get()) continue;
        stage::SpriteRenderer& furniture = *home->objectForReference_SP;
        auto* own = o->getComponentInChildren<stage::SpriteRenderer>(stage::Include::Inactive);
        int ownLayer = project.sortingLayerIndex(own->sortingLayerName);
        int furnitureLayer = project.sortingLayerIndex(furniture.sortingLayerName);
        EXPECT_TRUE(ownLayer > furnitureLayer || (ownLayer == furnitureLayer && stage::lowestSortingOrder(*o) > furniture.sortingOrder))
            << o->name << " is drawn behind " << furniture.object().name;
    }
    ASSERT_GE(grounded.size(), 2u);
    for (auto* a : grounded)
        for (auto* b : grounded)
            if (a->transform().position().y < b->transform().position().y) {
                EXPECT_GT(stage::lowestSortingOrder(*a), stage::highestSortingOrder(*b)) << a->name << " stands lower than " << b->name;
            }
}

// ------------------------------------------------------------------ replays

struct ReplayCase {
    const char* file;
    std::function<void(Lounge&)> check;
};

TEST(LoungeScene, ReplaysEndWhereAChildExpects) {
    const std::vector<ReplayCase> cases = {
        {"lounge_table.json", [](Lounge& l) {
             // The vase and the cup each take the free point nearest to where they were let
             // go; the table is full then, so the book dropped over it falls to the floor.
             EXPECT_EQ(l.parentPath("Vase"), "Table/Table Top/Point 2");
             EXPECT_EQ(l.parentPath("Cup 2"), "Table/Table Top/Point 4");
             for (const char* n : {"Vase", "Cup 2"}) {
                 stage::Transform& t = l.named(n)->transform();
                 EXPECT_NEAR(stage::distance(t.position(), t.parent()->position()), 0.f, kEps) << n;
                 EXPECT_EQ(l.named(n)->getComponent<stage::SpriteRenderer>()->sortingLayerName, "Default") << n;
             }
             EXPECT_EQ(l.parentPath("Red Book"), "");
             EXPECT_NEAR(l.named("Red Book")->transform().position().y, kGroundY, kEps);
             EXPECT_TRUE(l.item("Red Book").isOnGround);
         }},
        {"lounge_fall.json", [](Lounge& l) {
             stage::Vec3 p = l.named("Ball")->transform().position();
             EXPECT_NEAR(p.x, 2.5f, kEps);
             EXPECT_NEAR(p.y, kGroundY, kEps);
             EXPECT_TRUE(l.item("Ball").isOnGround);
         }},
        {"lounge_toybox.json", [](Lounge& l) {
             // Swallowed and back on its seat at full size.
             EXPECT_EQ(l.parentPath("Teddy"), "Sofa/Seat/Point 1");
             EXPECT_NEAR(l.named("Teddy")->transform().localPosition().length(), 0.f, kEps);
             EXPECT_NEAR(l.named("Teddy")->transform().localScale().x, 1.f, kEps);
             EXPECT_TRUE(l.played("sounds/toybox.wav"));
         }},
        {"lounge_bin.json", [](Lounge& l) {
             EXPECT_EQ(l.parentPath("Apple"), "Counter Top");
             EXPECT_NEAR(stage::distance(l.named("Apple")->transform().position(), {10.75f, -0.5f, 0}), 0.f, kEps);
             EXPECT_NEAR(l.named("Apple")->transform().localScale().x, 1.f, kEps);
             EXPECT_TRUE(l.played("sounds/trash.wav"));
         }},
        {"lounge_balloon.json", [](Lounge& l) {
             EXPECT_EQ(l.parentPath("Balloon"), "");
             EXPECT_NEAR(l.named("Balloon")->transform().position().y, kGroundY, kEps);
             EXPECT_TRUE(l.played("sounds/place_soft.wav"));  // it sat on the sofa first
         }},
        {"lounge_balloon_box.json", [](Lounge& l) {
             // Swallowed by the toy box, then back where it was picked up, out of the box.
             EXPECT_EQ(l.parentPath("Balloon"), "");
             EXPECT_NEAR(stage::distance(l.named("Balloon")->transform().position(), {-3.55f, -1.05f, 0}), 0.f, kEps);
             EXPECT_TRUE(l.played("sounds/toybox.wav"));
         }},
        {"lounge_bird.json", [](Lounge& l) {
             // Hung on the hook with a chime, pulled off, and back where it hangs.
             EXPECT_TRUE(l.played("sounds/chime.wav"));
             stage::SceneObject* bird = l.named("Toy Bird");
             auto* a = bird->getComponent<AttacherObjects>();
             EXPECT_EQ(l.parentPath("Toy Bird"), "");
             EXPECT_NEAR(stage::distance(bird->transform().position(), a->hangingPosition()), 0.f, kEps);
             // The thread still runs from the ceiling to the bird.
             auto* line = a->thread->getComponent<stage::LineRenderer>();
             ASSERT_EQ(line->positionCount(), 2);
             EXPECT_NEAR(stage::distance(line->getPosition(0), l.named("Ceiling Hook")->transform().position()), 0.f, kEps);
             EXPECT_NEAR(stage::distance(line->getPosition(1), bird->transform().position()), 0.f, kEps);
         }},
        {"lounge_wand.json", [](Lounge& l) {
             EXPECT_EQ(l.parentPath("Magic Wand"), "Sofa/Seat/Point 2");
             EXPECT_TRUE(l.played("sounds/sparkle_loop.wav"));
             EXPECT_FALSE(SoundManager::instance->loopSource->isPlaying());
         }},
        {"lounge_pan.json", [](Lounge& l) {
             // Panned right to the edge, then left to the other edge: the view shows the
             // background and nothing beyond it.
             auto* cc = l.camera().object().getComponent<CameraController>();
             float half = l.camera().halfWidth();
             EXPECT_NEAR(cc->minimum_CameraX, -13.5f + half, kEps);
             EXPECT_NEAR(cc->maximum_CameraX, 13.5f - half, kEps);
             EXPECT_NEAR(l.camera().object().transform().position().x, cc->minimum_CameraX, kEps);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Lounge l;
        ASSERT_EQ(l.loadError, "");
        ASSERT_EQ(l.play(c.file), "");
        l.seconds(0.5);
        c.check(l);
    }
}

// ------------------------------------------------------------------ scripted touches

TEST(LoungeScene, CarriedWandSparklesSingsAndIsInFrontOfEverything) {
    Lounge l;
    ASSERT_EQ(l.loadError, "");
    l.frames(5);
    stage::SceneObject& wand = *l.named("Magic Wand");
    auto* sparkles = wand.getComponentInChildren<stage::ParticleSystem>();
    ASSERT_NE(sparkles, nullptr);
    EXPECT_FALSE(sparkles->isPlaying());

    l.down({-6.9f, -3.5f});
    l.move({-6.9f, -2.2f});
    l.frames(10);
    EXPECT_TRUE(sparkles->isPlaying());
    EXPECT_GT(sparkles->particleCount(), 0);
    EXPECT_EQ(wand.getComponent<stage::SpriteRenderer>()->sortingLayerName, "Drag_Layer");
    EXPECT_EQ(sparkles->sortingLayerName, "Drag_Layer");
    stage::AudioSource& loop = *SoundManager::instance->loopSource;
    EXPECT_TRUE(loop.isPlaying());
    ASSERT_NE(loop.clip, nullptr);

    l.up({-6.9f, -2.2f});
    l.seconds(0.3);
    EXPECT_FALSE(sparkles->isEmitting());
    EXPECT_FALSE(loop.isPlaying());
    l.seconds(0.4);
    // Let go just above the floor by the wall, it drops the short way onto the ground line.
    EXPECT_NEAR(wand.transform().position().y, kGroundY, kEps);
}

TEST(LoungeScene, BallLetGoInTheAirFallsInHalfASecondAndTheViewStaysPut) {
    Lounge l;
    ASSERT_EQ(l.loadError, "");
    l.frames(5);
    stage::Transform& ball = l.named("Ball")->transform();
    const float cameraX = l.camera().object().transform().position().x;

    l.down({-2.9f, -3.9f});
    for (stage::Vec2 p : {stage::Vec2{-1.5f, -2.0f}, {0.5f, 0.5f}, {2.0f, 1.8f}}) l.move(p);
    // High up the ball is drawn smaller, as if further away.
    EXPECT_LT(ball.localScale().x, 0.9f);
    const float releasedY = ball.position().y;
    l.up({2.0f, 1.8f});
    l.seconds(0.3);  // 0.05 s until the drop, then part of the 0.5 s fall
    EXPECT_LT(ball.position().y, releasedY - 0.1f);
    EXPECT_GT(ball.position().y, kGroundY + 0.1f);
    l.seconds(0.4);
    EXPECT_NEAR(ball.position().y, kGroundY, kEps);
    EXPECT_NEAR(ball.position().x, 2.0f, 0.05f);
    // Dragging an item never pans the room.
    EXPECT_FLOAT_EQ(l.camera().object().transform().position().x, cameraX);
}

} // namespace
