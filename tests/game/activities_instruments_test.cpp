// The instruments and the hidden number game over visits.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/device/install.h"
#include "engine/physics/box_collider.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "game/activities/PlayDrumSoundScript.h"
#include "game/shell/EnableDisableItems.h"
#include "tests/engine/device_temp_dir.h"
#include "tests/game/activities_support.h"

using activities_test::clip;
using activities_test::tap;
using activities_test::timesPlayed;
using Room = activities_test::TapRoom;

namespace {

constexpr float kCassetteX = 6;

// A visit to a music corner: five instruments in a row at x = -4, -2, 0, 2, 4 (y 0), each
// with its number above it, the locked cassette player at (6, 2) and the interaction lock
// listing the instruments. The store lives in `dataDir` (in memory when empty).
struct MusicCorner {
    Room room;
    std::vector<PlayDrumSoundScript*> instruments;
    std::vector<std::shared_ptr<stage::Sprite>> pictures;
    stage::SceneObject* cassette = nullptr;
    stage::Collider2D* cassetteButton = nullptr;
    stage::ParticleSystem* sparkle = nullptr;
    EnableDisableItems* lock = nullptr;
    stage::PersistentStore* store = nullptr;

    explicit MusicCorner(const std::filesystem::path& dataDir = {}, int pictureCount = 5) {
        auto* services = room.rt.system<stage::DeviceServices>();
        if (!dataDir.empty()) services->store = std::move(stage::PersistentStore::open(dataDir / "store.json", room.rt.log).store);
        store = &services->store;
        for (int i = 0; i < pictureCount; ++i) pictures.push_back(room.box(0.5f, 0.5f));
        cassette = room.pickable("CassettePlayer", {kCassetteX, 2}, 2);
        cassette->getComponent<stage::SpriteRenderer>()->color = {0.4f, 0.4f, 0.4f, 0.6f};
        cassetteButton = room.built("Play", [](stage::SceneObject& o) {
            o.addComponent<stage::BoxCollider2D>()->setEnabled(false);
        }, &cassette->transform())->getComponent<stage::Collider2D>();
        sparkle = room.built("Unlock Sparkle", [](stage::SceneObject& o) {
            o.addComponent<stage::ParticleSystem>()->playOnAwake = false;
        })->getComponent<stage::ParticleSystem>();
        lock = room.built("Lock", [](stage::SceneObject& o) { o.addComponent<EnableDisableItems>(); })
                   ->getComponent<EnableDisableItems>();
        const char* names[] = {"Drum", "Xylophone", "Guitar", "Trumpet", "Piano"};
        for (int i = 0; i < 5; ++i) {
            stage::SceneObject* o = room.pickable(names[i], {-4.f + 2 * i, 0}, 3);
            stage::SceneObject* number = room.built("Number", [](stage::SceneObject& n) {
                n.addComponent<stage::SpriteRenderer>();
            }, &o->transform());
            number->transform().setLocalPosition({0, 1, 0});
            number->setActive(false);
            auto* instrument = o->addComponent<PlayDrumSoundScript>();
            instrument->instrumentSound = clip(names[i]);
            instrument->cassettePlayer = cassette;
            instrument->number = number;
            instrument->numberSprite = pictures;
            instrument->numberSound = clip("rise");
            instrument->cassetteUnlockSound = clip("fanfare");
            instrument->cassetteUnlock = sparkle;
            instrument->isForHiddenGame = true;
            instruments.push_back(instrument);
            lock->tapObject.emplace_back(o);
        }
        room.frame();
    }
    stage::Vec2 at(int i) const { return instruments[i]->object().transform().position().xy(); }
    // A tap on instrument i and the end of its show.
    void play(int i) {
        tap(room, at(i));
        instruments[i]->PlayAgain();
    }
    stage::SceneObject& number(int i) { return *instruments[i]->number.get(); }
    std::shared_ptr<stage::Sprite> picture(int i) { return number(i).getComponent<stage::SpriteRenderer>()->sprite; }
    bool unlocked() {
        return cassette->getComponent<stage::SpriteRenderer>()->color.a == 1 && cassetteButton->enabled();
    }
    float cameraX() { return room.camera->transform().position().x; }
};

} // namespace

// Played in any order, the numbers show 1 to 5 in the order of play, each rising for 1 s and
// fading after another; the fifth starts the unlock show, with interaction locked from its
// rise until the camera is back: 1 s pause, 0.5 s to the cassette player, the effect, the
// fanfare and the unlocked look, 1 s pause, 0.5 s back.
TEST(NumberGame, FiveInstrumentsInAnyOrderUnlockTheCassettePlayer) {
    for (std::vector<int> order : {std::vector<int>{0, 1, 2, 3, 4}, std::vector<int>{3, 0, 4, 2, 1}}) {
        MusicCorner m;
        for (std::size_t k = 0; k < order.size(); ++k) {
            const int i = order[k];
            m.play(i);
            EXPECT_TRUE(m.number(i).activeSelf());
            EXPECT_EQ(m.picture(i), m.pictures[k]) << "play " << k;
            if (k + 1 < order.size()) {
                m.room.run(1.0f + 1.0f + 0.6f);  // rise, pause, fade
                EXPECT_FALSE(m.number(i).activeSelf());
            }
        }
        EXPECT_EQ(timesPlayed(m.room, "rise"), 4);
        const int last = order.back();
        const float startX = m.cameraX();
        m.room.run(1.02f);  // the last number has risen: locked
        EXPECT_EQ(timesPlayed(m.room, "rise"), 5);
        EXPECT_EQ(m.lock->lockDepth(), 1);
        EXPECT_FALSE(m.instruments[order.front()]->object().getComponent<stage::Collider2D>()->enabled());
        EXPECT_EQ(m.store->get("CassettePlayer"), 1);
        EXPECT_FALSE(m.unlocked());
        m.room.run(1.0f + 0.52f);  // pause, travel
        EXPECT_NEAR(m.cameraX(), kCassetteX, 1e-3f);
        EXPECT_TRUE(m.sparkle->isEmitting());
        EXPECT_NEAR(m.sparkle->transform().position().x, kCassetteX, 1e-4f);
        EXPECT_EQ(timesPlayed(m.room, "fanfare"), 1);
        EXPECT_EQ(m.cassette->getComponent<stage::SpriteRenderer>()->color.a, 1.f);
        EXPECT_FALSE(m.cassetteButton->enabled()) << "usable only once the camera is back";
        EXPECT_FALSE(m.number(last).activeSelf());
        m.room.run(1.0f + 0.52f);  // pause, travel back
        EXPECT_NEAR(m.cameraX(), startX, 1e-3f);
        EXPECT_EQ(m.lock->lockDepth(), 0);
        EXPECT_TRUE(m.unlocked());
        EXPECT_TRUE(m.instruments[order.front()]->object().getComponent<stage::Collider2D>()->enabled());
        EXPECT_EQ(m.store->get("InstrumentPlayed"), 5);
        for (auto* instrument : m.instruments) EXPECT_EQ(m.store->get(instrument->object().name + " isForHiddenGame"), 1);
    }
}

// An instrument counts once per game however often it is played; one that does not take
// part never shows a number; both always play their sound.
TEST(NumberGame, SameInstrumentTwiceAndNonCounting) {
    MusicCorner m;
    m.instruments[1]->isForHiddenGame = false;
    m.play(0);
    m.room.run(3);
    m.play(0);
    m.play(1);
    EXPECT_FALSE(m.number(0).activeSelf());
    EXPECT_FALSE(m.number(1).activeSelf());
    EXPECT_EQ(m.store->get("InstrumentPlayed"), 1);
    EXPECT_EQ(timesPlayed(m.room, "Drum"), 2);
    EXPECT_EQ(timesPlayed(m.room, "Xylophone"), 1);
}

// A non-continuous instrument takes no tap from its tap until its clip calls PlayAgain; a
// continuous one takes every tap. The clip's event is what gives the tap back.
TEST(NumberGame, ContinuousAndNonContinuousInstruments) {
    for (bool continuous : {false, true}) {
        SCOPED_TRACE(continuous ? "continuous" : "not continuous");
        MusicCorner m;
        PlayDrumSoundScript* drum = m.instruments[0];
        auto beat = std::make_shared<stage::AnimationClip>();
        beat->name = "Beat";
        beat->path = "anims/beat.json";
        beat->length = 1;
        beat->events.push_back({1, "PlayAgain", std::nullopt});
        auto* animator = drum->object().addComponent<stage::Animator>();
        animator->playOnEnable = false;
        animator->clips = {beat};
        drum->instrumentAnimation = beat;
        drum->hasAnimaton = true;
        drum->isContinous = continuous;
        m.room.frame();

        tap(m.room, m.at(0));
        EXPECT_EQ(animator->currentState(), "Beat");
        EXPECT_EQ(drum->object().getComponent<stage::Collider2D>()->enabled(), continuous);
        tap(m.room, m.at(0));
        EXPECT_EQ(timesPlayed(m.room, "Drum"), continuous ? 2 : 1);
        m.room.run(1.1f);
        EXPECT_TRUE(drum->object().getComponent<stage::Collider2D>()->enabled());
        EXPECT_TRUE(m.number(0).activeSelf()) << "PlayAgain counted the drum";
    }
}

// The game spans visits (a new run on the same data folder): instruments counted in the first
// visit count no more in the second, where the last two unlock the cassette player; in the
// third visit the player starts unlocked.
TEST(NumberGame, CountGoesOnOverVisits) {
    TempDir data;
    {
        MusicCorner first(data.path());
        for (int i : {0, 1, 2}) first.play(i);
        first.room.run(3);
        EXPECT_EQ(first.store->get("InstrumentPlayed"), 3);
    }
    {
        MusicCorner second(data.path());
        EXPECT_FALSE(second.unlocked());
        EXPECT_FALSE(second.instruments[0]->isForHiddenGame);
        EXPECT_TRUE(second.instruments[3]->isForHiddenGame);
        second.play(0);  // counted last time
        EXPECT_FALSE(second.number(0).activeSelf());
        second.play(3);
        EXPECT_EQ(second.picture(3), second.pictures[3]);
        second.room.run(3);
        second.play(4);
        EXPECT_EQ(second.picture(4), second.pictures[4]);
        second.room.run(6);
        EXPECT_TRUE(second.unlocked());
    }
    MusicCorner third(data.path());
    EXPECT_TRUE(third.unlocked()) << "a won game keeps its reward";
    EXPECT_EQ(third.store->get("InstrumentPlayed"), 5);
}

// A count at or past the end of the pictures keeps the number's picture and reads nothing
// past the list.
TEST(NumberGame, CountPastThePicturesKeepsThePicture) {
    MusicCorner m({}, 2);
    m.store->set("InstrumentPlayed", 2);
    auto own = m.room.box(0.5f, 0.5f);
    m.number(0).getComponent<stage::SpriteRenderer>()->sprite = own;
    m.play(0);
    EXPECT_EQ(m.picture(0), own);
    EXPECT_TRUE(m.number(0).activeSelf());
    EXPECT_EQ(m.store->get("InstrumentPlayed"), 3);
}
