// The runtime's systems: each runs only at the phases it declares, in the order systems were
// added; each is wired once, after the last one is added and before anything runs; and the
// engine set-up gives the program's run every system, wired (its desktop keys work).
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/device/install.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/runtime.h"
#include "engine/setup.h"

using namespace stage;

namespace {

std::vector<std::string>& journal() {
    static std::vector<std::string> calls;
    return calls;
}

const char* phaseName(Phase p) {
    switch (p) {
    case Phase::Input: return "Input";
    case Phase::UI: return "UI";
    case Phase::Physics: return "Physics";
    case Phase::Timers: return "Timers";
    case Phase::Tweens: return "Tweens";
    case Phase::Animation: return "Animation";
    case Phase::Particles: return "Particles";
    case Phase::Draw: return "Draw";
    case Phase::Count: break;
    }
    return "?";
}

// Records its runs and its wiring.
struct Recording : System {
    explicit Recording(std::string n) : name(std::move(n)) {}
    void wire(Runtime&) override { journal().push_back(name + ".wire"); }
    void run(Phase phase, Runtime&) override { journal().push_back(name + "." + phaseName(phase)); }
    std::string name;
};
struct B : Recording {
    static constexpr Phases kPhases{Phase::Input};
    B() : Recording("b") {}
};
struct C : Recording {
    static constexpr Phases kPhases{};
    C() : Recording("c") {}
};
// Runs at two phases and, when wired, looks for C, which is added after it.
struct A : Recording {
    static constexpr Phases kPhases{Phase::Draw, Phase::Input};
    A() : Recording("a") {}
    void wire(Runtime& rt) override {
        Recording::wire(rt);
        foundC = rt.system<C>() != nullptr;
    }
    bool foundC = false;
};

} // namespace

TEST(RuntimeSystems, RunOnlyAtTheirPhasesInAddOrderAfterOneWiring) {
    journal().clear();
    Runtime rt;
    A& a = rt.addSystem<A>();
    rt.addSystem<B>();
    rt.addSystem<C>();  // added after A: A still finds it when wired
    EXPECT_TRUE(journal().empty()) << "nothing is wired or run while systems are added";
    rt.frame(0.02f);
    rt.frame(0.02f);
    EXPECT_EQ(journal(), (std::vector<std::string>{"a.wire", "b.wire", "c.wire", "a.Input", "b.Input", "a.Draw",
                                                   "a.Input", "b.Input", "a.Draw"}));
    EXPECT_TRUE(a.foundC);
    EXPECT_TRUE(rt.wired());
    rt.wire();  // once only
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "a.wire"), 1);
}

namespace {
SDL_Event keyDown(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    return e;
}
} // namespace

// The program's set-up, headless: the desktop keys reach the renderer and the device.
TEST(EngineSetUp, DesktopKeysSwitchTheDebugViewAndTheNetwork) {
    Runtime rt;
    std::optional<ContentError> error;
    ASSERT_TRUE(setUpEngine(rt, EngineOptions{}, error)) << error->text();
    ASSERT_TRUE(rt.wired());
    auto* renderer = rt.system<Renderer>();
    auto* services = rt.system<DeviceServices>();
    auto* input = rt.system<Input>();
    ASSERT_TRUE(renderer && services && input);
    services->device.setNetworkReachability(NetworkReachability::Any);

    input->queueSdlEvent(keyDown(SDLK_F1));
    rt.frame(0.02f);
    EXPECT_TRUE(renderer->debugDraw);
    input->queueSdlEvent(keyDown(SDLK_F2));
    rt.frame(0.02f);
    EXPECT_TRUE(renderer->debugDraw) << "one key press, one switch";
    EXPECT_EQ(services->device.networkReachability(), NetworkReachability::None);
    EXPECT_TRUE(rt.log.contains("Network switched off"));
    SDL_Event repeat = keyDown(SDLK_F2);
    repeat.key.repeat = 1;
    input->queueSdlEvent(repeat);
    rt.frame(0.02f);
    EXPECT_EQ(services->device.networkReachability(), NetworkReachability::None) << "a held key does not repeat";
}
