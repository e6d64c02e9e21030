/*
 * Passes the arguments, minus the program name, to runSoundgen with standard streams.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tools/soundgen/cli.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return soundgen::runSoundgen(args, std::cout, std::cerr);
}
