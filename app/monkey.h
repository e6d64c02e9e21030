#pragma once
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/play_invariants.h"
#include "app/play_targets.h"
#include "app/replay.h"
#include "app/replay_journal.h"
#include "engine/scene/math.h"
#include "engine/scene/random.h"

namespace stage { class Runtime; }

namespace playhouse {

// What a monkey run plays.
struct MonkeyOptions {
    std::uint64_t seed = 1;        // the monkey's choices (the game's own random source is seeded apart)
    std::uint64_t frames = 20000;  // frames of play in each scene played
    std::uint64_t firstSceneFrames = 0;  // frames in the first scene; 0: `frames`
    double dt = 1.0 / 60.0;        // seconds per frame
    // The scenes played in turn; the run starts in the first (already loaded by the caller).
    std::vector<std::string> scenes;
    // Steps so far are written here as play goes; empty: none.
    std::string replayFile;
    // How to play the replay back, written into its comment.
    std::string replayCommand;
    // A sample of memory, objects, log, files and the active scene every simulated minute, as
    // CSV; empty: none. Each is taken in the scene being played, loaded afresh at the run's
    // own screen size and settled for two seconds.
    std::string samplesFile;
    // Scenes the project lists without a scene file: a failed load of one is expected.
    std::vector<std::string> unbuiltScenes;
    // Whether the monkey presses the back key (which opens the exit prompt, whose yes ends the
    // app). A soak measures one process for hours and plays without it.
    bool backKey = true;
    // Whether a press may land on the exit prompt's yes (which ends the app). When not, the
    // monkey answers the prompt no instead: the press, and the finger's moves and release
    // after it, go to the prompt's no button. A soak plays one process for hours.
    bool confirmExit = true;
    // The scenes a jump may go to.
    std::vector<std::string> jumpScenes;
    // Chance per gesture of a jump to a random scene of jumpScenes.
    double sceneJumpChance = 0.002;
    // Game-made scene changes are followed; after this many frames elsewhere the monkey goes
    // back to the scene it is playing.
    std::uint64_t framesAwayAllowed = 1800;
};

// Random play from a seed: touches, taps, drags between random points and between the places
// where things really are, quick double grabs, the back key, network switches, time-scale
// changes, window size changes, focus losses, scene jumps. Every step is a replay step
// (docs/replay-format.md) played through the replay runner, so the same code paths run as
// in any replay, and written to the replay file before it is played. After every gesture the
// play invariants are checked; the first broken one ends the run.
class Monkey {
public:
    Monkey(stage::Runtime& rt, ReplayHooks hooks, MonkeyOptions options);

    struct Result {
        bool ok = true;
        std::string scene;        // where it failed
        std::uint64_t step = 0;   // index of the step after which it failed
        std::uint64_t frame = 0;
        std::string message;      // the broken invariant, or a step that could not be played
        bool quit = false;        // the game asked to quit (the child left it): play ended there
        // After a quit: the scene being played (an index into the options' scenes) and its
        // frames still to play.
        std::size_t sceneIndex = 0;
        std::uint64_t framesLeft = 0;
    };
    // Plays every scene of the options for its frames. Writes the replay and the samples as
    // it goes.
    Result run();

    // Figures for the summary line.
    std::uint64_t gestures() const { return gestures_; }
    std::uint64_t steps() const { return stepIndex_; }
    const PlayInvariants& invariants() const { return invariants_; }
    // Presses on the exit prompt's yes that went to its no (without confirmExit).
    std::uint64_t exitsDeclined() const { return exitsDeclined_; }

private:
    using Json = nlohmann::json;

    // One replay step: written to the journal, then played. False when it could not be played.
    bool play(Json step);
    bool frames(int n);
    bool touch(const char* phase, stage::Vec2 px);
    // Gestures; each returns false when a step could not be played.
    bool gesture();
    bool tap(stage::Vec2 at, int holdFrames);
    bool drag(stage::Vec2 from, stage::Vec2 to, int moves, bool lift = true);
    bool doubleGrab();
    bool mash();
    bool focusLoss();
    bool resize();
    bool timeScale();
    bool idle();
    bool jumpTo(const std::string& scene);
    bool stayInScene(const std::string& scene);
    // Where a press at `point` (pixels) goes instead when it would land on the exit prompt's
    // yes: the centre of the prompt's no; nothing for any other point.
    std::optional<stage::Vec2> noInsteadOfYes(stage::Vec2 point);

    // Random picks.
    stage::Vec2 anyPoint();
    stage::Vec2 pick(const std::vector<stage::Vec2>& from);
    stage::Vec2 jitter(stage::Vec2 p, float pixels);
    stage::Vec2 somewhereToGrab();
    stage::Vec2 somewhereToDrop();
    int chance(int lo, int hi) { return random_.range(lo, hi + 1); }
    bool oneIn(int n) { return random_.range(0, n) == 0; }

    // After each gesture: the invariants, then the sample when one is due. False when an
    // invariant broke or a step could not be played.
    bool checkpoint(bool idle);
    bool sample();

    stage::Runtime& rt_;
    ReplayHooks hooks_;
    MonkeyOptions options_;
    stage::Random random_;
    PlayInvariants invariants_;
    ReplayJournal journal_;
    Replay one_;
    PlayTargets targets_;
    Result result_;
    std::uint64_t stepIndex_ = 0;
    std::uint64_t gestures_ = 0;
    stage::Vec2 finger_{0, 0};
    bool fingerDown_ = false;
    bool answeringNo_ = false;       // the finger down went to the exit prompt's no
    stage::Vec2 noAt_{0, 0};
    std::uint64_t exitsDeclined_ = 0;
    double lastUpTime_ = 0;          // game seconds at the last release
    // The scene manager's install count at the last checkpoint, and the game seconds when it
    // was first seen changed: a scene's own opening moves (the character bar's closing at the
    // start) hold the camera lock for their first 0.8 s, finger or not.
    std::uint64_t installsSeen_ = 0;
    double sceneSeenAt_ = 0;
    std::uint64_t awaySince_ = 0;    // frame at which play left the scene it is playing; 0: in it
    bool networkOn_ = true;
    float screenScale_ = 1;          // the run's screen height over 1080
    stage::Vec2 startScreen_{0, 0};  // the run's screen size at the start, pixels
    std::string playing_;            // the scene being played
    double nextSampleSeconds_ = 0;
    std::FILE* samples_ = nullptr;
};

} // namespace playhouse
