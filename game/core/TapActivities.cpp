/*
 * Keeps two fixed-order chains of slots, each pairing a class name with a finder and a call, so
 * that a touch can start or stop whichever activity an object carries. Classes fill the slots of
 * program() during static initialisation; startFirst and stopFirst later walk them and act on the
 * first match alone.
 */
#include "game/core/TapActivities.h"

#include <cassert>

namespace TapActivities {
namespace {
const Table* overrideTable = nullptr;
} // namespace

Table::Table() {
    for (std::size_t i = 0; i < starts_.size(); ++i) starts_[i].name = kStartOrder[i];
    for (std::size_t i = 0; i < stops_.size(); ++i) stops_[i].name = kStopOrder[i];
}

// One name may fill a slot in both chains, as "ClockScript" does, or in one, as "DoorScript" does
// in the start chain. Registering a name again overwrites its slot.
bool Table::addSlots(std::string_view name, stage::Component* (*find)(const stage::SceneObject&),
                     void (*start)(stage::Component&), void (*stop)(stage::Component&)) {
    bool placed = false;
    for (Slot& s : starts_)
        if (s.name == name) {
            assert(start && "a tap activity in the start chain needs StartActivity()");
            s.find = find;
            s.call = start;
            placed = true;
        }
    for (Slot& s : stops_)
        if (s.name == name) {
            assert(stop && "a tap activity in the stop chain needs StopActivity()");
            s.find = find;
            s.call = stop;
            placed = true;
        }
    return placed;
}

Started Table::startFirst(stage::SceneObject& obj) const {
    for (std::size_t i = 0; i < starts_.size(); ++i) {
        const Slot& s = starts_[i];
        if (!s.registered()) continue;
        if (stage::Component* c = s.find(obj)) {
            s.call(*c);
            // SingleAnimationScript at index 4 is remembered (4 < 5); ClockScript at index 5 is
            // started but not remembered.
            return {true, static_cast<int>(i) < kStartsThatRemember};
        }
    }
    return {};
}

bool Table::stopFirst(stage::SceneObject& obj) const {
    for (const Slot& s : stops_) {
        if (!s.registered()) continue;
        if (stage::Component* c = s.find(obj)) {
            s.call(*c);
            return true;
        }
    }
    return false;
}

// A function-local static: classes register from static initialisers in other files.
Table& program() {
    static Table t;
    return t;
}

const Table& current() { return overrideTable ? *overrideTable : program(); }

// Only the address is kept, so the table must outlive the scope; saving the previous pointer lets
// scopes nest.
ScopedTable::ScopedTable(const Table& t) : previous_(overrideTable) { overrideTable = &t; }
ScopedTable::~ScopedTable() { overrideTable = previous_; }

} // namespace TapActivities
