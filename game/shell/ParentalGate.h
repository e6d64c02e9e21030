#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/scene_object.h"

namespace stage {
class Button;
class Runtime;
class Text;
class UiImage;
} // namespace stage

// A grown-ups' check in front of the store links, so that a young child cannot leave the
// game for the store by tapping about. The panel asks first to hold one marked spot for
// kHoldSeconds without letting go (a ring fills while it is held); only then does it show
// a sequence of kCodeLength digits, written as words, to be typed on a keypad of digit
// buttons. A wrong digit starts over with a new sequence; after kTriesAllowed wrong ones
// the panel closes. A random tap cannot pass: the keypad takes nothing before the hold
// and the sequence is drawn fresh for each try. The child needs to read nothing: the cross
// closes the panel and play goes on. Time is real time, so the check also works while the
// game's time is stopped.
class ParentalGate : public stage::Behaviour {
public:
    // The gate of the current scene, set on creation; none once its object is gone.
    static inline stage::Ref<ParentalGate> instance;

    static constexpr float kHoldSeconds = 3;
    static constexpr int kCodeLength = 4;
    static constexpr int kTriesAllowed = 3;

    // Scene-supplied: the panel shown while asking, the spot to hold, the ring image whose
    // fill shows the hold, the label of the digit words, the keypad (hidden until the hold
    // is done) and one mark per typed digit (shown as digits are typed).
    stage::Ref<stage::SceneObject> panel;
    stage::Ref<stage::Button> holdSpot;
    stage::Ref<stage::UiImage> holdRing;
    stage::Ref<stage::Text> codeText;
    stage::Ref<stage::SceneObject> keypad;
    std::vector<stage::Ref<stage::SceneObject>> typedMarks;

    // Runs `open` now when the run's "parental_gate" setting is off; otherwise asks the
    // scene's gate and runs `open` once the grown-up has passed it, or `refused` when the
    // panel is closed or failed. Without a gate in the scene the link stays closed (one
    // log line) and `refused` runs.
    static void Guard(stage::Runtime& rt, std::function<void()> open, std::function<void()> refused = {});

    // Opens the panel at the hold step. A second call while it is open is refused.
    void Ask(std::function<void()> onPass, std::function<void()> onRefuse = {});
    // Keypad buttons: one typed digit (0 to 9). Ignored until the hold is done.
    void Digit(int digit);
    // The cross: closes the panel; the link stays closed.
    void Cancel();

    bool isOpen() const { return step_ != Step::Closed; }
    bool waitingForDigits() const { return step_ == Step::Type; }
    // The digits to type now (empty before the hold is done), for tests.
    const std::string& expectedDigits() const { return code_; }
    // "seven two five one": how the label writes a sequence of digits.
    static std::string DigitWords(const std::string& digits);

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

    template <class B> static void describe(B& b);

private:
    enum class Step { Closed, Hold, Type };
    void startHold();
    void showTyped();
    void close(bool passed);

    Step step_ = Step::Closed;
    float held_ = 0;
    std::string code_;
    std::string typed_;
    int wrongTries_ = 0;
    bool escapeBefore_ = false;
    std::function<void()> onPass_;
    std::function<void()> onRefuse_;
};
