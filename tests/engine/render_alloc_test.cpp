// Once a scene is loaded, drawing a frame allocates nothing. Counted with a replacement of
// the global operator new (weak, so that another replacement in the test binary wins; the
// test then skips instead of counting wrong).
#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/render/line_renderer.h"
#include "engine/render/particle_simulator.h"
#include "engine/render/particle_system.h"
#include "engine/render/screen_overlay.h"
#include "render_fixture.h"

namespace {
std::atomic<long> gAllocations{0};
std::atomic<bool> gCounting{false};
} // namespace

// Under AddressSanitizer the sanitizer's own allocator must see every allocation: no
// replacement, and the test skips.
#ifndef __SANITIZE_ADDRESS__
__attribute__((weak)) void* operator new(std::size_t n) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((weak)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((weak)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

using namespace stage;

namespace {

// Allocations made by fn.
template <class F> long countAllocations(F&& fn) {
    gAllocations = 0;
    gCounting = true;
    fn();
    gCounting = false;
    return gAllocations.load();
}

TEST(RenderAlloc, DrawingAFrameAllocatesNothing) {
    // Through a volatile pointer, so that the compiler cannot drop the probe allocation.
    void* (*volatile probe)(std::size_t) = &::operator new;
    if (countAllocations([&] { ::operator delete(probe(8)); }) != 1)
        GTEST_SKIP() << "another operator new replacement is linked in";

    render_test::Stage s;
    s.art.write("panel2.svg", render_test::ArtDir::solid(120, 80, "#336699"));
    auto panel = s.sprite("panel.svg");
    for (int i = 0; i < 300; ++i) {
        auto* sr = s.square("S" + std::to_string(i), {float(i % 20) - 10, float(i / 20) * 0.6f - 4}, {1, 0.5f, 0.2f, 0.8f});
        sr->transform().setLocalRotation(float(i * 7 % 360));
        sr->sortingOrder = i % 5;
        sr->sortingLayerName = i % 3 ? "Default" : "Character_Layer";
        if (i % 10 == 0) {
            sr->sprite = panel;
            sr->drawMode = SpriteDrawMode::Sliced;
            sr->size = {2, 1};
        }
        if (i % 17 == 0) sr->sprite = s.sprite("panel2.svg");
    }
    auto* line = s.rt.scenes().createObject("Line")->addComponent<LineRenderer>();
    line->positions = {{-5, -3, 0}, {0, 3, 0}, {5, -3, 0}};
    auto* ps = s.rt.scenes().createObject("Particles")->addComponent<ParticleSystem>();
    ps->rateOverTime = 100;
    ps->sprite = s.sprite("white.svg");
    ps->startSize = 0.2f;
    s.rt.scenes().createObject("Fader")->addComponent<ScreenOverlay>()->opacity = 0.3f;
    s.renderer->addScreenCallback(ScreenPass::Canvas, 0, [](RenderContext& ctx) { ctx.fillRectScreen({0, 0, 50, 50}, {1, 1, 1, 1}); });
    s.renderer->debugDraw = true;

    // Warm up: textures are rasterised and lists grow to their size in the first frames.
    for (int i = 0; i < 3; ++i) s.rt.frame(0.02f);
    ASSERT_GT(ps->particleCount(), 0);
    EXPECT_EQ(countAllocations([&] {
                  for (int i = 0; i < 5; ++i) s.renderer->drawFrame();
              }),
              0);
    // Nor does the particle simulation, particles being born and dying.
    auto* sim = s.rt.system<ParticleSimulator>();
    EXPECT_EQ(countAllocations([&] {
                  for (int i = 0; i < 10; ++i) sim->run(Phase::Particles, s.rt);
              }),
              0);
    EXPECT_EQ(s.renderer->lastFrame().worldDrawables, 302);
}

} // namespace
