#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/device/install.h"
#include "engine/render/particle_system.h"
#include "game/core/GameStatics.h"
#include "game/scenery/CameraController1.h"
#include "tests/game/room.h"

using game_test::Room;

namespace {

// Frames of 0.01 s.
constexpr float kDt = 0.01f;

struct AdsCase {
    const char* what;
    int disableAds;  // -1: key absent
    bool network;
    int maxSceneCounter;
    std::vector<bool> showAdsAfterEach;
    std::vector<int> counterAfterEach;
};

} // namespace

// ShowAdsOnScene: "DisableAds" keeps showAds false and the counter unchanged; otherwise every
// (maxSceneCounter + 1)-th call sets showAds from the network and resets the counter, and the
// calls between only count.
TEST(GameManagerAds, ShowAdsOnSceneTable) {
    const AdsCase cases[] = {
        {"ads disabled", 1, true, 0, {false, false, false}, {0, 0, 0}},
        {"ads disabled, pacing", 1, true, 2, {false, false, false}, {0, 0, 0}},
        {"key absent, no network", -1, false, 0, {false, false}, {0, 0}},
        {"key 0, network", 0, true, 0, {true, true}, {0, 0}},
        {"every third call", -1, true, 2, {false, false, true, true, true, true}, {1, 2, 0, 1, 2, 0}},
    };
    for (const AdsCase& c : cases) {
        SCOPED_TRACE(c.what);
        Room room(kDt);
        room.buildCore();
        auto& device = *room.rt.system<stage::DeviceServices>();
        if (c.disableAds >= 0) device.store.set("DisableAds", c.disableAds);
        device.device.setNetworkReachability(c.network ? stage::NetworkReachability::Any
                                                       : stage::NetworkReachability::None);
        auto* gm = room.rt.scenes().createObject("GameManager")->addComponent<GameManager>();
        ASSERT_EQ(GameManager::instance.get(), gm);
        GameManager::maxSceneCounter = c.maxSceneCounter;
        GameManager::sceneCounter = 0;
        GameManager::showAds = false;
        for (std::size_t i = 0; i < c.showAdsAfterEach.size(); ++i) {
            gm->ShowAdsOnScene();
            EXPECT_EQ(GameManager::showAds, c.showAdsAfterEach[i]) << "call " << i + 1;
            EXPECT_EQ(GameManager::sceneCounter, c.counterAfterEach[i]) << "call " << i + 1;
        }
    }
}

// A bare run (every set-up has device services, so none is made here).
TEST(GameManagerAds, WithoutDeviceServicesNoAdIsDue) {
    resetGameStatics();
    stage::Runtime rt;
    auto* gm = rt.scenes().createObject("GameManager")->addComponent<GameManager>();
    GameManager::showAds = true;
    gm->ShowAdsOnScene();
    gm->ShowAdsOnScene();
    EXPECT_FALSE(GameManager::showAds);
    EXPECT_EQ(GameManager::sceneCounter, 0);
}

// The record keeps its values across a scene load; a new GameManager takes the instance.
TEST(GameManagerAds, RecordOutlivesTheScene) {
    Room room(kDt);
    room.buildCore();
    room.rt.scenes().createObject("GameManager")->addComponent<GameManager>()->car_count = 5;
    GameManager::soundState = false;
    room.rt.scenes().install(std::make_unique<stage::Scene>("Next"));
    EXPECT_EQ(GameManager::instance.get(), nullptr);
    EXPECT_FALSE(GameManager::soundState);
    auto* next = room.rt.scenes().createObject("GameManager")->addComponent<GameManager>();
    EXPECT_EQ(GameManager::instance.get(), next);
    EXPECT_EQ(next->car_count, 1);
}

namespace {
std::shared_ptr<stage::AudioClip> clip(const char* name, double seconds) { return game_test::soundClip(name, seconds); }
} // namespace

// The two channels: one-shots overlap on the effect source, the loop source holds one loop
// at a time (PlayLoop with no clip leaves none), StopLoop leaves it stopped without a clip,
// ChangeVolume(0) silences both.
TEST(SoundChannels, EffectsOverlapAndOneLoopAtATime) {
    Room room(kDt);
    room.buildCore();
    SoundManager& sm = *room.sound;
    auto* audio = room.rt.system<stage::Audio>();
    ASSERT_NE(audio, nullptr);
    auto pop = clip("pop", 1.0), ding = clip("ding", 1.0), hum = clip("hum", 0.5), buzz = clip("buzz", 0.5);

    sm.PlayEffect(pop);
    sm.PlayEffect(ding);
    sm.PlayEffect(nullptr);  // an absent clip plays nothing
    EXPECT_EQ(audio->sounds().size(), 2u);
    EXPECT_TRUE(sm.effectSource->isPlaying());

    sm.PlayLoop(hum);
    sm.PlayLoop(buzz);  // replaces hum at once
    EXPECT_EQ(sm.loopSource->clip, buzz);
    room.seconds(1.0f);
    EXPECT_TRUE(sm.loopSource->isPlaying()) << "a loop outlasts its clip's length";
    sm.StopLoop();
    EXPECT_FALSE(sm.loopSource->isPlaying());
    EXPECT_EQ(sm.loopSource->clip, nullptr);
    sm.StopLoop();  // nothing playing: stays stopped, no clip
    EXPECT_EQ(sm.loopSource->clip, nullptr);
    sm.PlayLoop(hum);
    sm.PlayLoop(nullptr);  // the new loop is none: the one that sounded stops
    EXPECT_FALSE(sm.loopSource->isPlaying());
    EXPECT_EQ(sm.loopSource->clip, nullptr);

    sm.ChangeVolume(0);
    EXPECT_EQ(sm.effectSource->volume, 0);
    EXPECT_EQ(sm.loopSource->volume, 0);
    sm.PlayEffect(pop);
    EXPECT_EQ(audio->sounds().back().volume, 0) << "silent until the volume is raised";
    sm.ChangeVolume(0.5f);
    sm.PlayEffect(pop);
    EXPECT_FLOAT_EQ(audio->sounds().back().volume, 0.5f);

    std::vector<std::string> order;
    for (const auto& s : audio->sounds()) order.push_back(s.clip + (s.loop ? " loop" : ""));
    EXPECT_EQ(order, (std::vector<std::string>{"sounds/pop.wav", "sounds/ding.wav", "sounds/hum.wav loop",
                                               "sounds/buzz.wav loop", "sounds/hum.wav loop", "sounds/pop.wav",
                                               "sounds/pop.wav"}));
}

// An item carried with particles loops its sound while dragged and stops it on release; the
// pick-up sound plays once on the effect channel.
TEST(SoundChannels, CarriedItemSounds) {
    Room room(kDt);
    room.buildCore();
    auto* item = room.draggable("salt", {0, 0});
    item->tappingSound = clip("lift", 0.2);
    item->loopingSound = clip("sparkle", 0.5);
    item->hasParticle = true;
    stage::SceneObject* fx = room.rt.scenes().createObject("sparkles", &item->transform());
    auto* particles = fx->addComponent<stage::ParticleSystem>();
    particles->playOnAwake = false;
    room.down({0, 0});
    EXPECT_TRUE(particles->isPlaying());
    EXPECT_EQ(particles->sortingLayerName, "Drag_Layer");
    EXPECT_EQ(room.sound->loopSource->clip, item->loopingSound);
    EXPECT_TRUE(room.sound->loopSource->isPlaying());
    auto* audio = room.rt.system<stage::Audio>();
    ASSERT_GE(audio->sounds().size(), 2u);
    EXPECT_EQ(audio->sounds()[0].clip, "sounds/lift.wav");
    EXPECT_TRUE(audio->sounds()[0].oneShot);
    room.up({0, 0});
    EXPECT_FALSE(room.sound->loopSource->isPlaying());
    EXPECT_FALSE(particles->isEmitting());
}

// What a run leaves in the process-wide state is gone after resetGameStatics: each class's
// listed statics are back at their declared values, of every kind (flags, numbers, text,
// vectors, handles), while the run that set them still lives.
TEST(GameStatics, ResetGivesBackTheDeclaredValues) {
    Room room(kDt);
    room.buildCore();
    room.draggable("cup", {1, 1});
    room.down({1, 1});  // selectedItem, previousPosition and the camera lock are set
    ASSERT_NE(ItemMover::selectedItem.get(), nullptr);
    ASSERT_TRUE(CameraController::stop);
    GameManager::gamePaused = true;
    GameManager::showPopUp = false;
    GameManager::gameSpeed = 2;
    GameManager::minigameName = "wash";
    GameManager::sceneArray = {true, false};
    GameManager::cameraPreviousPosition = {1, 2, 3};
    CameraController1::stop = true;

    resetGameStatics();
    EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
    EXPECT_EQ(ItemMover::previousPosition, (stage::Vec3{0, 0, 0}));
    EXPECT_EQ(MainScript::instance.get(), nullptr);
    EXPECT_EQ(MainScript::maxHeightFromCenter, 0);
    EXPECT_FALSE(GameManager::gamePaused);
    EXPECT_TRUE(GameManager::showPopUp);
    EXPECT_EQ(GameManager::gameSpeed, 0.5f);
    EXPECT_EQ(GameManager::minigameName, "");
    EXPECT_TRUE(GameManager::sceneArray.empty());
    EXPECT_EQ(GameManager::cameraPreviousPosition, (stage::Vec3{0, 0, 0}));
    EXPECT_FALSE(CameraController::stop);
    EXPECT_FALSE(CameraController1::stop);
}
