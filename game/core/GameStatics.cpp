#include "game/core/GameStatics.h"

#include <vector>

namespace GameStatics {
namespace {
// A function-local static: classes register from static initialisers in other files.
std::vector<std::function<void()>>& resets() {
    static std::vector<std::function<void()>> list;
    return list;
}
} // namespace

bool add(std::function<void()> reset) {
    resets().push_back(std::move(reset));
    return true;
}
} // namespace GameStatics

void resetGameStatics() {
    for (const auto& reset : GameStatics::resets()) reset();
}
