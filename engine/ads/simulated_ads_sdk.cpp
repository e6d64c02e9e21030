/*
 * Plays the part of an ad network in memory. Calls record themselves and change state at once,
 * while their outcomes are queued through after() and raised from frame(). Each frame sets the
 * clock, turns pointers into taps, closes a rewarded ad that has played out and then fires the
 * queued events that are due; taps and closings raise their events directly in that frame. One
 * view_ holds whichever full-screen ad or debugger is open, so two can't overlap. Records name
 * units by role, never by identifier.
 */
#include "engine/ads/simulated_ads_sdk.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/device/log.h"
#include "engine/ui/painter.h"

namespace stage {

// The returned literals live for the whole run, so queued events can hold the bare pointer.
const char* adFormatName(AdFormat f) {
    switch (f) {
        case AdFormat::Banner: return "banner";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
    }
    return "?";
}

namespace {
const char* positionName(BannerPosition p) { return p == BannerPosition::TopCenter ? "top-center" : "bottom-center"; }
std::string codeText(AdErrorCode c) { return std::to_string(static_cast<int>(c)); }
} // namespace

// random_ takes its seed from config_, since the parameter has been moved from by then; config_
// must therefore be declared before random_.
SimulatedAdsSdk::SimulatedAdsSdk(AdsConfig config, Log& log)
    : config_(std::move(config)), log_(log), random_(config_.seed) {}

// --- bookkeeping -------------------------------------------------------------------------

std::string SimulatedAdsSdk::role(std::string_view id) const {
    // Keeps an empty id from matching a unit that was left unset. If two roles share an
    // identifier, the first match below wins.
    if (!id.empty()) {
        if (id == config_.bannerUnit.reveal()) return "banner";
        if (id == config_.interstitialUnit.reveal()) return "interstitial";
        if (id == config_.rewardedUnit.reveal()) return "rewarded";
    }
    return "unconfigured unit";
}

// Network and revenue keep their defaults, so a revenuePaid event reports a revenue of 0.
AdInfo SimulatedAdsSdk::info(AdFormat format, std::string_view id) const {
    AdInfo i;
    i.format = format;
    i.unit = role(id);
    return i;
}

// Creates the unit on first use. The format is part of the key, so one id used for both
// full-screen formats gives two independent units.
SimulatedAdsSdk::Unit& SimulatedAdsSdk::unit(AdFormat format, std::string_view id) {
    for (auto& u : units_)
        if (u.format == format && u.id == id) return u;
    units_.push_back({format, std::string(id)});
    return units_.back();
}

// Looks up without creating, so asking about a unit never adds it.
const SimulatedAdsSdk::Unit* SimulatedAdsSdk::findUnit(AdFormat format, std::string_view id) const {
    for (auto& u : units_)
        if (u.format == format && u.id == id) return &u;
    return nullptr;
}

// The delay counts from the last frame's time, not from the moment of the call: with now_ at 10.0,
// a delay of 1.0 is due at 11.0. A negative delay counts as 0, and seq_ keeps events with equal
// due times in call order.
void SimulatedAdsSdk::after(double seconds, std::function<void()> fn) {
    pending_.push_back({now_ + std::max(0.0, seconds), seq_++, std::move(fn)});
}

void SimulatedAdsSdk::request(std::string kind, std::string unit) {
    Request r;
    r.kind = std::move(kind);
    r.unit = std::move(unit);
    // Directed at children, no device identifier: there is no other kind of request.
    r.childDirected = true;
    r.deviceId = "none";
    record("request " + r.kind + (r.unit.empty() ? "" : " unit=" + r.unit) + " childDirected=true deviceId=none");
    requests_.push_back(std::move(r));
}

// Decides a load when its latency is over, not when it starts, so the network and initialisation
// state at that later moment count.
bool SimulatedAdsSdk::loadFails(AdError& error) {
    if (!initialized_) {
        error = {AdErrorCode::NotInitialized, "the SDK is not initialised"};
        return true;
    }
    if (config_.networkReachable && !config_.networkReachable()) {
        error = {AdErrorCode::NoNetwork, "the internet is not reachable"};
        return true;
    }
    // Only loads that pass both checks above use up an outcome, and all formats share the
    // sequence. With fillSequence {false, true}, an offline load takes nothing, the next online
    // one gets no fill and the one after it fills.
    const std::size_t n = loadsDecided_++;
    const bool filled = n < config_.fillSequence.size() ? config_.fillSequence[n] : random_.value() < config_.fill;
    if (filled) return false;
    error = {AdErrorCode::NoFill, "no fill"};
    return true;
}

// --- initialisation ----------------------------------------------------------------------

void SimulatedAdsSdk::initialize(const SecretString& sdkKey, std::string_view userId,
                                 std::function<void(const SdkConfiguration&)> done) {
    keySet_ = !sdkKey.empty();
    record(std::string("call initialize(sdkKey: ") + (keySet_ ? "set" : "missing") +
           ", userId: " + (userId.empty() ? "missing" : "set") + ")");
    // A missing key is only logged; initialisation still goes ahead.
    if (!keySet_) log_.write("ads: initialize called without an SDK key");
    // Stored before the check below, so a call made during a running initialisation also gets its
    // callback.
    if (done) initCallbacks_.push_back(std::move(done));
    if (initializing_) return;  // one completion answers every call made while it runs
    initializing_ = true;
    request("initialize", "");
    // A repeated initialisation has no delay but still goes through the queue, so its event comes
    // from frame().
    after(initialized_ ? 0.0 : config_.initDelay, [this] {
        // Both flags change before the event is raised, so listeners can already load ads or call
        // initialize again.
        initializing_ = false;
        initialized_ = true;
        record("event initialized");
        SdkConfiguration c;
        onInitialized.raise(c);
        // The list is taken out before the loop because a callback may call initialize and add to
        // it; such a new callback waits for the next completion.
        auto callbacks = std::move(initCallbacks_);
        initCallbacks_.clear();
        for (auto& cb : callbacks) cb(c);
    });
}

void SimulatedAdsSdk::showMediationDebugger() {
    record("call showMediationDebugger()");
    // An open view wins: the call is recorded but nothing else happens.
    if (view_.kind != View::None) return;
    view_ = {};
    view_.kind = View::Debugger;
    view_.shownAt = now_;
    view_.displayed = true;
    view_.displayedAt = now_;
    // The pressed flags stay set, so lifting the finger that opened the panel makes no tap in it.
    for (auto& t : tracks_) t.valid = false;
}

// --- banner ------------------------------------------------------------------------------

void SimulatedAdsSdk::createBanner(std::string_view unitId, BannerPosition position) {
    record("call createBanner(" + role(unitId) + ", " + positionName(position) + ")");
    // Visibility carries over when a banner is replaced, while its load starts again. A first
    // banner stays hidden until showBanner.
    const bool wasVisible = banner_.created && banner_.visible;
    banner_ = {};
    banner_.created = true;
    banner_.visible = wasVisible;
    banner_.id = std::string(unitId);
    banner_.position = position;
    startBannerLoad();
}

void SimulatedAdsSdk::startBannerLoad() {
    // Each retry comes through here too and counts as a request of its own.
    request("banner", role(banner_.id));
    const std::string id = banner_.id;
    after(config_.loadLatency, [this, id] {
        // Drops the result if a banner with another id has taken over in the meantime.
        if (!banner_.created || banner_.id != id) return;
        AdError e;
        if (loadFails(e)) {
            record("event banner loadFailed " + codeText(e.code));
            bannerEvents.loadFailed.raise(e);
            // Every kind of failure leads to a retry. With the default times, a load started at 0
            // fails at 1, is requested again at 6 and is decided at 7.
            after(config_.bannerRetryDelay, [this, id] {
                if (banner_.created && banner_.id == id && !banner_.loaded) startBannerLoad();
            });
            return;
        }
        banner_.loaded = true;
        record("event banner loaded");
        bannerEvents.loaded.raise(info(AdFormat::Banner, id));
    });
}

void SimulatedAdsSdk::showBanner(std::string_view unitId) {
    record("call showBanner(" + role(unitId) + ")");
    // Works before the load has finished too, as only the flag changes. An id other than the
    // current banner's has no effect.
    if (banner_.created && banner_.id == unitId) banner_.visible = true;
}

void SimulatedAdsSdk::hideBanner(std::string_view unitId) {
    record("call hideBanner(" + role(unitId) + ")");
    if (banner_.created && banner_.id == unitId) banner_.visible = false;
}

// --- interstitial and rewarded -----------------------------------------------------------

void SimulatedAdsSdk::load(AdFormat format, std::string_view unitId) {
    const char* name = adFormatName(format);
    record(std::string("call load") + (format == AdFormat::Rewarded ? "Rewarded(" : "Interstitial(") + role(unitId) + ")");
    Unit& u = unit(format, unitId);
    // A unit loads one ad at a time and keeps a loaded one until it is shown.
    if (u.state != UnitState::Idle) return;
    // From here the unit goes to Ready, or back to Idle if the load fails. Calls made while it is
    // Loading or Ready are recorded but lead to no request and no event.
    u.state = UnitState::Loading;
    request(name, role(unitId));
    // The event fires after this call has returned, when the caller's string may be gone, so it
    // needs its own copy.
    const std::string id(unitId);
    after(config_.loadLatency, [this, format, id, name] {
        Unit& loading = unit(format, id);
        if (loading.state != UnitState::Loading) return;
        AdError e;
        if (loadFails(e)) {
            // Set before the event is raised, so a loadFailed listener can call load again at
            // once. Unlike a banner, these formats don't retry by themselves.
            loading.state = UnitState::Idle;
            record(std::string("event ") + name + " loadFailed " + codeText(e.code));
            eventsOf(format).loadFailed.raise(e);
            return;
        }
        loading.state = UnitState::Ready;
        record(std::string("event ") + name + " loaded");
        eventsOf(format).loaded.raise(info(format, id));
    });
}

// A unit that was never loaded is simply not ready.
bool SimulatedAdsSdk::isReady(AdFormat format, std::string_view unitId) const {
    const Unit* u = findUnit(format, unitId);
    return u && u->state == UnitState::Ready;
}

void SimulatedAdsSdk::show(AdFormat format, std::string_view unitId) {
    const char* name = adFormatName(format);
    record(std::string("call show") + (format == AdFormat::Rewarded ? "Rewarded(" : "Interstitial(") + role(unitId) + ")");
    AdError e;
    // Tested first, so a loaded ad refused because of an open view stays Ready for a later show().
    if (view_.kind != View::None) e = {AdErrorCode::FullScreenAdShowing, "another full-screen ad is showing"};
    else if (!isReady(format, unitId)) e = {AdErrorCode::NotReady, "no ad is loaded"};
    // Unspecified, the default code, stands for no error here.
    if (e.code != AdErrorCode::Unspecified) {
        // Queued even though the outcome is known, so that displayFailed is raised in frame() and
        // not inside the caller's show().
        after(0, [this, format, e, name] {
            record(std::string("event ") + name + " displayFailed " + codeText(e.code));
            eventsOf(format).displayFailed.raise(e);
        });
        return;
    }
    // Happening at the start of the show, this lets the game load the unit's next ad while this
    // one is on screen.
    unit(format, unitId).state = UnitState::Idle;  // a shown ad is used up
    view_ = {};
    view_.kind = format == AdFormat::Rewarded ? View::Rewarded : View::Interstitial;
    view_.unitId = std::string(unitId);
    view_.shownAt = now_;
    // A finger already down when the ad opens must lift before it can press the ad.
    for (auto& t : tracks_) t.valid = false;
    const std::string id(unitId);
    after(config_.showLatency, [this, format, id, name] {
        // The view may have been closed or already displayed by the time this fires.
        if (view_.unitId != id || view_.displayed) return;
        view_.displayed = true;
        view_.displayedAt = now_;
        record(std::string("event ") + name + " displayed");
        eventsOf(format).displayed.raise(info(format, id));
        record(std::string("event ") + name + " revenuePaid");
        eventsOf(format).revenuePaid.raise(info(format, id));
    });
}

// Drawing and tap handling both ask this, so a button that isn't drawn can't be pressed. With a
// delay of 2, an ad displayed at 12.0 can be closed from 14.0 on; the debugger ignores the delay.
bool SimulatedAdsSdk::closeButtonVisible() const {
    if (view_.kind == View::None || !view_.displayed) return false;
    return view_.kind == View::Debugger || now_ >= view_.displayedAt + config_.closeButtonDelay;
}

void SimulatedAdsSdk::closeView() {
    // The view is cleared before any event goes out, so a listener of hidden can show the next ad
    // without getting FullScreenAdShowing.
    const ActiveView v = view_;
    view_ = {};
    if (v.kind == View::Debugger) {
        record("event debugger closed");
        return;
    }
    const AdFormat format = v.kind == View::Rewarded ? AdFormat::Rewarded : AdFormat::Interstitial;
    const char* name = adFormatName(format);
    const AdInfo i = info(format, v.unitId);
    if (format == AdFormat::Rewarded) {
        AdReward r;
        record("event rewarded rewardReceived " + r.label + " " + std::to_string(r.amount));
        rewardedEvents.rewardReceived.raise(r, i);
    }
    record(std::string("event ") + name + " hidden");
    eventsOf(format).hidden.raise(i);
}

// --- frames ------------------------------------------------------------------------------

void SimulatedAdsSdk::tap(Vec2 from, Vec2 to) {
    // This uses the size from the last frame(), while draw() uses the one it is given; the two
    // must agree for taps to match what is seen.
    const AdViewLayout l = layout(screen_);
    if (view_.kind != View::None) {
        // Until the ad is displayed, taps on it are swallowed and don't reach the banner.
        if (!view_.displayed) return;
        // Press and release must both be on the button. Otherwise, in an ad, the tap counts as a
        // click on the ad itself.
        if (closeButtonVisible() && l.closeButton.contains(from) && l.closeButton.contains(to)) {
            closeView();
            return;
        }
        if (view_.kind == View::Debugger) return;
        const AdFormat format = view_.kind == View::Rewarded ? AdFormat::Rewarded : AdFormat::Interstitial;
        record(std::string("event ") + adFormatName(format) + " clicked");
        eventsOf(format).clicked.raise(info(format, view_.unitId));
        return;
    }
    if (bannerVisible() && l.banner.contains(from) && l.banner.contains(to)) {
        record("event banner clicked");
        bannerEvents.clicked.raise(info(AdFormat::Banner, banner_.id));
    }
}

// Follows each finger across frames by its id and makes a tap out of a press followed by a
// release. The press position is kept, so tap() can judge both ends of the movement.
void SimulatedAdsSdk::handlePointers(const std::vector<PointerState>& pointers) {
    for (auto& t : tracks_) t.seen = false;
    for (const PointerState& p : pointers) {
        Track* t = nullptr;
        for (auto& x : tracks_)
            if (x.fingerId == p.fingerId) { t = &x; break; }
        if (!t) {
            tracks_.emplace_back();
            t = &tracks_.back();
            t->fingerId = p.fingerId;
        }
        t->seen = true;
        if (p.pressed && !t->pressed) {
            t->valid = true;
            t->pressAt = p.position;
        } else if (!p.pressed && t->pressed && t->valid) {
            // The track is finished before tap() runs, because the events it raises may open a
            // view, which changes the tracks.
            t->valid = false;
            t->pressed = false;
            tap(t->pressAt, p.position);
            continue;
        }
        t->pressed = p.pressed;
    }
    // A pointer that vanished (a cancelled touch) taps nothing.
    for (auto& t : tracks_)
        if (!t.seen) t.pressed = t.valid = false;
}

void SimulatedAdsSdk::frame(const AdsFrame& f) {
    // Set first, since taps, deadlines and newly queued events below all measure from it.
    now_ = f.now;
    screen_ = f.screen;
    if (f.pointers) handlePointers(*f.pointers);

    // An ad displayed at 12.0 with a duration of 5 closes in the first frame at or after 17.0. If
    // a tap has just closed it, the view is already empty and no second reward is raised.
    if (view_.kind == View::Rewarded && view_.displayed && now_ >= view_.displayedAt + config_.rewardedDuration)
        closeView();

    // Events due now, in the order they were scheduled at equal times. Events that these
    // raise (a reload after a failure) wait for a later frame even with zero latency.
    std::sort(pending_.begin(), pending_.end(),
              [](const Pending& a, const Pending& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    firing_.clear();
    std::size_t n = 0;
    while (n < pending_.size() && pending_[n].due <= now_) ++n;
    // Due events leave the queue before they run because they may call after(), which adds to
    // pending_. With dues of 3.0, 3.0 and 3.4 at time 3.2, the first two run and the third stays.
    std::move(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n), std::back_inserter(firing_));
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
    for (auto& p : firing_) p.fire();
    firing_.clear();
}

void SimulatedAdsSdk::draw(UiPainter& painter, Vec2 screen) {
    const AdViewLayout l = layout(screen);
    // Drawn first, so a full-screen view covers it.
    if (bannerVisible()) drawBannerView(painter, l);
    switch (view_.kind) {
        case View::None: break;
        case View::Interstitial: drawInterstitialView(painter, l, closeButtonVisible()); break;
        case View::Rewarded: {
            // Before the ad is displayed, the bar is empty and the countdown shows the full time.
            // After 1.2 of 5 seconds the part played is 0.24 and the count is 3.8 rounded up, 4.
            const double played = view_.displayed ? now_ - view_.displayedAt : 0;
            // Avoids a division by zero when the duration is set to 0.
            const double d = std::max(1e-6, config_.rewardedDuration);
            drawRewardedView(painter, l, static_cast<float>(played / d),
                             static_cast<int>(std::ceil(config_.rewardedDuration - played)), closeButtonVisible());
            break;
        }
        case View::Debugger: {
            // Says whether an identifier is set but never prints it. An interstitial or rewarded
            // unit shows a state only once it has been used.
            auto line = [this](const char* name, const SecretString& id, AdFormat format) {
                panelText_ += name;
                panelText_ += id.empty() ? ": not configured" : ": configured";
                if (format == AdFormat::Banner) {
                    panelText_ += banner_.loaded ? ", loaded" : banner_.created ? ", loading" : "";
                } else if (const Unit* u = findUnit(format, id.reveal())) {
                    panelText_ += u->state == UnitState::Ready ? ", ready" : u->state == UnitState::Loading ? ", loading" : ", idle";
                }
                panelText_ += '\n';
            };
            // The text is rebuilt at each draw, so the panel follows loads that finish while it is
            // open.
            panelText_.clear();
            panelText_ += "Mediation debugger (simulated network)\n";
            panelText_ += initialized_ ? "SDK: initialised\n" : "SDK: not initialised\n";
            line("Banner unit", config_.bannerUnit, AdFormat::Banner);
            line("Interstitial unit", config_.interstitialUnit, AdFormat::Interstitial);
            line("Rewarded unit", config_.rewardedUnit, AdFormat::Rewarded);
            panelText_ += "Every request is directed at children and sends no device identifier.";
            drawDebuggerView(painter, l, panelText_);
            break;
        }
    }
}

void SimulatedAdsSdk::dump(nlohmann::json& out) const {
    nlohmann::json a;
    a["initialized"] = initialized_;
    a["sdkKey"] = keySet_ ? "set" : "missing";
    a["banner"] = {{"created", banner_.created}, {"loaded", banner_.loaded}, {"visible", bannerVisible()}};
    // Indexed by the value of view_.kind, so the order here must match the View enumeration. The
    // null entry becomes a JSON null when nothing is open.
    const char* views[] = {nullptr, "interstitial", "rewarded", "debugger"};
    const char* v = views[static_cast<int>(view_.kind)];
    a["showing"] = v ? nlohmann::json(v) : nlohmann::json(nullptr);
    a["records"] = records_;
    nlohmann::json reqs = nlohmann::json::array();
    for (const auto& r : requests_)
        reqs.push_back({{"kind", r.kind}, {"unit", r.unit}, {"childDirected", r.childDirected}, {"deviceId", r.deviceId}});
    a["requests"] = reqs;
    out["ads"] = a;
}

} // namespace stage
