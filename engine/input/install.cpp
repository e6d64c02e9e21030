/*
 * Creates the Input system in the given run and returns it.
 */
#include "engine/input/install.h"

namespace stage {

Input& installInput(Runtime& rt) { return rt.addSystem<Input>(rt); }

} // namespace stage
