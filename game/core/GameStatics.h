#pragma once
#include <cstddef>
#include <functional>
#include <tuple>
#include <utility>

// The game's process-wide state: the static fields of its classes (instances, locks, the
// shared record), which outlive scenes by design. Each class lists its static fields once,
// in its own .cpp, with PLAYHOUSE_STATICS(Class, Class::a, Class::b, ...): their values are
// taken there, at static initialisation, as their first values. resetGameStatics() gives
// every listed field its first value back, so that a test starts from the state of a new
// process. A new static field is reset everywhere by adding its name to its class's list.
namespace GameStatics {

// Registers a reset; returns true, for use in a static initialiser.
bool add(std::function<void()> reset);

namespace detail {
template <class Values, class Fields, std::size_t... I>
void restore(const Values& values, const Fields& fields, std::index_sequence<I...>) {
    ((*std::get<I>(fields) = std::get<I>(values)), ...);
}
} // namespace detail

// Takes the fields' values now as their first values and registers their reset.
template <class... T> bool keep(T&... fields) {
    return add([values = std::make_tuple(fields...), at = std::make_tuple(&fields...)] {
        detail::restore(values, at, std::index_sequence_for<T...>{});
    });
}

} // namespace GameStatics

// Gives every listed static field of the game its first value.
void resetGameStatics();

// Put in the class's .cpp file, next to STAGE_REGISTER. The header's initialisers come
// first in that file, so the values taken are the declared ones.
#define PLAYHOUSE_STATICS(Class, ...) \
    namespace { [[maybe_unused]] const bool playhouse_statics_##Class = ::GameStatics::keep(__VA_ARGS__); }
