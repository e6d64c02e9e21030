#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene/math.h"

namespace stage {
class Runtime;
class SceneObject;
} // namespace stage
class Interactable;

namespace playhouse {

// Whether a log line tells of a fault: a scene that did not load, a timed sequence ended by
// an error, a call or an animation event that found no receiver, a clip or sound that could
// not be played, content the engine could not use. Lines a behaviour writes as part of play
// are not errors.
bool isErrorLine(std::string_view line);

// Where an item is, as the invariants see it.
enum class ItemPlace {
    Carried,   // the item mover holds it (a finger is on it, or its drop is 0.05 s away)
    Moving,    // a tween moves it: flying to a point, falling to the ground, flying home
    OnArea,    // a placing area holds it (it is under one)
    OnGround,  // it stands on the ground
    InBar,     // it stands in the character bar
    Home,      // at the place it started from
    Floating,  // a balloon (tagged "Balloon"), which stays wherever it was last picked up
    Away,      // inactive: put away (in a closed locker, a closet)
    Nowhere,   // none of these: lost, if it stays so
    Count
};
const char* itemPlaceName(ItemPlace place);

// What must hold in a running room whatever the child does, checked from the state between
// batches of input:
//   - every Interactable (characters, tagged "Character", among them) still exists, has a
//     finite position inside its room (the background's bounds widened by a margin; unless
//     carried, moving or in the character bar, which hangs from the camera), and is
//     somewhere an item can be (carried, moving, on an area, on the ground, in the bar, at
//     home, put away, or floating for a balloon); an item that is nowhere for longer than
//     `lostAfter` game seconds is lost;
//   - the main camera's position is finite;
//   - the number of objects stays within twice (plus a slack) the number the scene started
//     with;
//   - no log line written since the last check is an error (isErrorLine);
//   - when the room has been left alone (no finger down for a while), no item is carried and,
//     once the scene's opening moves are over, the camera lock is free.
// Reads only: nothing in the scene changes.
class PlayInvariants {
public:
    struct Limits {
        // The room's bounds are widened by this share of the background's height.
        float roomMargin = 0.25f;
        // Game seconds an item may be nowhere (a timed step between two moves).
        double lostAfter = 3.0;
        // The object count may reach objectFactor x the count at the scene's start + objectSlack.
        double objectFactor = 2.0;
        std::size_t objectSlack = 200;
        // Game seconds after a scene starts during which its opening moves may hold the camera
        // lock (the character bar closes in 0.8 s at every room's start).
        double openingSeconds = 1.0;
    };

    explicit PlayInvariants(stage::Runtime& rt) : PlayInvariants(rt, Limits{}) {}
    PlayInvariants(stage::Runtime& rt, Limits limits);

    // Scenes the project lists without a scene file (the run says so at its start). A door
    // to one of them fails to load and the game goes on elsewhere: that log line is the
    // game's handling of content still to come, not a fault of play. Any other failed load
    // still is one.
    void setUnbuiltScenes(std::vector<std::string> scenes) { unbuiltScenes_ = std::move(scenes); }

    // Checks the state now. `idle`: no finger has been down for at least a second of game
    // time. Returns the first broken invariant, or nothing.
    std::optional<std::string> check(bool idle);

    // Figures for the run's summary.
    std::size_t objectsHigh() const { return objectsHigh_; }
    std::size_t itemsSeen() const { return itemsSeen_; }
    // How many checks found an item in each place.
    const std::array<std::uint64_t, static_cast<std::size_t>(ItemPlace::Count)>& places() const { return places_; }

private:
    struct Room {
        bool known = false;
        stage::Vec2 min, max;  // world units, the margin included
    };
    struct Watched {
        std::string name;
        double nowhereSince = -1;  // game seconds; -1 while it is somewhere
        std::uint64_t checked = 0;  // the check that last saw it
    };

    void sceneStarted();
    Room measureRoom() const;
    ItemPlace placeOf(const Interactable& item) const;
    std::optional<std::string> checkItems();
    std::optional<std::string> checkLog();
    bool isUnbuiltSceneLoad(std::string_view line) const;

    stage::Runtime& rt_;
    Limits limits_;
    // The scene manager's install count when last seen; none before the first check.
    std::optional<std::uint64_t> sceneInstalls_;
    // Game time of the first check in the current scene.
    double sceneStart_ = 0;
    Room room_;
    std::size_t objectsAtStart_ = 0;
    std::size_t objectsHigh_ = 0;
    std::size_t itemsSeen_ = 0;
    std::uint64_t checks_ = 0;
    std::uint64_t logWritten_ = 0;
    std::unordered_map<std::uint64_t, Watched> items_;  // by object serial
    std::vector<std::string> unbuiltScenes_;
    std::array<std::uint64_t, static_cast<std::size_t>(ItemPlace::Count)> places_{};
};

} // namespace playhouse
