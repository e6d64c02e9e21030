// The ways from the outer sides of the house, taken as a child takes them: a tap on a door, a
// window, a path or a button fades the view out and opens the loading screen for the view
// the house's plan puts behind it.
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/camera.h"
#include "game/scenery/CameraController1.h"
#include "game/shell/LoadingScene.h"
#include "tests/game/shell_app.h"

using shell_test::App;

namespace {

struct Way {
    const char* scene;
    const char* what;
    std::function<void(App&)> take;
    int to;  // the scene number the loading screen is asked for
};

TEST(OutdoorWays, EachWayOnOpensTheLoadingScreenForItsView) {
    const Way ways[] = {
        {"1-Front Side", "the front door, then the way in behind it",
         [](App& app) {
             app.tap({-2.5f, 0.5f, 0});
             app.seconds(0.6f);
             app.tap({-2.5f, -0.83f, 0});
         },
         4},
        {"1-Front Side", "the upstairs window", [](App& app) { app.tap({3.0f, 3.6f, 0}); }, 5},
        {"1-Front Side", "the signpost of the side path", [](App& app) { app.tap({-9.6f, -1.4f, 0}); }, 2},
        {"2-Left Side", "the back arrow", [](App& app) { EXPECT_EQ(app.click("Left_Side_NextBtns/Back Arrow"), ""); }, 1},
        {"2-Left Side", "the next arrow", [](App& app) { EXPECT_EQ(app.click("Left_Side_NextBtns/Next Arrow"), ""); }, 3},
        {"2-Left Side", "the way on that the last clean car shows",
         [](App& app) {
             app.at("Next Button")->setActive(true);
             app.frames(1);
             app.tap({-1.27f, 1.6f, 0});
         },
         3},
        {"3-Back Side", "the back door, once the tour has shown the garden",
         [](App& app) {
             ASSERT_GE(app.until([] { return !CameraController1::stop; }, 15), 0);
             stage::Camera::main(app.rt)->transform().setPosition({-7.4f, 0, -10});
             app.frames(1);
             app.tap({-12.5f, -0.4f, 0});
         },
         4},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(std::string(way.scene) + ": " + way.what);
        App app;
        ASSERT_TRUE(app.open(way.scene)) << app.error;
        app.seconds(1.5f);  // the fader has cleared
        way.take(app);
        EXPECT_GE(app.until([&] { return app.scene() == "LoadingScene"; }, 3), 0);
        EXPECT_EQ(LoadingScene::SceneNumber, way.to);
    }
}

} // namespace
