// Particle systems: bursts, lifetimes, cycles, determinism, drawing.
#include "engine/render/particle_simulator.h"
#include "engine/render/particle_system.h"
#include "render_fixture.h"

using namespace stage;
using render_test::rgb;

namespace {

// A runtime with only the particle simulation (no renderer), the way logic tests run.
struct Sim {
    Runtime rt;
    ParticleSystem* ps = nullptr;
    Sim(std::uint64_t seed = 7) {
        rt.random.seed(seed);
        rt.addSystem<ParticleSimulator>();
        auto* o = rt.scenes().createObject("Sparks");
        o->transform().setPosition({1, 2, 0});
        ps = o->addComponent<ParticleSystem>();  // plays on awake
    }
    void run(float seconds) {
        for (int i = 0, n = int(seconds / 0.02f + 0.5f); i < n; ++i) rt.frame(0.02f);
    }
};

TEST(RenderParticles, ABurstOfNGivesNParticlesThatDieAfterTheirLifetime) {
    Sim s;
    s.ps->Stop();
    s.ps->Clear();
    s.ps->looping = false;
    s.ps->duration = 1;
    s.ps->rateOverTime = 0;
    s.ps->bursts = {{0, 25}, {0.5f, 5}};
    s.ps->startLifetime = 0.3f;
    s.ps->Play();
    EXPECT_TRUE(s.ps->isPlaying());
    s.rt.frame(0.02f);
    EXPECT_EQ(s.ps->particleCount(), 25);
    s.run(0.26f);  // 0.28 s in: all still alive
    EXPECT_EQ(s.ps->particleCount(), 25);
    s.run(0.1f);   // 0.38 s: the first burst has died, the second is not due
    EXPECT_EQ(s.ps->particleCount(), 0);
    s.run(0.2f);   // 0.58 s: the burst at 0.5 s
    EXPECT_EQ(s.ps->particleCount(), 5);
    EXPECT_TRUE(s.ps->isPlaying());
    // After the cycle (not looping) and the last particle's death the system stops playing.
    s.run(0.8f);
    EXPECT_EQ(s.ps->particleCount(), 0);
    EXPECT_FALSE(s.ps->isPlaying());
    EXPECT_FALSE(s.ps->isEmitting());
}

TEST(RenderParticles, OutlandishCountsFromAFileStayWithinAHardCap) {
    Sim s;
    s.ps->Stop();
    s.ps->maxParticles = 2147483647;
    s.ps->rateOverTime = 1e12f;
    s.ps->bursts = {{0, 2147483647}};
    s.ps->Play();
    s.rt.frame(0.02f);
    EXPECT_EQ(s.ps->particleCount(), ParticleSystem::kParticleCap);
    s.rt.frame(0.02f);
    EXPECT_EQ(s.ps->particleCount(), ParticleSystem::kParticleCap);
}

TEST(RenderParticles, LoopingRateStopAndTimeScale) {
    Sim s;
    s.ps->Stop();
    s.ps->Clear();
    s.ps->duration = 0.5f;
    s.ps->looping = true;
    s.ps->rateOverTime = 50;  // one particle per 0.02 s frame
    s.ps->bursts = {{0.1f, 10}};
    s.ps->startLifetime = 10;
    s.ps->Play();
    s.run(1.0f);  // two cycles: 50 from the rate, 2 bursts
    EXPECT_EQ(s.ps->particleCount(), 50 + 20);
    // Play while playing does not restart the cycle.
    float t = s.ps->time();
    s.ps->Play();
    EXPECT_EQ(s.ps->time(), t);
    // Stop ends emission; live particles go on until their lifetime ends.
    s.ps->Stop();
    EXPECT_FALSE(s.ps->isPlaying());
    s.run(0.2f);
    EXPECT_EQ(s.ps->particleCount(), 70);
    // Game time drives the simulation: time scale 0 freezes it.
    s.rt.clock.timeScale = 0;
    Vec2 p = s.ps->particles()[0].position;
    s.run(0.2f);
    EXPECT_EQ(s.ps->particles()[0].position, p);
    // Deactivating the object clears the system.
    s.rt.clock.timeScale = 1;
    s.ps->object().setActive(false);
    EXPECT_EQ(s.ps->particleCount(), 0);
}

TEST(RenderParticles, MotionFollowsShapeSpeedAndGravity_AndASeedRepeats) {
    auto positions = [](std::uint64_t seed) {
        Sim s(seed);
        s.ps->Stop();
        s.ps->Clear();
        s.ps->rateOverTime = 0;
        s.ps->bursts = {{0, 20}};
        s.ps->startSpeed = 2;
        s.ps->shapeAngle = 0;   // straight up the object's y axis
        s.ps->shapeRadius = 0;
        s.ps->gravityModifier = 1;
        s.ps->startLifetime = 5;
        s.ps->transform().setRotation(-90);  // the object's up is world +x
        s.ps->Play();
        s.run(0.5f);
        std::vector<Vec2> out;
        for (auto& p : s.ps->particles()) out.push_back(p.position);
        return out;
    };
    auto a = positions(3);
    ASSERT_EQ(a.size(), 20u);
    // Emitted along +x at 2 units/s, falling under 9.81 units/s² (explicit Euler steps of 0.02 s).
    for (Vec2 p : a) {
        EXPECT_NEAR(p.x, 1 + 2 * 0.48f, 0.03f);
        EXPECT_LT(p.y, 2 - 0.5f * 9.81f * 0.4f * 0.4f);
        EXPECT_GT(p.y, 2 - 0.5f * 9.81f * 0.5f * 0.5f);
    }
    EXPECT_EQ(positions(3), a);

    // A spread shape uses the run's random source: the same seed repeats, another differs.
    auto spread = [](std::uint64_t seed) {
        Sim s(seed);
        s.ps->shape = ParticleShape::Circle;
        s.ps->shapeRadius = 1;
        s.run(0.5f);
        std::vector<Vec2> out;
        for (auto& p : s.ps->particles()) out.push_back(p.position);
        return out;
    };
    EXPECT_EQ(spread(11), spread(11));
    EXPECT_NE(spread(11), spread(12));
    for (Vec2 p : spread(11)) EXPECT_LE(distance(p, {1, 2}), 1 + 5 * 0.5f + 1e-3f);
}

TEST(RenderParticles, DrawnInTheWorldSortWithTheirColour) {
    render_test::Stage s;
    auto* back = s.square("Back", {0, 0}, {0, 0, 1, 1});
    back->transform().setLocalScale({4, 4, 1});
    back->sortingOrder = 1;
    auto* o = s.rt.scenes().createObject("Puff");
    auto* ps = o->addComponent<ParticleSystem>();
    ps->rateOverTime = 0;
    ps->bursts = {{0, 1}};
    ps->startSpeed = 0;
    ps->shapeRadius = 0;
    ps->startSize = 1;
    ps->startLifetime = 10;
    ps->startColor = {1, 0, 0, 1};
    ps->endColor = {1, 0, 0, 1};
    s.rt.frame(0.02f);
    ASSERT_EQ(ps->particleCount(), 1);
    // Behind the square at order 0, in front of it at order 2.
    EXPECT_EQ(s.at(s.capture(), {0, 0}), rgb(0, 0, 255));
    ps->sortingOrder = 2;
    Image img = s.capture();
    EXPECT_EQ(s.at(img, {0, 0}), rgb(255, 0, 0));
    EXPECT_EQ(s.at(img, {0.4f, 0.4f}), rgb(255, 0, 0));
    EXPECT_EQ(s.at(img, {0.6f, 0}), rgb(0, 0, 255));
}

} // namespace
