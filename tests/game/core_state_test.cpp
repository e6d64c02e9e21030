#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/device/install.h"
#include "engine/render/particle_system.h"
#include "tests/game/core_room.h"

using core_test::Room;

namespace {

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
        Room room;
        auto& device = stage::installDevice(room.rt, stage::DeviceOptions{});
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

TEST(GameManagerAds, WithoutDeviceServicesNoAdIsDue) {
    Room room;
    auto* gm = room.rt.scenes().createObject("GameManager")->addComponent<GameManager>();
    GameManager::showAds = true;
    gm->ShowAdsOnScene();
    gm->ShowAdsOnScene();
    EXPECT_FALSE(GameManager::showAds);
    EXPECT_EQ(GameManager::sceneCounter, 0);
}

// The record keeps its values across a scene load; a new GameManager takes the instance.
TEST(GameManagerAds, RecordOutlivesTheScene) {
    Room room;
    room.rt.scenes().createObject("GameManager")->addComponent<GameManager>()->car_count = 5;
    GameManager::soundState = false;
    room.rt.scenes().install(std::make_unique<stage::Scene>("Next"));
    EXPECT_EQ(GameManager::instance.get(), nullptr);
    EXPECT_FALSE(GameManager::soundState);
    auto* next = room.rt.scenes().createObject("GameManager")->addComponent<GameManager>();
    EXPECT_EQ(GameManager::instance.get(), next);
    EXPECT_EQ(next->car_count, 1);
    GameManager::soundState = true;
}

namespace {
std::shared_ptr<stage::AudioClip> clip(const char* name, double seconds) {
    auto c = std::make_shared<stage::AudioClip>();
    c->path = std::string("sounds/") + name + ".wav";
    c->name = name;
    c->length = seconds;
    c->sampleRate = 44100;
    c->frames = static_cast<std::int64_t>(seconds * 44100);
    c->channels = 1;
    return c;
}
} // namespace

// The two channels: one-shots overlap on the effect source, the loop source holds one loop
// at a time, StopLoop leaves it stopped without a clip, ChangeVolume(0) silences both.
TEST(SoundChannels, EffectsOverlapAndOneLoopAtATime) {
    Room room;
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
    room.run(1.0f);
    EXPECT_TRUE(sm.loopSource->isPlaying()) << "a loop outlasts its clip's length";
    sm.StopLoop();
    EXPECT_FALSE(sm.loopSource->isPlaying());
    EXPECT_EQ(sm.loopSource->clip, nullptr);
    sm.StopLoop();  // nothing playing: stays stopped, no clip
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
                                               "sounds/buzz.wav loop", "sounds/pop.wav", "sounds/pop.wav"}));
}

// An item carried with particles loops its sound while dragged and stops it on release; the
// pick-up sound plays once on the effect channel.
TEST(SoundChannels, CarriedItemSounds) {
    Room room;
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
