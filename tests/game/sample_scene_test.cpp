// The engine's sample scene as a player meets it: the star cannot be lost off screen, and the
// title is never under the banner, at the phone, desktop and tablet shapes.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "engine/ads/ad_views.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui_rect.h"
#include "tests/game/room.h"

using namespace game_test;

namespace {

constexpr float kDt = 0.02f;

// Whether the whole of the object's sprite is inside the main camera's view.
::testing::AssertionResult fullyInView(Room& room, const stage::SceneObject& o) {
    const stage::Bounds b = o.getComponent<stage::SpriteRenderer>()->bounds();
    const stage::Vec2 screen = stage::screenSize(room.rt);
    const stage::Vec2 low = room.camera->screenToWorldPoint({0, screen.y}).xy();
    const stage::Vec2 high = room.camera->screenToWorldPoint({screen.x, 0}).xy();
    const stage::Vec3 min = b.min(), max = b.max();
    if (min.x >= low.x - 1e-3f && max.x <= high.x + 1e-3f && min.y >= low.y - 1e-3f && max.y <= high.y + 1e-3f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << o.name << " spans x " << min.x << ".." << max.x << ", y " << min.y << ".."
                                         << max.y << "; the view x " << low.x << ".." << high.x << ", y " << low.y
                                         << ".." << high.y;
}

const stage::Vec2 kScreens[] = {{2400, 1080}, {1920, 1080}, {1600, 1200}};

} // namespace

// However far the finger goes, the star stays whole in view, while it is carried and after
// it is let go; a rotation to a narrower screen brings it back into view as well.
TEST(SampleScene, TheStarCannotBeLostOffScreen) {
    for (stage::Vec2 screen : kScreens) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + " x " + std::to_string(int(screen.y)));
        Room room(kDt, screen);
        ASSERT_TRUE(room.loadScene("Sample")) << room.error->text();
        room.camera = stage::Camera::main(room.rt);
        stage::SceneObject& star = room.obj("Star");
        for (stage::Vec2 far : {stage::Vec2{-9000, -9000}, {9000, 400}, {400, 9000}}) {
            room.down(star.transform().position());
            room.movePixels(far);
            EXPECT_TRUE(fullyInView(room, star)) << "carried towards " << far.x << ", " << far.y;
            room.upPixels(far);
            room.frames(2);
            EXPECT_TRUE(fullyInView(room, star)) << "let go";
        }
        SDL_SetWindowSize(room.rt.system<stage::Renderer>()->backend().window(), 1080, 2400);
        room.frames(2);
        EXPECT_TRUE(fullyInView(room, star)) << "after a turn to a tall screen";
    }
}

// The banner at the top centre never covers the title.
TEST(SampleScene, TheBannerLeavesTheTitleClear) {
    for (stage::Vec2 screen : kScreens) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + " x " + std::to_string(int(screen.y)));
        Room room(kDt, screen);
        ASSERT_TRUE(room.loadScene("Sample")) << room.error->text();
        room.seconds(3);
        const stage::ScreenRect banner = stage::adViewLayout(screen, stage::BannerPosition::TopCenter).banner;
        const stage::ScreenRect title = room.get<stage::UiRect>("Title").screenRect();
        const bool apart = title.y >= banner.y + banner.h || title.x >= banner.x + banner.w ||
                           title.x + title.w <= banner.x;
        EXPECT_TRUE(apart) << "the title's top is at " << title.y << " px, the banner reaches down to "
                           << banner.y + banner.h << " px";
    }
}
