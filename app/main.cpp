/*
 * Exits with parseOptions' code when it yields no options, otherwise runGame's.
 */
#include "app/game_runner.h"
#include "app/options.h"

int main(int argc, char** argv) {
    int code = 0;
    auto options = playhouse::parseOptions(argc, argv, code);
    if (!options) return code;
    return playhouse::runGame(*options);
}
