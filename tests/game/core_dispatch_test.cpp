#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "tests/game/room.h"

using game_test::Room;

namespace {

// Frames of 0.01 s.
constexpr float kDt = 0.01f;

// Records the touch events MainScript raises, for the lifetime of the fixture.
struct EventLog {
    std::vector<std::string> seen;
    stage::Subscription begin = MainScript::OnMouseDown.subscribe([this](stage::Vec3) { seen.push_back("begin"); });
    stage::Subscription moved = MainScript::OnMouseMoved.subscribe([this] { seen.push_back("moved"); });
    stage::Subscription ended = MainScript::OnMouseEnded.subscribe([this] { seen.push_back("ended"); });
};

// A screen-space canvas with a 200 x 200 image at the centre of the screen (world 0, 0).
void addCentreButton(Room& room) {
    stage::SceneObject* canvas = room.rt.scenes().createObject("Canvas");
    canvas->addComponent<stage::Canvas>();
    canvas->addComponent<stage::UiRect>();
    stage::SceneObject* img = room.rt.scenes().createObject("Button", &canvas->transform());
    img->addComponent<stage::UiRect>()->sizeDelta = {200, 200};
    img->addComponent<stage::UiImage>();
}

} // namespace

// While the game is paused no touch event is raised, so nothing is picked or dragged.
TEST(Dispatch, NothingRaisedWhilePaused) {
    Room room(kDt);
    room.buildCore();
    EventLog log;
    auto* item = room.draggable("cup", {0, 0});
    GameManager::gamePaused = true;
    room.down({0, 0});
    room.move({1, -1});
    room.up({1, -1});
    EXPECT_TRUE(log.seen.empty());
    EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
    EXPECT_NEAR(item->transform().position().x, 0, 1e-5f);

    GameManager::gamePaused = false;
    room.down({0, 0});
    room.move({1, -1});
    room.up({1, -1});
    EXPECT_EQ(log.seen, (std::vector<std::string>{"begin", "moved", "ended"}));
}

// A stationary finger raises nothing; each phase raises its one event in order.
TEST(Dispatch, PhasesRaiseTheirEvents) {
    Room room(kDt);
    room.buildCore();
    EventLog log;
    room.down({0, 0});
    room.frames(3);  // stationary
    room.move({1, 0});
    room.up({1, 0});
    room.frames(2);
    EXPECT_EQ(log.seen, (std::vector<std::string>{"begin", "moved", "ended"}));
}

// A touch that begins over a UI element raises no begin, but its moves and its end are
// raised, and the end still starts X, which releases the locks.
TEST(Dispatch, BeginOverUiIsDropped) {
    Room room(kDt);
    room.buildCore();
    EventLog log;
    addCentreButton(room);
    auto* item = room.draggable("cup", {0, 0});
    room.frames();
    CameraController::stop = true;
    room.down({0, 0});
    EXPECT_TRUE(room.rt.system<stage::EventSystem>()->isPointerOverUI(0));
    room.move({2, -1});
    room.up({2, -1});
    EXPECT_EQ(log.seen, (std::vector<std::string>{"moved", "ended"}));
    EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
    EXPECT_NEAR(item->transform().position().x, 0, 1e-5f);
    room.seconds(0.1f);
    EXPECT_FALSE(CameraController::stop);

    room.down({3, 0});  // away from the button: raised
    EXPECT_EQ(log.seen.back(), "begin");
}
