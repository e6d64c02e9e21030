#pragma once
// The tap activity tests' room: the game test room with its usual core, frames of 0.01 s,
// touches at plane points, and the room's made-up clips and sound counts by short name.
#include <memory>
#include <string>

#include "tests/game/room.h"

namespace activities_test {

struct TapRoom : game_test::Room {
    static constexpr float kDt = 0.01f;
    TapRoom() : Room(kDt) { buildCore(); }
    void frame(int n = 1) { frames(n); }
    void run(float s) { seconds(s); }
    void down(stage::Vec2 at) { Room::down(stage::Vec3(at)); }
    void up(stage::Vec2 at) { Room::up(stage::Vec3(at)); }
};

// "sounds/<name>.wav", `seconds` long.
inline std::shared_ptr<stage::AudioClip> clip(const std::string& name, double seconds = 0.3) {
    return game_test::soundClip(name, seconds);
}
inline int timesPlayed(game_test::Room& room, const std::string& name) {
    return room.timesPlayed("sounds/" + name + ".wav");
}
inline void tap(TapRoom& room, stage::Vec2 at) { room.tap(stage::Vec3(at)); }

} // namespace activities_test
