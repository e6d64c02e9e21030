#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/anim_binding.h"
#include "engine/anim/animation_clip.h"
#include "engine/scene/component.h"

namespace stage {

// Plays animation clips on its object and the object's descendants. Its controller is the
// list of clips `clips`; each clip is a state named after the clip, and the first is the
// default state. The pose before any clip, captured when the animator is created (and, for
// a property first animated later, just before that), is the default pose Rebind returns to.
// Advanced by the Animation system in game time while enabled and active.
class Animator : public Component {
public:
    std::vector<std::shared_ptr<AnimationClip>> clips;
    float speed = 1;          // multiplies game time; 0 holds the pose (negative counts as 0)
    bool playOnEnable = true; // enter the default state when enabled and after Rebind

    // Plays the state (clip) named `stateName` from its start. An unknown name logs once
    // and leaves the current state playing.
    void Play(const std::string& stateName);
    // Returns every animated property to the default pose and resolves the curves' objects
    // again; then the default state starts if playOnEnable, else nothing plays.
    void Rebind();

    // The state playing or last played ("" before any).
    const std::string& currentState() const { return state_; }
    const AnimationClip* currentClip() const { return clip_.get(); }
    // A state is set and has not reached its end (a looping state never does).
    bool isPlaying() const;
    // Seconds into the current state (counting every pass of a loop).
    double time() const { return time_; }
    // time / length: 2.25 is a quarter into the third pass of a loop; a clip that plays
    // once stops at 1.
    double normalizedTime() const;
    bool hasState(std::string_view stateName) const;

    // Moves the current state on by `dt` game seconds × speed: writes the pose, then calls
    // the events passed (each once per pass, in time order, those at 0 and at the end too).
    void advance(float dt);

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

    template <class B> static void describe(B& b) {
        b.field("clips", &Animator::clips);
        b.field("speed", &Animator::speed);
        b.field("playOnEnable", &Animator::playOnEnable);
        b.op("Play", &Animator::Play);
        b.op("Rebind", &Animator::Rebind);
    }

private:
    struct ClipBindings {
        std::shared_ptr<const AnimationClip> clip;  // held, so that its address is never reused
        std::vector<CurveBinding> curves;
    };
    ClipBindings& bindingsFor(const std::shared_ptr<AnimationClip>& clip);
    void bindClip(ClipBindings& cb);
    void capture(const AnimationCurve& c, const CurveTarget& t);
    void start(std::shared_ptr<AnimationClip> clip);
    void applyPose(float clipTime);
    void fireEvents(double from, double to, bool includeFrom);
    void report(const std::string& line);
    float sampleTime(double t) const;

    std::shared_ptr<AnimationClip> clip_;
    std::string state_;
    double time_ = 0;
    bool fresh_ = false;            // no step taken since the state started
    std::uint64_t playSerial_ = 0;  // changes with every Play / Rebind
    std::deque<ClipBindings> bindings_;  // a deque: references stay valid as clips are bound
    std::vector<PoseValue> pose_;
};

} // namespace stage
