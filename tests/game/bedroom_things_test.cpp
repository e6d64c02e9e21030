// The bedroom's tap things from their prefabs, on a bare floor: the bedside drawer with its
// things, the night lamp, and the toy car that takes a rider for a ride.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "tests/game/room.h"

using game_test::parentName;
using game_test::Room;

namespace {

struct Things {
    Room room{0.02f};
    Things() { EXPECT_TRUE(room.loadFixture("game/bedroom/things.json")) << (room.error ? room.error->text() : ""); }
    bool shown(const char* name) { return room.named(name)->activeInHierarchy(); }
    bool draggable(const char* name) { return room.named(name)->getComponent<Interactable>()->isAllowToDrag; }
};

const char* const kDrawerThings[] = {"Socks", "Rubber Duck", "Toy Rocket"};

} // namespace

// Shut, the drawer hides its things and holds them; a tap pulls it out with its sound and
// frees them a moment later; a thing taken out stays where it was put when the drawer is
// pushed shut again, and the rest are hidden and held once more.
TEST(BedroomThings, DrawerOpensOntoItsThingsAndShutsThemAway) {
    Things t;
    Room& r = t.room;
    for (const char* thing : kDrawerThings) {
        EXPECT_FALSE(t.shown(thing)) << thing;
        EXPECT_FALSE(t.draggable(thing)) << thing;
    }

    r.tap({-4, -2.0f, 0});  // the drawer's front
    EXPECT_TRUE(t.shown("Open"));
    EXPECT_TRUE(r.played("sounds/drawer_open.wav"));
    r.seconds(0.2f);
    for (const char* thing : kDrawerThings) {
        EXPECT_TRUE(t.shown(thing)) << thing;
        EXPECT_TRUE(t.draggable(thing)) << thing;
    }

    const stage::Vec3 socks = r.named("Socks")->transform().position();
    r.down(socks + stage::Vec3(0, 0.3f, 0));
    r.move({2.5f, -2.0f, 0});
    r.up({2.5f, -2.0f, 0});
    r.seconds(1);
    EXPECT_NE(parentName(*r.named("Socks")), "Point 1") << "taken out onto the floor";

    r.tap({-4, -2.2f, 0});  // the pulled-out front
    EXPECT_TRUE(r.played("sounds/drawer_close.wav"));
    EXPECT_FALSE(t.shown("Open"));
    EXPECT_TRUE(t.shown("Socks")) << "what was taken out stays out";
    EXPECT_FALSE(t.shown("Rubber Duck"));
    EXPECT_FALSE(t.draggable("Toy Rocket"));
}

// The night lamp: a tap clicks it on, its glow and stars start, it sings its lullaby and the
// music goes quiet; the next tap puts it all out and gives the music its volume back.
TEST(BedroomThings, NightLampGlowsAndSingsInsteadOfTheMusic) {
    Things t;
    Room& r = t.room;
    auto* glow = r.named("Glow")->getComponent<stage::ParticleSystem>();
    auto* stars = r.named("Stars")->getComponent<stage::ParticleSystem>();
    auto* music = r.named("BGMusic")->getComponent<stage::AudioSource>();
    auto* lullaby = r.named("Night Lamp")->getComponent<stage::AudioSource>();

    r.tap({-4, -0.3f, 0});
    r.seconds(0.5f);
    EXPECT_TRUE(r.played("sounds/switch_click.wav", "Night Lamp"));
    EXPECT_TRUE(glow->isEmitting());
    EXPECT_TRUE(stars->isEmitting());
    EXPECT_GT(stars->particleCount(), 0);
    EXPECT_TRUE(lullaby->isPlaying());
    EXPECT_EQ(lullaby->clip->path, "sounds/lullaby_loop.ogg");
    EXPECT_EQ(music->volume, 0.f);

    r.tap({-4, -0.3f, 0});
    EXPECT_FALSE(glow->isEmitting());
    EXPECT_FALSE(stars->isEmitting());
    EXPECT_FALSE(lullaby->isPlaying());
    EXPECT_FLOAT_EQ(music->volume, 0.8f);
}

// A teddy put on the car's seat rides along: a tap drives the car 3.5 units out and back with
// its motor and puffs; meanwhile the car takes no tap and the rider cannot be taken off;
// at the end both are back where they were, and the car and the rider answer again.
TEST(BedroomThings, ToyCarTakesItsRiderForARide) {
    Things t;
    Room& r = t.room;
    r.release("Rider", {-0.3f, -1.7f, 0});  // over the seat
    r.seconds(0.5f);
    ASSERT_EQ(parentName(*r.named("Rider")), "Seat");
    const float seatedX = r.named("Rider")->transform().position().x;

    auto* car = r.named("Toy Car");
    r.tap({0.9f, -2.3f, 0});
    EXPECT_EQ(car->getComponent<stage::Animator>()->currentState(), "ToyCarRide");
    EXPECT_TRUE(r.played("sounds/motor.wav", "Toy Car"));
    r.seconds(1.4f);
    EXPECT_NEAR(r.named("Rider")->transform().position().x, seatedX + 3.5f, 0.2f) << "the rider rides along";
    EXPECT_FALSE(car->getComponent<stage::Collider2D>()->enabled());
    EXPECT_FALSE(t.draggable("Rider"));
    EXPECT_TRUE(r.named("Puffs")->getComponent<stage::ParticleSystem>()->isEmitting());

    r.seconds(2.0f);
    EXPECT_NEAR(r.named("Rider")->transform().position().x, seatedX, 0.01f);
    EXPECT_TRUE(car->getComponent<stage::Collider2D>()->enabled());
    EXPECT_TRUE(t.draggable("Rider"));
    EXPECT_FALSE(car->getComponent<stage::AudioSource>()->isPlaying());
    EXPECT_FALSE(r.named("Puffs")->getComponent<stage::ParticleSystem>()->isEmitting());
}
