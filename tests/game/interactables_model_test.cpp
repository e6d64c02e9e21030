// The item model: what an item records on creation and start, its touch events and its
// placement sounds.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "tests/game/room.h"

using namespace game_test;
using stage::Vec3;

namespace {

// Frames of exactly 0.05 s, so that 0.25 s and 0.5 s tweens end on a known frame.
constexpr float kDt = 0.05f;
constexpr const char* kRoomFile = "game/interactables/room.json";

TEST(ItemStart, RecordsWhereAndHowTheItemBegan) {
    Room room(kDt);
    // Stops the test here when the fixture fails to load, because the lookups by name that follow
    // need its objects.
    ASSERT_TRUE(room.loadFixture(kRoomFile)) << room.error->text();
    stage::SceneObject& jar = room.obj("Jar");
    Interactable& it = room.item("Jar");
    EXPECT_EQ(jar.layerName(), "InteractableObject");
    EXPECT_EQ(it.originalPosition, (Vec3{0.3f, 0.2f, 0}));
    EXPECT_EQ(it.originalScale, (Vec3{1, 1, 1}));
    EXPECT_FLOAT_EQ(it.probeWidth(), 1.f) << "the width of the first sprite, 100 px at 100 px per unit";
    EXPECT_EQ(it.halfScreenHeight(), 540);

    // Scaled and turned in the scene: the reset gives back exactly that.
    jar.transform().setLocalScale({2, 2, 1});
    jar.transform().setLocalRotation(30);
    // Reset works from the values recorded when the item began, not from the ones just set: scale
    // 2 returns to 1 and rotation 30 returns to 0.
    it.ResetMe();
    EXPECT_EQ(jar.transform().localScale(), (Vec3{1, 1, 1}));
    EXPECT_FLOAT_EQ(jar.transform().rotation(), 0);
}

// The sprites start at 6 on the root and 2 on its child, so the recorded order has to be 2.
// Resetting with it puts the ear back at 2 and the body at 6, a gap of 4 kept. Had the root's own
// 6 been recorded, the ear would not return to 2.
TEST(ItemStart, InitialOrderIsTheLowestSpriteAndProbeFollowsScale) {
    Room room(kDt);
    stage::SceneObject* root = room.rt.scenes().createObject("Teddy");
    root->transform().setLocalScale({2, 2, 1});
    root->transform().setLocalRotation(15);
    auto* body = root->addComponent<stage::SpriteRenderer>();
    std::string err;
    body->sprite = room.rt.assets.load<stage::Sprite>("game/interactables/square.svg", err);
    body->sortingOrder = 6;
    stage::SceneObject* ear = room.rt.scenes().createObject("Ear", &root->transform());
    ear->addComponent<stage::SpriteRenderer>()->sortingOrder = 2;
    // Added last, so that the scale, rotation and sprite orders are already in place for whatever
    // the item records on creation or in its first frame.
    Interactable* it = root->addComponent<Interactable>();
    room.frames(1);
    it->ChangeMySortingOrderAccordingToPlace(50, "Default_Layer");
    it->ResetMe();  // back to the order and layer it started with
    EXPECT_EQ(ear->getComponent<stage::SpriteRenderer>()->sortingOrder, 2);
    EXPECT_EQ(body->sortingOrder, 6);
    EXPECT_EQ(body->sortingLayerName, "Default");
    // A one-unit square scaled to 2 and turned by 15 degrees spans 2 * (cos 15 + sin 15), about
    // 2.45, from side to side. Scale alone would give exactly 2, so the strict comparison shows
    // that the turn counts too.
    EXPECT_GT(it->probeWidth(), 2.f) << "world bounds of the scaled, turned sprite";
    // Reset returns to the starting angle, which is 15 here and not zero.
    EXPECT_FLOAT_EQ(root->transform().rotation(), 15);
}

TEST(ItemTouchEvents, ListenersRunInOrderEachTimeTheySubscribed) {
    Room room(kDt);
    Interactable* it = room.rt.scenes().createObject("Salt")->addComponent<Interactable>();
    it->StartAction();  // nobody listens: nothing happens
    it->EndAction();
    std::vector<std::string> calls;
    auto first = it->subscribeOnTouchDown([&] { calls.push_back("down1"); });
    auto twice = [&] { calls.push_back("down2"); };
    auto second = it->subscribeOnTouchDown(twice);
    // The same callable subscribed twice counts as two listeners, each with its own handle.
    auto third = it->subscribeOnTouchDown(twice);
    auto ended = it->subscribeOnTouchEnded([&] { calls.push_back("up"); });
    it->StartAction();
    // Resetting one handle removes just that subscription: the first touch logs down2 twice, the
    // second touch once.
    third.reset();
    it->EndAction();
    it->StartAction();
    EXPECT_EQ(calls, (std::vector<std::string>{"down1", "down2", "down2", "up", "down1", "down2"}));
}

// Placement sounds: the area's own (on the effect channel, or on its looping source), else
// the item's own (on the effect channel, or on its own source when it loops), else silence.
struct SoundCase {
    const char* name;
    // Decides whether the area hands over a list with one clip or an empty list.
    bool areaSounds;
    // Has no effect when the area has no clips, as in the third row.
    bool areaLoops;
    bool itemSounds;
    // Becomes the item's isLoopType, which is ignored when the area supplies the sound, as in the
    // first row.
    bool itemLoops;
    const char* source;  // the object that plays ("" for silence)
    // The tick clip belongs to the area and the tock clip to the item, so the clip tells which of
    // them won.
    const char* clip;
    bool oneShot;
};
// GoogleTest finds this by overload and prints the case name in failures instead of the raw bytes
// of the struct.
void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }

const SoundCase kSounds[] = {
    {"AreaSoundOnTheEffectChannel", true, false, true, true, "SoundManager", "game/interactables/tick.wav", true},
    {"AreaLoopOnTheAreasSource", true, true, true, false, "Tub", "game/interactables/tick.wav", false},
    {"ItemSoundOnTheEffectChannel", false, true, true, false, "SoundManager", "game/interactables/tock.wav", true},
    {"LoopingItemOnItsOwnSource", false, false, true, true, "Duck", "game/interactables/tock.wav", false},
    {"NoSoundsAtAllIsSilent", false, false, false, true, "", "", false},
};

class ItemPlacementSound : public ::testing::TestWithParam<SoundCase> {};

TEST_P(ItemPlacementSound, ComesFromTheRightPlace) {
    const SoundCase& c = GetParam();
    Room room(kDt);
    ASSERT_TRUE(room.loadFixture(kRoomFile)) << room.error->text();
    std::string err;
    auto tick = room.rt.assets.load<stage::AudioClip>("game/interactables/tick.wav", err);
    auto tock = room.rt.assets.load<stage::AudioClip>("game/interactables/tock.wav", err);
    ASSERT_TRUE(tick && tock) << err;

    stage::SceneObject* tubObj = room.rt.scenes().createObject("Tub");
    auto* tubSource = tubObj->addComponent<stage::AudioSource>();
    tubSource->playOnAwake = false;
    stage::SceneObject* duckObj = room.rt.scenes().createObject("Duck");
    Interactable* duck = duckObj->addComponent<Interactable>();
    // The flag is set before the item's first frame. The duck is given no audio source here, yet
    // the looping row expects the sound to come from one on it.
    duck->isLoopType = c.itemLoops;
    if (c.itemSounds) duck->arrayOfObjectPlacedSounds = {tock};
    room.frames(1);
    // Drops whatever was recorded during loading and the first frame, so the count below covers
    // just the one call under test.
    room.rt.system<stage::Audio>()->clearSounds();

    std::vector<std::shared_ptr<stage::AudioClip>> areaSounds;
    if (c.areaSounds) areaSounds = {tick};
    // The tub's source is passed in every case, including those where the sound must come from
    // somewhere else.
    duck->PlayARandomPlaceOrItemSound(areaSounds, c.areaLoops, tubSource);

    // Silent rows leave early, since there is no entry to index.
    if (!*c.source) {
        EXPECT_TRUE(room.sounds().empty());
        return;
    }
    // Must be fatal, because the checks below read element 0.
    ASSERT_EQ(room.sounds().size(), 1u);
    EXPECT_EQ(room.sounds()[0].source, c.source);
    EXPECT_EQ(room.sounds()[0].clip, c.clip);
    EXPECT_EQ(room.sounds()[0].oneShot, c.oneShot);
}

// The names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, ItemPlacementSound, ::testing::ValuesIn(kSounds),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(ItemStopLoopSound, StopLoopSoundStopsAndClearsTheOwnSourceOnly) {
    Room room(kDt);
    std::string err;
    auto tock = room.rt.assets.load<stage::AudioClip>("game/interactables/tock.wav", err);
    Interactable* plain = room.rt.scenes().createObject("Plain")->addComponent<Interactable>();
    Interactable* duck = room.rt.scenes().createObject("Duck")->addComponent<Interactable>();
    duck->isLoopType = true;
    duck->arrayOfObjectPlacedSounds = {tock};
    room.frames(1);
    plain->StopLoopSound();  // no source: nothing happens
    duck->PlayLoopSound();
    // Playing is confirmed first, so the later check proves that the stop ended it and not that it
    // never began.
    ASSERT_TRUE(duck->myAudioSource->isPlaying());
    EXPECT_TRUE(duck->myAudioSource->loop);
    duck->StopLoopSound();
    EXPECT_FALSE(duck->myAudioSource->isPlaying());
    EXPECT_EQ(duck->myAudioSource->clip, nullptr);
}

} // namespace
