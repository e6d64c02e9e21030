// State changers and switches, tapped through the item mover.
#include <gtest/gtest.h>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "game/activities/StateChangerObject.h"
#include "game/activities/SwitcherObject.h"
#include "tests/game/activities_support.h"

using activities_test::clip;
using activities_test::tap;
using activities_test::timesPlayed;
using Room = activities_test::TapRoom;

namespace {

std::shared_ptr<stage::AnimationClip> animation(const std::string& name) {
    auto c = std::make_shared<stage::AnimationClip>();
    c->name = name;
    c->path = "anims/" + name + ".json";
    return c;
}

// A 200 x 200 px UI image over the middle of the screen (world 0, 0).
void coverCentreWithUi(Room& room) {
    stage::SceneObject* canvas = room.rt.scenes().createObject("Canvas");
    canvas->addComponent<stage::Canvas>();
    canvas->addComponent<stage::UiRect>();
    stage::SceneObject* img = room.rt.scenes().createObject("Button", &canvas->transform());
    img->addComponent<stage::UiRect>()->sizeDelta = {200, 200};
    img->addComponent<stage::UiImage>();
}

} // namespace

// Both modes step through their list and start over after the last entry; a count that a
// scene left past the list starts at entry 0; every tap plays the tapping sound.
TEST(StateChanger, CyclesThroughItsLooks) {
    struct Case { bool sprites; int startCount; std::vector<int> shown; };
    const Case cases[] = {
        {true, 0, {0, 1, 2, 0, 1}},
        {false, 0, {0, 1, 2, 0, 1}},
        {true, 7, {0, 1, 2, 0}},
        {false, 3, {0, 1, 2, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.sprites ? "sprites" : "animations") + " from " + std::to_string(k.startCount));
        Room room;
        stage::SceneObject* curtain = room.pickable("Curtain", {0, 0}, 3);
        auto* animator = curtain->addComponent<stage::Animator>();
        auto* changer = curtain->addComponent<StateChangerObject>();
        changer->isSpriteBased = k.sprites;
        std::vector<std::shared_ptr<stage::Sprite>> looks;
        for (int i = 0; i < 3; ++i) {
            looks.push_back(room.box(1, 1));
            changer->arrayOfSpritesToChangeWith.push_back(looks.back());
            auto a = animation("State" + std::to_string(i));
            animator->clips.push_back(a);
            changer->arrayOfAnimatioinClips.push_back(a);
        }
        changer->tappingSound = clip("swish");
        changer->touchCount = k.startCount;
        room.frame();
        EXPECT_EQ(curtain->layerName(), "TappableObject");
        for (std::size_t t = 0; t < k.shown.size(); ++t) {
            tap(room, {0, 0});
            if (k.sprites)
                EXPECT_EQ(curtain->getComponent<stage::SpriteRenderer>()->sprite, looks[k.shown[t]]) << "tap " << t;
            else
                EXPECT_EQ(animator->currentState(), "State" + std::to_string(k.shown[t])) << "tap " << t;
        }
        EXPECT_EQ(timesPlayed(room, "swish"), static_cast<int>(k.shown.size()));
    }
}

// The guard: a finger over the UI, or an item in the finger, refuses the tap; nothing
// changes, the camera lock included.
TEST(StateChanger, GuardRefusesTapsMeantForSomethingElse) {
    Room room;
    coverCentreWithUi(room);
    stage::SceneObject* frame = room.pickable("Frame", {0, 0}, 3);
    auto* changer = frame->addComponent<StateChangerObject>();
    changer->isSpriteBased = true;
    changer->arrayOfSpritesToChangeWith = {room.box(1, 1), room.box(1, 1)};
    changer->tappingSound = clip("swish");
    room.frame();

    room.down({0, 0});  // over the UI image
    changer->StartActivity();
    EXPECT_EQ(changer->touchCount, 0);
    EXPECT_FALSE(CameraController::stop);
    room.up({0, 0});
    room.run(0.1f);

    auto* cup = room.draggable("Cup", {3, 0});
    room.down({3, 0});
    ASSERT_EQ(ItemMover::selectedItem.get(), &cup->object());
    changer->StartActivity();
    EXPECT_EQ(changer->touchCount, 0);
    EXPECT_EQ(timesPlayed(room, "swish"), 0);
}

namespace {

// A room with the music object "BGMusic" at volume 0.7 and a switch at (0, 0).
struct SwitchRoom {
    Room room;
    stage::AudioSource* music = nullptr;
    stage::SceneObject* lamp = nullptr;
    SwitcherObject* sw = nullptr;
    std::vector<stage::ParticleSystem*> effects;

    explicit SwitchRoom(bool ownSource = false) {
        room.built("BGMusic", [&](stage::SceneObject& o) {
            music = o.addComponent<stage::AudioSource>();
            music->volume = 0.7f;
        });
        lamp = room.pickable("Lamp", {0, 0}, 3);
        if (ownSource) {
            auto* source = lamp->addComponent<stage::AudioSource>();
            source->volume = 0.4f;
            source->loop = false;
        }
        sw = lamp->addComponent<SwitcherObject>();
        sw->tappingSound = clip("switch");
        sw->loopingSound = clip("hum", 1.0);
    }
    void particles(int n, float duration) {
        sw->isParticleSystemBased = true;
        for (int i = 0; i < n; ++i) {
            auto* ps = room.rt.scenes().createObject("Glow", &lamp->transform())->addComponent<stage::ParticleSystem>();
            ps->playOnAwake = false;
            ps->looping = false;
            ps->duration = duration;
            effects.push_back(ps);
            sw->arrayOfParticleSystems.emplace_back(ps);
        }
    }
    stage::AudioSource& own() { return *lamp->getComponent<stage::AudioSource>(); }
    bool looping() { return own().isPlaying() && own().clip == sw->loopingSound; }
};

} // namespace

// Object mode with the music silenced: on, the objects show, the click and the loop play and
// the music is silent; off, the objects hide, the loop stops and the music comes back.
TEST(Switch, ObjectModeSilencesTheMusicWhileOn) {
    SwitchRoom r;
    stage::SceneObject* light = r.room.rt.scenes().createObject("Light");
    light->setActive(false);
    r.sw->arrayOfToTurnOn.emplace_back(light);
    r.sw->turnOffBGMusic = true;
    r.room.frame();
    EXPECT_TRUE(r.lamp->getComponent<stage::Collider2D>()->isTrigger());

    tap(r.room, {0, 0});
    EXPECT_TRUE(light->activeSelf());
    EXPECT_EQ(timesPlayed(r.room, "switch"), 1);
    EXPECT_TRUE(r.looping());
    EXPECT_EQ(r.music->volume, 0.f);
    EXPECT_FALSE(r.sw->touchCount);

    tap(r.room, {0, 0});
    EXPECT_FALSE(light->activeSelf());
    EXPECT_FALSE(r.own().isPlaying());
    EXPECT_EQ(r.own().clip, nullptr);
    EXPECT_FLOAT_EQ(r.music->volume, 0.7f);
    EXPECT_TRUE(r.sw->touchCount);
}

// Looping particles: the first tap starts every effect and the loop, the second stops them.
TEST(Switch, LoopingParticlesRunUntilTheNextTap) {
    SwitchRoom r;
    r.particles(2, 5);
    r.room.frame();
    tap(r.room, {0, 0});
    for (auto* ps : r.effects) EXPECT_TRUE(ps->isEmitting());
    EXPECT_TRUE(r.looping());
    tap(r.room, {0, 0});
    for (auto* ps : r.effects) EXPECT_FALSE(ps->isEmitting());
    EXPECT_FALSE(r.own().isPlaying());
}

// One-off particles lasting 2 s, tapped at 0 s and 1 s: the loop restarts at 1 s and stops at
// 2 s, when the first timed stop is due; the second one, at 3 s, finds it stopped; the
// switch never counts as on.
TEST(Switch, OneOffParticlesEndTheirSoundByTime) {
    SwitchRoom r;
    r.particles(1, 2);
    r.sw->isParticleLoopBased = false;
    r.room.frame();
    r.sw->StartActivity();
    r.room.run(1);
    r.sw->StartActivity();
    EXPECT_EQ(timesPlayed(r.room, "hum"), 2);
    EXPECT_TRUE(r.sw->touchCount);
    r.room.run(0.9f);
    EXPECT_TRUE(r.looping());
    r.room.run(0.2f);
    EXPECT_FALSE(r.own().isPlaying());
    r.room.run(1.0f);
    EXPECT_FALSE(r.own().isPlaying());
    EXPECT_EQ(timesPlayed(r.room, "hum"), 2);
}

// A source the scene gave keeps its settings; an added one loops and follows the sound
// setting at the scene's start.
TEST(Switch, OwnAudioSource) {
    SwitchRoom given(true);
    given.room.frame();
    EXPECT_FLOAT_EQ(given.own().volume, 0.4f);
    EXPECT_FALSE(given.own().loop);

    for (bool soundOn : {true, false}) {
        SwitchRoom added;
        GameManager::soundState = soundOn;
        added.room.frame();
        EXPECT_TRUE(added.own().loop);
        EXPECT_FALSE(added.own().playOnAwake);
        EXPECT_EQ(added.own().volume, soundOn ? 1.f : 0.f);
    }
    GameManager::soundState = true;
}

// The music outlives the room: a switch that goes while it holds the music silent gives it
// back; music switched off in the settings meanwhile stays off when the switch goes off.
TEST(Switch, MusicIsGivenBack) {
    SwitchRoom r;
    r.sw->turnOffBGMusic = true;
    r.room.frame();
    tap(r.room, {0, 0});
    ASSERT_EQ(r.music->volume, 0.f);
    r.room.rt.scenes().destroy(r.lamp);
    r.room.frame();
    EXPECT_FLOAT_EQ(r.music->volume, 0.7f);

    SwitchRoom off;
    off.sw->turnOffBGMusic = true;
    off.room.frame();
    tap(off.room, {0, 0});
    GameManager::musicState = false;
    tap(off.room, {0, 0});
    EXPECT_EQ(off.music->volume, 0.f);
    GameManager::musicState = true;
}
