#include <gtest/gtest.h>

#include "engine/content/scene_loader.h"
#include "engine/runtime.h"

namespace {

// What a behaviour takes on creation or start, computes or keeps for itself cannot come from a
// scene file: setting it there would be overwritten, or would corrupt a drag or a pan in
// progress. Each is refused with the file and the field's place.
TEST(RunStateFields, AreRefusedInSceneFiles) {
    struct Case { const char* type; const char* field; const char* value; };
    const Case cases[] = {
        {"Interactable", "boundsArea", "1"},
        {"Interactable", "screenHeightFromCenter", "540"},
        {"Interactable", "initSortingOrder", "3"},
        {"Interactable", "originalPosition", "[1, 2]"},
        {"Interactable", "lastInteractedWithObject", "null"},
        {"AttacherObjects", "originalScale", "[1, 1]"},
        {"AttacherObjects", "thread", "null"},
        {"ItemMover", "stop", "true"},
        {"ItemMover", "tappedItem", "null"},
        {"CameraController", "onTouchMove", "true"},
        {"CameraController", "stop", "true"},
        {"CameraController", "minimum_CameraX", "-3"},
        {"CameraController1", "currentFingerID", "2"},
        {"GameManager", "gamePaused", "true"},
        {"GameManager", "car_count", "4"},
        {"PlacingObjectData", "myCollider2D", "null"},
        {"ThreadRenderer", "length", "2"},
        {"EnableDisableItems", "dragObjectWhichAreFalse", "[]"},
        {"LockerObject", "currentState", "0"},
        {"DoorScript", "isDoorOpened", "true"},
        {"ClockScript", "z1", "90"},
        {"JuiceHandler", "liquid", "null"},
        {"Stop_wheel", "is_stop", "true"},
        {"SwitcherObject", "audioSourceObject", "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "." + c.field);
        stage::Runtime rt;
        std::string text = std::string(R"({"objects": [{"name": "A", "components": [{"type": ")") + c.type + R"(", ")" +
                           c.field + R"(": )" + c.value + "}]}]}";
        std::optional<stage::ContentError> err;
        EXPECT_FALSE(stage::SceneLoader(rt).loadText(text, "room.json", "Room", err));
        ASSERT_TRUE(err);
        EXPECT_EQ(err->text(), std::string("room.json: /objects/0/components/0/") + c.field + ": '" + c.field + "' of " + c.type +
                                   " is run state and cannot be set by a scene file");
    }
}

} // namespace
