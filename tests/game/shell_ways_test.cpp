// Every way on of the house leads where the plan of the house says: a tap on a door, window or
// path (or a click on an arrow or the menu's play button) opens the loading screen for its
// scene, on the real scenes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "game/shell/ExitPopUp.h"
#include "game/shell/ScreenFader.h"
#include "game/shell/SettingScript.h"
#include "tests/game/shell_app.h"

using shell_test::App;

namespace {

// A tap on the collider of the object at `path`, or a click on its button.
struct Touch {
    const char* path;
    bool click = false;
    bool shown = false;  // shown first: the driveway's way on appears after the last car, which the wash's tests cover
};

struct Way {
    const char* scene;
    Touch way;
    int leadsTo;                 // scene number
    std::vector<Touch> first;    // what opens the way (a door) or clears it (the first run's panels)
};

// Taps the middle of the object's collider, with the camera brought over it first (the child
// pans there) when it is out of view.
void tapOn(App& app, stage::SceneObject& target) {
    auto* collider = target.getComponent<stage::Collider2D>();
    ASSERT_NE(collider, nullptr) << target.transform().path();
    const stage::Bounds area = collider->bounds();
    const stage::Vec3 point{area.center.x, area.center.y, 0};
    const stage::Vec2 pixels = app.screen(point);
    if (pixels.x < 0 || pixels.x > 1920 || pixels.y < 0 || pixels.y > 1080) {
        stage::Transform& eye = app.camera->object().transform();
        const stage::Vec3 at = eye.position();
        eye.setPosition({point.x, at.y, at.z});
        app.frames(1);
    }
    app.tap(point);
}

TEST(HouseWays, EveryWayOnLeadsToTheSceneOfThePlan) {
    const Way ways[] = {
        {"0-Main Menu", {"Canvas/Play", true}, 1, {{"Popups/Policy Panel/Card/OK", true}, {"Popups/Rate Popup/Later", true}}},
        {"1-Front Side", {"Front Door/Way In"}, 4, {{"Front Door"}}},
        {"1-Front Side", {"Bedroom Window"}, 5, {}},
        {"1-Front Side", {"Side Path"}, 2, {}},
        {"2-Left Side", {"Left_Side_NextBtns/Back Arrow", true}, 1, {}},
        {"2-Left Side", {"Left_Side_NextBtns/Next Arrow", true}, 3, {}},
        {"2-Left Side", {"Next Button", false, true}, 3, {}},
        {"3-Back Side", {"Back Door"}, 4, {}},
        {"4-Lounge", {"Hall Door/Hall"}, 1, {{"Hall Door"}}},
        {"5-Bedroom", {"Door Way"}, 4, {}},
    };
    std::vector<Way> all(std::begin(ways), std::end(ways));
    // Every house view's settings popup leads home to the menu.
    for (const char* view : {"1-Front Side", "2-Left Side", "3-Back Side", "4-Lounge", "5-Bedroom"})
        all.push_back({view, {"Room UI/Settings Popup/Card/Home", true}, 0, {{"Room UI/Settings Button", true}}});
    auto touch = [](App& app, const Touch& t) {
        stage::SceneObject* target = app.at(t.path);
        ASSERT_NE(target, nullptr) << t.path;
        if (t.shown) target->setActive(true);
        ASSERT_TRUE(target->activeInHierarchy()) << t.path << " is not in view";
        if (t.click) ASSERT_EQ(app.click(t.path), "");
        else tapOn(app, *target);
    };
    for (const Way& w : all) {
        SCOPED_TRACE(std::string(w.scene) + ": " + w.way.path);
        App app;
        ASSERT_TRUE(app.open(w.scene)) << app.error;
        app.seconds(1.5);
        for (const Touch& t : w.first) {
            touch(app, t);
            app.seconds(0.6);
        }
        touch(app, w.way);
        ASSERT_GE(app.until([&] { return app.scene() == "LoadingScene"; }, 3), 0) << "the way does not lead out";
        EXPECT_EQ(LoadingScene::SceneNumber, w.leadsTo);
    }
}

// Every house view has its fader, exit popup and settings popup, and the views between them
// show the settings in each of the three presentations.
template <class T> std::vector<T*> componentsOf(App& app) {
    std::vector<T*> found;
    for (stage::SceneObject* o : app.all())
        for (T* c : o->getComponents<T>()) found.push_back(c);
    return found;
}

TEST(HouseViews, EachHasItsRoomUiAndTogetherTheyUseEverySettingsPresentation) {
    std::set<std::string> presentations;
    for (const char* view : {"1-Front Side", "2-Left Side", "3-Back Side", "4-Lounge", "5-Bedroom"}) {
        SCOPED_TRACE(view);
        App app;
        ASSERT_TRUE(app.open(view)) << app.error;
        app.frames(1);
        EXPECT_EQ(componentsOf<ScreenFader>(app).size(), 1u);
        EXPECT_EQ(componentsOf<ExitPopUp>(app).size(), 1u);
        const auto settings = componentsOf<SettingScript>(app);
        ASSERT_EQ(settings.size(), 1u);
        const SettingScript& popup = *settings[0];
        presentations.insert(popup.isSliderBased ? "sliders" : popup.isBarBased ? "knobs" : popup.isSpriteBased ? "pictures" : "none");
    }
    EXPECT_EQ(presentations, (std::set<std::string>{"knobs", "pictures", "sliders"}));
}

} // namespace
