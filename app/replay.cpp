/*
 * Checks a replay's JSON completely before any of it is played, then plays it step by step against
 * the engine. parse() stops at the first bad step, so run() can convert the values of a parsed
 * replay without testing their types again. Both find out what a step is through stepKind(). Steps
 * that need input, UI, a window or a picture go through the hooks, while the others act on the
 * runtime directly. Time passes in frames of one fixed length, and several kinds of step play
 * none.
 */
#include "app/replay.h"

#include <climits>
#include <cmath>
#include <fstream>

#include "engine/content/registry.h"
#include "engine/content/scene_loader.h"
#include "engine/runtime.h"

namespace playhouse {

using nlohmann::json;
using stage::ContentError;
using stage::Vec2;

namespace {

// The one list of step names. A new kind needs its entry here, its check in checkStep() and its
// branch in run().
const char* const kStepKinds[] = {"run", "frames", "seconds", "touch", "drag", "back", "click", "call",
                                  "network", "screenshot", "dump", "log", "timeScale", "resize", "focus", "scene"};

// Looks only at the step's own keys, so the "seconds" inside a drag's object does not make the
// drag a "seconds" step. Empty when no known kind is there.
std::string stepKind(const json& s) {
    for (const char* k : kStepKinds)
        if (s.contains(k)) return k;
    return "";
}

// Limits of a replay's numbers: a step longer than an hour, a frame longer than a second or
// a point a million units out is a typing error, and each would overflow a frame count or a
// float on the way.
constexpr double kMaxStepSeconds = 3600;
// At the smallest dt the longest step is 3600 / 0.0001 = 36 million frames, which still fits an
// int.
constexpr double kMinDt = 1e-4, kMaxDt = 1;
constexpr double kMaxTimeScale = 100;
constexpr double kMaxCoordinate = 1e6;

std::string checkPoint(const json& s) {
    // Equal answers mean that both keys are there or neither is. A value that is not an object has
    // neither, so it is refused here too.
    if (s.contains("screen") == s.contains("world")) return "give either \"screen\": [x, y] or \"world\": [x, y]";
    const json& p = s.contains("screen") ? s["screen"] : s["world"];
    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) return "a point is [x, y]";
    // The comparison is negated so that a NaN, which fails every ordering test, is refused as
    // well.
    for (const json& v : p)
        if (!(std::fabs(v.get<double>()) <= kMaxCoordinate)) return "a point's coordinates are from -1000000 to 1000000";
    return "";
}

// Accepts whole numbers that a later get<int>() can hold; 3.0 is a float in JSON and is refused.
// An unsigned value is read as unsigned, since a very large one would not fit the signed type.
bool isCount(const json& v) {
    if (!v.is_number_integer()) return false;
    if (v.is_number_unsigned()) return v.get<unsigned long long>() <= INT_MAX;
    return v.get<long long>() >= 0 && v.get<long long>() <= INT_MAX;
}
bool isDuration(const json& v) { return v.is_number() && v.get<double>() >= 0 && v.get<double>() <= kMaxStepSeconds; }

std::string checkStep(const json& s) {
    if (!s.is_object()) return "a step is an object";
    std::string kind = stepKind(s);
    if (kind.empty())
        return "unknown step (known: run, frames, seconds, touch, drag, back, click, call, network, screenshot, dump, "
               "log, timeScale, resize, focus, scene)";
    // A second kind in the same object would be silently dropped (or win over the first).
    for (const char* k : kStepKinds)
        if (k != kind && s.contains(k)) return "one step per object: '" + kind + "' and '" + k + "' are two steps";
    if (kind == "frames" && !isCount(s["frames"])) return "frames is a count";
    if (kind == "seconds" && !isDuration(s["seconds"])) return "seconds is a number from 0 to 3600";
    if (kind == "run") {
        const json& r = s["run"];
        // The size test refuses {"frames": 2, "seconds": 1}, so run() never has to choose between
        // two lengths.
        bool ok = r.is_object() && r.size() == 1 &&
                  ((r.contains("frames") && isCount(r["frames"])) || (r.contains("seconds") && isDuration(r["seconds"])));
        if (!ok) return "run is {\"frames\": n} or {\"seconds\": s} (s from 0 to 3600)";
    }
    if (kind == "touch") {
        const json& t = s["touch"];
        if (!t.is_string() || (t != "down" && t != "move" && t != "up")) return "touch is \"down\", \"move\" or \"up\"";
        return checkPoint(s);
    }
    if (kind == "drag") {
        const json& d = s["drag"];
        if (!d.is_object() || !d.contains("from") || !d.contains("to")) return "drag is {\"from\": point, \"to\": point, \"seconds\": s}";
        // Each end is checked by itself, so a drag may start at a world point and end at a screen
        // point.
        if (auto e = checkPoint(d["from"]); !e.empty()) return "from: " + e;
        if (auto e = checkPoint(d["to"]); !e.empty()) return "to: " + e;
        if (d.contains("seconds") && !isDuration(d["seconds"])) return "seconds is a number from 0 to 3600";
    }
    if (kind == "click" && !s["click"].is_string()) return "click is the path of a button's object";
    if (kind == "call" && (!s["call"].is_string() || !s.contains("operation") || !s["operation"].is_string()))
        return "call is {\"call\": \"object path\", \"operation\": \"Name\", \"arg\": optional}";
    if (kind == "network" && !s["network"].is_boolean()) return "network is true or false";
    if ((kind == "screenshot" || kind == "dump" || kind == "log") && !s[kind].is_string()) return kind + " is a text";
    if (kind == "timeScale" &&
        !(s["timeScale"].is_number() && s["timeScale"].get<double>() >= 0 && s["timeScale"].get<double>() <= kMaxTimeScale))
        return "timeScale is a number from 0 to 100";
    if (kind == "resize") {
        const json& r = s["resize"];
        // isCount() comes before get<int>() in the chain, so only numbers that fit an int are
        // converted and compared.
        if (!r.is_array() || r.size() != 2 || !isCount(r[0]) || !isCount(r[1]) || r[0].get<int>() < 1 ||
            r[1].get<int>() < 1 || r[0].get<int>() > 16384 || r[1].get<int>() > 16384)
            return "resize is [width, height] in pixels, each from 1 to 16384";
    }
    if (kind == "focus" && !s["focus"].is_boolean()) return "focus is true (gained) or false (lost)";
    if (kind == "scene" && (!s["scene"].is_string() || s["scene"].get<std::string>().empty()))
        return "scene is the name of a scene (or a .json file)";
    return "";
}

// Expects a point that checkPoint() has accepted. Screen points pass as they are; world points go
// through the hook at the moment of the call, and without the hook their numbers are used
// unchanged.
Vec2 pointOf(const json& s, const ReplayHooks& h) {
    const json& p = s.contains("screen") ? s["screen"] : s["world"];
    Vec2 v{p[0].get<float>(), p[1].get<float>()};
    if (s.contains("world")) return h.worldToScreen ? h.worldToScreen(v) : v;
    return v;
}

stage::SceneObject* findByPath(stage::Runtime& rt, const std::string& path) {
    std::vector<stage::SceneObject*> all;
    rt.scenes().collectAll(all);
    // Inactive objects are found too. When several share a path, the first one collected wins.
    for (auto* o : all)
        if (o->alive() && o->transform().path() == path) return o;
    return nullptr;
}

// Rounds to the nearest frame, because a division can fall just short: 0.3 / 0.1 gives
// 2.9999999999999996, which truncation would make 2 frames instead of 3. Less than half a frame
// gives 0.
int framesFor(double seconds, double dt) { return static_cast<int>(std::llround(seconds / dt)); }

} // namespace

std::optional<Replay> Replay::parse(const json& j, const std::string& file, std::optional<ContentError>& error) {
    if (!j.is_object() || !j.contains("steps") || !j["steps"].is_array()) {
        error = ContentError{file, "/steps", "a replay is {\"steps\": [...]}"};
        return std::nullopt;
    }
    Replay r;
    r.file = file;
    if (j.contains("dt")) {
        // The range test is negated for the same reason as in checkPoint(). Without a "dt" the
        // field stays empty, which leaves the frame length to the caller.
        if (!j["dt"].is_number() || !(j["dt"].get<double>() >= kMinDt && j["dt"].get<double>() <= kMaxDt)) {
            error = ContentError{file, "/dt", "dt is a number of seconds from 0.0001 to 1"};
            return std::nullopt;
        }
        r.dt = j["dt"].get<double>();
    }
    for (std::size_t i = 0; i < j["steps"].size(); ++i) {
        const json& s = j["steps"][i];
        if (auto e = checkStep(s); !e.empty()) {
            // The path counts from 0: a mistake in the third step is reported at /steps/2.
            error = ContentError{file, "/steps/" + std::to_string(i), e};
            return std::nullopt;
        }
        r.steps.push_back(s);
    }
    return r;
}

std::optional<Replay> Replay::load(const std::string& file, std::optional<ContentError>& error) {
    auto j = stage::readJsonFile(file, error);
    if (!j) return std::nullopt;
    return parse(*j, file, error);
}

// Frame lengths come from `frameSeconds` alone; the replay's own `dt` is not consulted here, so
// the caller has to pass it on.
std::optional<ContentError> Replay::run(stage::Runtime& rt, const ReplayHooks& h, double frameSeconds) const {
    // A quit ends the run as it ends the main loop: no frame after the one that asked.
    auto frames = [&](int n) {
        for (int i = 0; i < n && !rt.quitRequested; ++i) rt.frame(static_cast<float>(frameSeconds));
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const json& s = steps[i];
        std::string where = "/steps/" + std::to_string(i);
        auto fail = [&](const std::string& m) { return ContentError{file, where, m}; };
        std::string kind = stepKind(s);
        if (kind == "frames") frames(s["frames"].get<int>());
        else if (kind == "seconds") frames(framesFor(s["seconds"].get<double>(), frameSeconds));
        else if (kind == "run") {
            const json& r = s["run"];
            frames(r.contains("frames") ? r["frames"].get<int>() : framesFor(r["seconds"].get<double>(), frameSeconds));
        } else if (kind == "touch") {
            // This test stands for all three touch hooks, so they are to be set together.
            if (!h.touchDown) return fail("this run has no input");
            Vec2 p = pointOf(s, h);
            std::string t = s["touch"];
            if (t == "down") h.touchDown(p);
            else if (t == "move") h.touchMove(p);
            else h.touchUp(p);
            // One frame for each touch step lets the game see a press before the move or release
            // that follows.
            frames(1);
        } else if (kind == "drag") {
            if (!h.touchDown) return fail("this run has no input");
            const json& d = s["drag"];
            // Both ends are converted before the first frame, so a camera that moves during the
            // drag does not bend its path.
            Vec2 from = pointOf(d["from"], h), to = pointOf(d["to"], h);
            // At least one move, even for 0 seconds. The default 0.5 s at 0.02 s a frame gives 25
            // moves, and 27 frames with the press and the release.
            int n = std::max(1, framesFor(d.value("seconds", 0.5), frameSeconds));
            h.touchDown(from);
            frames(1);
            for (int k = 1; k <= n; ++k) {
                // Runs from 1/n to exactly 1, so the last move arrives at the end point one frame
                // before the release.
                float t = static_cast<float>(k) / n;
                h.touchMove(from + (to - from) * t);
                frames(1);
            }
            h.touchUp(to);
            frames(1);
        } else if (kind == "back") {
            if (!h.back) return fail("this run has no input");
            h.back();
            frames(1);
        } else if (kind == "click") {
            if (!h.click) return fail("this run has no UI");
            if (auto e = h.click(s["click"].get<std::string>()); !e.empty()) return fail(e);
            frames(1);
        } else if (kind == "call") {
            // A call before the first frame reaches a behaviour that has not started yet, whose
            // start would then overwrite what the call did: run the due starts first, as the
            // first frame would before any behaviour is called.
            rt.runStarts();
            std::string path = s["call"];
            stage::SceneObject* o = findByPath(rt, path);
            if (!o) return fail("no object at '" + path + "'");
            // A missing "arg" becomes a null pointer, whereas an explicit JSON null is passed on
            // as a value.
            const json* arg = s.contains("arg") ? &s["arg"] : nullptr;
            // A result of 0 is taken as an unknown operation. No frame is played after the call,
            // so a later step has to supply the frames that show its effect.
            if (stage::callOperationOnObject(*o, s["operation"].get<std::string>(), arg) == 0)
                return fail("'" + path + "' has no operation '" + s["operation"].get<std::string>() + "'");
        } else if (kind == "network") {
            // Without this hook the step is skipped and the replay goes on, unlike the input
            // steps, which fail.
            if (h.network) h.network(s["network"].get<bool>());
        } else if (kind == "timeScale") {
            // Changes the engine's clock but not the frame count: a "seconds" step plays as many
            // frames at scale 2 as at scale 1.
            rt.clock.timeScale = s["timeScale"].get<float>();
        } else if (kind == "resize") {
            if (!h.resize) return fail("this run has no screen to resize");
            h.resize({s["resize"][0].get<float>(), s["resize"][1].get<float>()});
            frames(1);
        } else if (kind == "focus") {
            if (!h.focus) return fail("this run has no window");
            h.focus(s["focus"].get<bool>());
            frames(1);
        } else if (kind == "scene") {
            // Loaded at the end of the next frame, as a scene change the game asks for.
            rt.scenes().requestLoad(s["scene"].get<std::string>());
            // Without this frame the next step would still act on the old scene.
            frames(1);
        } else if (kind == "log") {
            rt.log.write(s["log"].get<std::string>());
        } else if (kind == "screenshot") {
            if (!h.screenshot) return fail("this run draws nothing");
            if (auto e = h.screenshot(s["screenshot"].get<std::string>()); !e.empty()) return fail(e);
        } else if (kind == "dump") {
            // A run without this hook passes over the step, as with "network".
            if (h.dump)
                if (auto e = h.dump(s["dump"].get<std::string>()); !e.empty()) return fail(e);
        }
        // A quit is not an error: the remaining steps are dropped and the run returns no error.
        if (rt.quitRequested) break;
    }
    return std::nullopt;
}

} // namespace playhouse
