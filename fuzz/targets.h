#pragma once
#include <string_view>

// The fuzz targets: each takes one input file's bytes, runs it through the code that reads
// that kind of file, and then uses what was read. A fault is a crash, a sanitizer report or a
// failed check (which aborts, naming what went wrong). The libFuzzer entry points
// (fuzz/fuzz_main.cpp) and the regression test over fuzz/regressions/ call the same functions.
namespace playhouse::fuzz {

// A scene file: loaded as a scene (and as a prefab file), made live, three frames run.
void sceneFile(std::string_view input);
// A replay file: parsed, then run on the lounge for at most a few seconds of frames.
void replayFile(std::string_view input);
// A store file: opened, a key written (the file is rewritten), opened again: the same values.
void storeFile(std::string_view input);
// A settings file: read into the settings over the defaults.
void settingsFile(std::string_view input);
// An animation clip: parsed, sampled along its length, and played on an animator.
void animationClip(std::string_view input);
// A sound recipe: parsed and, when it is short enough, rendered.
void soundRecipe(std::string_view input);
// A project file: read, and the read settings looked up.
void projectFile(std::string_view input);

// A target by its name ("scene", "replay", "store", "settings", "clip", "recipe",
// "project"); null for an unknown name.
using Target = void (*)(std::string_view);
Target targetNamed(std::string_view name);

} // namespace playhouse::fuzz
