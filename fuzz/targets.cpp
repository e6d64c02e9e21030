/*
 * Maps a name to its target function by exact, case-sensitive comparison; the result must be
 * tested for null before it is called.
 */
#include "fuzz/targets.h"

namespace playhouse::fuzz {

Target targetNamed(std::string_view name) {
    if (name == "scene") return sceneFile;
    if (name == "replay") return replayFile;
    if (name == "store") return storeFile;
    if (name == "settings") return settingsFile;
    if (name == "clip") return animationClip;
    if (name == "recipe") return soundRecipe;
    if (name == "project") return projectFile;
    return nullptr;
}

} // namespace playhouse::fuzz
