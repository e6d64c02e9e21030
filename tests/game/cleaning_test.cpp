// The cleaning loops: a mop in puddles, a brush on cobwebs, a sponge on dirt, each sounding
// on the SoundManager's loop channel under one shared guard.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/physics/box_collider.h"
#include "engine/render/particle_system.h"
#include "game/activities/playSound.h"
#include "game/core/GameManager.h"
#include "tests/game/room.h"

using game_test::Room;

namespace {

struct Yard {
    Room room{0.02f, {480, 270}};
    Yard() { room.buildCore(); }

    // A cleaning object: a 1 x 1 trigger with playSound and its three clips.
    playSound& cleaning(const std::string& name, const std::string& tag, stage::Vec2 at) {
        stage::SceneObject* o = room.built(name, [&](stage::SceneObject& obj) {
            obj.tag = tag;
            obj.transform().setPosition(stage::Vec3(at));
            obj.addComponent<stage::BoxCollider2D>()->setTrigger(true);
            auto* sound = obj.addComponent<playSound>();
            sound->mopping = game_test::soundClip("mopping");
            sound->brushing = game_test::soundClip("brushing");
            sound->sponging = game_test::soundClip("sponging");
            stage::SceneObject* foam = room.object("Foam", &obj.transform());
            auto* ps = foam->addComponent<stage::ParticleSystem>();
            ps->playOnAwake = false;
            sound->foamPS = ps;
        });
        return *o->getComponent<playSound>();
    }
    // A tool part: a small collider object far away, moved by `put`.
    stage::SceneObject* tool(const std::string& name) {
        stage::SceneObject* o = room.object(name);
        o->transform().setPosition({20, 20, 0});
        o->addComponent<stage::BoxCollider2D>()->setSize({0.2f, 0.2f});
        return o;
    }
    void put(stage::SceneObject* o, stage::Vec2 at) {
        o->transform().setPosition(stage::Vec3(at));
        room.frames(1);
    }
    stage::AudioSource& loop() { return *room.sound->loopSource.get(); }
};

TEST(CleaningLoops, EachToolSoundsOnlyOnWhatItCleans) {
    struct Case {
        const char* tool;
        const char* objectName;
        const char* objectTag;
        const char* loop;  // clip that starts, or "" for none
        bool foam;
    };
    for (const Case c : {Case{"mopCollider", "Puddle", "water", "sounds/mopping.wav", false},
                         Case{"brushCollider", "Cobweb", "web", "sounds/brushing.wav", false},
                         Case{"sponge", "dirt", "Untagged", "sounds/sponging.wav", true},
                         Case{"brushCollider", "Puddle", "water", "", false},
                         Case{"mopCollider", "Cobweb", "web", "", false},
                         Case{"sponge", "Mud", "water", "", false}}) {
        SCOPED_TRACE(std::string(c.tool) + " on " + c.objectName);
        Yard y;
        playSound& target = y.cleaning(c.objectName, c.objectTag, {0, 0});
        stage::SceneObject* tool = y.tool(c.tool);
        tool->tag = "Player";
        y.put(tool, {0, 0});
        // The entering collider's tag is always written.
        EXPECT_EQ(y.room.logCount("Player"), 1);
        EXPECT_EQ(y.room.logCount("web"), std::string(c.tool) == "brushCollider" && std::string(c.objectTag) == "web" ? 1 : 0);
        if (*c.loop) {
            EXPECT_TRUE(y.room.played(c.loop, "SoundManager"));
            EXPECT_TRUE(y.loop().isPlaying());
            EXPECT_TRUE(GameManager::doOnce);
        } else {
            EXPECT_EQ(y.room.sounds().size(), 0u);
            EXPECT_FALSE(GameManager::doOnce);
        }
        EXPECT_EQ(target.foamPS->isPlaying(), c.foam);
        // Leaving ends it all.
        y.put(tool, {20, 20});
        EXPECT_FALSE(y.loop().isPlaying());
        EXPECT_FALSE(GameManager::doOnce);
        EXPECT_FALSE(target.foamPS->isPlaying());
    }
}

TEST(CleaningLoops, AnyColliderLeavingStopsTheLoopAndASecondPuddleDoesNotRestartIt) {
    Yard y;
    y.cleaning("Puddle A", "water", {0, 0});
    y.cleaning("Puddle B", "water", {0.9f, 0});
    stage::SceneObject* mop = y.tool("mopCollider");
    stage::SceneObject* ball = y.tool("Ball");

    y.put(mop, {-0.3f, 0});  // in A only
    ASSERT_TRUE(y.loop().isPlaying());
    y.put(mop, {0.45f, 0});  // in A and now B: B does not start its own loop
    EXPECT_EQ(y.room.timesPlayed("sounds/mopping.wav"), 1);
    // A ball rolls through A: its leaving stops the loop although the mop is still there.
    y.put(ball, {-0.3f, 0.3f});
    EXPECT_TRUE(y.loop().isPlaying());
    y.put(ball, {20, 20});
    EXPECT_FALSE(y.loop().isPlaying());
    EXPECT_FALSE(GameManager::doOnce);
    // The mop stays in both puddles: nothing starts again until it enters one anew.
    y.room.seconds(1);
    EXPECT_FALSE(y.loop().isPlaying());
    EXPECT_EQ(y.room.timesPlayed("sounds/mopping.wav"), 1);
    y.put(mop, {20, 20});
    y.put(mop, {-0.3f, 0});
    EXPECT_EQ(y.room.timesPlayed("sounds/mopping.wav"), 2);
}

TEST(CleaningLoops, AViewLeftWhileALoopPlaysLeavesTheNextViewsFirstCleaningAudible) {
    Yard y;
    y.cleaning("Puddle", "water", {0, 0});
    y.put(y.tool("mopCollider"), {0, 0});
    ASSERT_TRUE(GameManager::doOnce);
    // The next view: a new room with its own puddle and mop.
    ASSERT_TRUE(y.room.loadText(R"({"objects": []})"));
    EXPECT_FALSE(GameManager::doOnce);
    y.room.buildCore();
    y.cleaning("Puddle", "water", {0, 0});
    y.put(y.tool("mopCollider"), {0, 0});
    EXPECT_TRUE(y.loop().isPlaying());
}

} // namespace
