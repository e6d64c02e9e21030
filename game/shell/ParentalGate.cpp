/*
 * Puts a hold and a typed code between a request and its action. Guard decides whether to ask at
 * all and passes both callbacks to Ask; from there step_ goes from Closed to Hold to Type, driven
 * by onUpdate during the hold and by Digit during the typing. A wrong digit leads back to Hold,
 * and each way out goes through close, which runs one of the two callbacks.
 */
#include "game/shell/ParentalGate.h"

#include "engine/content/describe.h"
#include "game/core/GameStatics.h"
#include "engine/device/install.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/GameManager.h"

namespace {
// Indexed by the digit's value, so the order must stay zero to nine.
constexpr const char* kDigitWords[] = {"zero", "one", "two", "three", "four",
                                       "five", "six", "seven", "eight", "nine"};
} // namespace

void ParentalGate::Guard(stage::Runtime& rt, std::function<void()> open, std::function<void()> refused) {
    auto* services = rt.system<stage::DeviceServices>();
    // Missing device services count as gate on, so the check is skipped only when the setting is
    // known to be off.
    const bool gateOn = !services || services->config.parentalGate;
    if (!gateOn) {
        if (open) open();
        return;
    }
    ParentalGate* gate = instance.get();
    if (!gate || !gate->object().activeInHierarchy()) {
        rt.log.write("ParentalGate: no gate in this scene, the store link stays closed");
        if (refused) refused();
        return;
    }
    gate->Ask(std::move(open), std::move(refused));
}

// Characters other than digits are skipped and words are set two spaces apart: "72" gives "seven
// two".
std::string ParentalGate::DigitWords(const std::string& digits) {
    std::string out;
    for (char d : digits) {
        if (d < '0' || d > '9') continue;
        if (!out.empty()) out += "  ";
        out += kDigitWords[d - '0'];
    }
    return out;
}

void ParentalGate::onCreate() { instance = this; }

void ParentalGate::onStart() {
    // Ask may have opened the panel before this start; hiding it then would leave the gate open
    // with nothing to see.
    if (step_ == Step::Closed)
        if (auto* p = panel.get()) p->setActive(false);
}

void ParentalGate::onDestroy() {
    // A newer gate may already have taken over instance, and its handle must survive the end of
    // this one.
    if (instance.get() == this) instance.reset();
}

void ParentalGate::Ask(std::function<void()> onPass, std::function<void()> onRefuse) {
    // The check already running keeps its callbacks; just the new request is refused.
    if (isOpen()) {
        if (onRefuse) onRefuse();
        return;
    }
    onPass_ = std::move(onPass);
    onRefuse_ = std::move(onRefuse);
    // Reset here and not in startHold, which also runs after a wrong digit and would make the
    // tries endless.
    wrongTries_ = 0;
    // The back key must not open the exit popup over the panel.
    escapeBefore_ = GameManager::stopEscacpe;
    GameManager::stopEscacpe = false;
    if (auto* p = panel.get()) p->setActive(true);
    startHold();
}

void ParentalGate::startHold() {
    step_ = Step::Hold;
    held_ = 0;
    typed_.clear();
    code_.clear();
    if (auto* ring = holdRing.get()) ring->setFillAmount(0);
    if (auto* label = codeText.get()) label->text.clear();
    if (auto* pad = keypad.get()) pad->setActive(false);
    showTyped();
}

void ParentalGate::onUpdate() {
    if (step_ != Step::Hold) return;
    stage::Button* spot = holdSpot.get();
    // Letting go starts the hold over: a child's short taps never add up.
    if (!spot || !spot->isPressed()) {
        held_ = 0;
    } else {
        held_ += runtime().clock.unscaledDeltaTime;
    }
    if (auto* ring = holdRing.get()) ring->setFillAmount(held_ / kHoldSeconds);
    if (held_ < kHoldSeconds) return;

    step_ = Step::Type;
    stage::Random& random = runtime().random;
    // Appends to code_, which startHold has emptied; draws of 7, 2, 5 and 1 make "7251".
    for (int i = 0; i < kCodeLength; ++i) code_ += static_cast<char>('0' + random.range(0, 10));
    if (auto* label = codeText.get()) label->text = DigitWords(code_);
    if (auto* pad = keypad.get()) pad->setActive(true);
}

void ParentalGate::Digit(int digit) {
    if (step_ != Step::Type || digit < 0 || digit > 9) return;
    const char typed = static_cast<char>('0' + digit);
    // typed_ is shorter than code_ throughout this step, because a full code closes the gate at
    // once. With code "7251" and "72" typed, the next digit must be 5. The first and second wrong
    // digits restart the hold, the third closes the gate as refused.
    if (typed != code_[typed_.size()]) {
        if (++wrongTries_ >= kTriesAllowed) return close(false);
        return startHold();
    }
    typed_ += typed;
    showTyped();
    if (typed_.size() == code_.size()) close(true);
}

void ParentalGate::Cancel() {
    if (isOpen()) close(false);
}

void ParentalGate::showTyped() {
    for (std::size_t i = 0; i < typedMarks.size(); ++i)
        if (auto* mark = typedMarks[i].get()) mark->setActive(i < typed_.size());
}

void ParentalGate::close(bool passed) {
    step_ = Step::Closed;
    code_.clear();
    typed_.clear();
    held_ = 0;
    GameManager::stopEscacpe = escapeBefore_;
    if (auto* p = panel.get()) p->setActive(false);
    // The callback is moved out and called last, when the gate is closed and both members are
    // empty, so it may itself call Ask without its new callbacks being wiped.
    auto action = std::move(passed ? onPass_ : onRefuse_);
    onPass_ = nullptr;
    onRefuse_ = nullptr;
    if (action) action();
}

template <class B> void ParentalGate::describe(B& b) {
    b.field("panel", &ParentalGate::panel);
    b.field("holdSpot", &ParentalGate::holdSpot);
    b.field("holdRing", &ParentalGate::holdRing);
    b.field("codeText", &ParentalGate::codeText);
    b.field("keypad", &ParentalGate::keypad);
    b.field("typedMarks", &ParentalGate::typedMarks);
    b.op("Digit", &ParentalGate::Digit);
    b.op("Cancel", &ParentalGate::Cancel);
}

STAGE_REGISTER(ParentalGate)
PLAYHOUSE_STATICS(ParentalGate, ParentalGate::instance)
