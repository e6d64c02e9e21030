/*
 * Supplies the game's version as a literal that callers never free.
 */
#include "game/version.h"

namespace playhouse {
const char* version() { return "0.1.0"; }
}
