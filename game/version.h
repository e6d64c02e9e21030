#pragma once

namespace playhouse {
// The game's version, shown by `playhouse --version`.
const char* version();
}
