#pragma once
#include <array>
#include <string_view>

#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

// The tap activities that a touch may start and stop, looked up by type in a fixed order.
// A tap activity is any behaviour with public StartActivity() and StopActivity(); there is
// no common base class, so each kind registers itself into its named slot from its own
// source file with PLAYHOUSE_TAP_ACTIVITY(ClassName). Slots whose class is not part of the
// build stay empty and the chains skip them.
namespace TapActivities {

// The start chain, in the order a touch begin consults the picked object. The first
// `kStartsThatRemember` are remembered as the tapped item so that the touch end stops them.
// The door and the ball come last: the room starts them by a tap like the others, and only
// an object without any other tap activity reaches them.
inline constexpr std::array<std::string_view, 12> kStartOrder = {
    "StateChangerObject", "SwitcherObject", "LockerObject",    "GoToNewSceneScript",  "SingleAnimationScript",
    "ClockScript",        "JuiceHandler",   "ClosetTapScript", "PlayDrumSoundScript", "Stop_wheel",
    "DoorScript",         "BallMiniGame"};
inline constexpr int kStartsThatRemember = 5;

// The stop chain, in the order a touch end consults the tapped item.
inline constexpr std::array<std::string_view, 10> kStopOrder = {
    "StateChangerObject", "SwitcherObject", "LockerObject", "ClosetTapScript", "SingleAnimationScript",
    "ClockScript",        "Stop_wheel",     "JuiceHandler", "BallMiniGame",    "PlayDrumSoundScript"};

// One position of a chain and the class registered into it (none: skipped).
struct Slot {
    std::string_view name;
    // The first component of the slot's class on an object, or null.
    stage::Component* (*find)(const stage::SceneObject&) = nullptr;
    void (*call)(stage::Component&) = nullptr;
    bool registered() const { return find != nullptr && call != nullptr; }
};

// The result of a start: whether an activity started, and whether it is one to remember.
struct Started {
    bool started = false;
    bool remember = false;
};

// Both chains with the classes registered into them.
class Table {
public:
    Table();

    // Registers a class under its class name into its slot of each chain it belongs to.
    // False, and nothing changes, when the name belongs to neither chain.
    template <class T> bool add(std::string_view name) {
        auto find = [](const stage::SceneObject& o) -> stage::Component* { return o.getComponent<T>(); };
        void (*start)(stage::Component&) = nullptr;
        void (*stop)(stage::Component&) = nullptr;
        if constexpr (requires(T& t) { t.StartActivity(); })
            start = [](stage::Component& c) { static_cast<T&>(c).StartActivity(); };
        if constexpr (requires(T& t) { t.StopActivity(); })
            stop = [](stage::Component& c) { static_cast<T&>(c).StopActivity(); };
        return addSlots(name, find, start, stop);
    }

    // Starts the first registered tap activity found on `obj` in start order.
    Started startFirst(stage::SceneObject& obj) const;
    // Stops the first registered tap activity found on `obj` in stop order; false if none.
    bool stopFirst(stage::SceneObject& obj) const;

    const std::array<Slot, kStartOrder.size()>& starts() const { return starts_; }
    const std::array<Slot, kStopOrder.size()>& stops() const { return stops_; }

private:
    bool addSlots(std::string_view name, stage::Component* (*find)(const stage::SceneObject&),
                  void (*start)(stage::Component&), void (*stop)(stage::Component&));
    std::array<Slot, kStartOrder.size()> starts_;
    std::array<Slot, kStopOrder.size()> stops_;
};

// The table the item mover consults: the program's own, unless a test put another in place.
const Table& current();
// The program's table, filled by PLAYHOUSE_TAP_ACTIVITY at static initialisation.
Table& program();

// Makes `t` the current table for this scope (tests with stand-in activities).
class ScopedTable {
public:
    explicit ScopedTable(const Table& t);
    ~ScopedTable();
    ScopedTable(const ScopedTable&) = delete;
    ScopedTable& operator=(const ScopedTable&) = delete;

private:
    const Table* previous_;
};

} // namespace TapActivities

// Put in the tap activity's .cpp file, next to STAGE_REGISTER.
#define PLAYHOUSE_TAP_ACTIVITY(T) \
    namespace { [[maybe_unused]] const bool playhouse_tap_activity_##T = ::TapActivities::program().add<T>(#T); }
