/*
 * Checks a running game against rules that must hold whatever the input, and reports the first
 * broken one as text. check is the entry point: it notices a newly installed scene, takes fresh
 * baselines for it, then goes through the log, the camera, the object count and the items, and
 * when idle also what a lifted finger should have released. The item table, the position in the
 * log and the totals live on between calls, so one instance has to follow the whole run. Items are
 * judged by placeOf, which puts each in a single place, and by the room measured at the scene's
 * start.
 */
#include "app/play_invariants.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tweens.h"
#include "game/core/GameManager.h"
#include "game/core/ItemMover.h"
#include "game/core/MainScript.h"
#include "game/interactables/Interactable.h"
#include "game/interactables/PlacingObjectData.h"
#include "game/scenery/CameraController.h"

namespace playhouse {

namespace {

// substr stops at the end of the line, so a line shorter than the prefix compares unequal instead
// of reading past its end.
bool startsWith(std::string_view line, std::string_view prefix) { return line.substr(0, prefix.size()) == prefix; }
bool has(std::string_view line, std::string_view part) { return line.find(part) != std::string_view::npos; }

// World units from the origin past which an item is lost whatever it is doing.
constexpr float kFarAway = 1000;

bool finite(stage::Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

std::string describe(stage::Vec3 p) {
    // Large enough for the widest finite floats: two numbers of 44 characters each with their
    // punctuation make 92, plus the terminator.
    char text[96];
    std::snprintf(text, sizeof text, "(%.3f, %.3f)", p.x, p.y);
    return text;
}

std::string pathOf(const stage::SceneObject& o) { return o.transform().path(); }

// Whether an ancestor of `o` (not `o` itself) has a component of the named type.
bool underType(const stage::SceneObject& o, std::string_view type) {
    // The walk starts at the parent, which leaves out the object itself, and runs up to the root.
    // Components that are no longer alive do not count.
    for (const stage::Transform* t = o.transform().parent(); t; t = t->parent())
        for (const auto& c : t->object().components())
            if (c->alive() && c->typeName() == type) return true;
    return false;
}

// Whether an ancestor of `o` (not `o` itself) has a T.
template <class T> bool underComponent(const stage::SceneObject& o) {
    const stage::Transform* parent = o.transform().parent();
    return parent && parent->object().getComponentInParent<T>();
}

} // namespace

// Faults are recognised by wording alone, so these texts must stay in step with what the engine
// logs: a reworded line would pass unnoticed. Where a prefix is also used by harmless lines, a
// second fragment is required, and a line with only one of the two is no error.
bool isErrorLine(std::string_view line) {
    // The engine's own fault lines (engine/): each names what failed.
    return startsWith(line, "Scene load failed") ||
           (startsWith(line, "Sequence of ") && has(line, " ended by an error")) ||
           startsWith(line, "Sequence not started: ") ||
           (startsWith(line, "Delayed call of ") && has(line, " ignored: ")) ||
           (startsWith(line, "Operation \"") && has(line, "\" was not called")) ||
           (startsWith(line, "UI: ") && (has(line, " is gone") || has(line, " has no operation "))) ||
           startsWith(line, "Cannot clone a component") ||
           startsWith(line, "Animator on ") ||
           (startsWith(line, "Animation event ") && has(line, " has no receiver")) ||
           startsWith(line, "Audio: cannot play ") ||
           startsWith(line, "render: unknown sorting layer") ||
           has(line, "component type not registered");
}

const char* itemPlaceName(ItemPlace place) {
    switch (place) {
        case ItemPlace::Carried: return "carried";
        case ItemPlace::Moving: return "moving";
        case ItemPlace::OnArea: return "on an area";
        case ItemPlace::OnGround: return "on the ground";
        case ItemPlace::InBar: return "in the bar";
        case ItemPlace::Home: return "at home";
        case ItemPlace::Floating: return "floating";
        case ItemPlace::Away: return "put away";
        case ItemPlace::Nowhere: return "nowhere";
        // Count is the number of places, not a place, so like a value outside the enum it ends up
        // as "?".
        case ItemPlace::Count: break;
    }
    return "?";
}

PlayInvariants::PlayInvariants(stage::Runtime& rt, Limits limits) : rt_(rt), limits_(limits) {}

// Joins the bounds of up to three background sprites into one rectangle. Without a MainScript or a
// usable sprite, known stays false, and checkItems then skips the room test.
PlayInvariants::Room PlayInvariants::measureRoom() const {
    Room room;
    const MainScript* main = MainScript::instance.get();
    if (!main) return room;
    for (const stage::SceneObject* bg : {main->bgTransform.get(), main->bg1Transform.get(), main->bg2Transform.get()}) {
        const auto* sprite = bg ? bg->getComponent<stage::SpriteRenderer>() : nullptr;
        if (!sprite) continue;
        const stage::Bounds b = sprite->bounds();
        const stage::Vec2 lo{b.min().x, b.min().y}, hi{b.max().x, b.max().y};
        // The first sprite found sets the rectangle, and later ones can only widen it. Starting
        // from a zero rectangle would wrongly pull the origin into the room.
        if (!room.known) {
            room.min = lo;
            room.max = hi;
            room.known = true;
        } else {
            room.min = {std::min(room.min.x, lo.x), std::min(room.min.y, lo.y)};
            room.max = {std::max(room.max.x, hi.x), std::max(room.max.y, hi.y)};
        }
    }
    if (room.known) {
        // The margin comes from the height on both axes and is added once, after the joining. A
        // background of 16 by 10 with a share of 0.25 gains 2.5 on each side and becomes 21 by 15.
        const float margin = limits_.roomMargin * (room.max.y - room.min.y);
        room.min = room.min - stage::Vec2{margin, margin};
        room.max = room.max + stage::Vec2{margin, margin};
    }
    return room;
}

void PlayInvariants::sceneStarted() {
    sceneStart_ = rt_.clock.time;
    // Items of the scene just left must be forgotten, or checkItems would report them as
    // destroyed.
    items_.clear();
    std::vector<stage::SceneObject*> all;
    rt_.scenes().collectAll(all);
    objectsAtStart_ = all.size();
    room_ = measureRoom();
}

// The order of the tests decides, as several can be true at once and the first one wins. An item
// flying towards an area is Moving, for example, even if it already hangs under that area.
ItemPlace PlayInvariants::placeOf(const Interactable& item) const {
    const stage::SceneObject& o = item.object();
    if (ItemMover::selectedItem.get() == &o) return ItemPlace::Carried;
    if (const auto* tweens = rt_.system<stage::Tweens>(); tweens && tweens->activeCountFor(o, true) > 0) return ItemPlace::Moving;
    // Tested before the parents, so an inactive item under an area counts as put away, not as
    // lying on it.
    if (!o.activeInHierarchy()) return ItemPlace::Away;
    if (underComponent<PlacingObjectData>(o)) return ItemPlace::OnArea;
    if (underType(o, "CharacterBarController")) return ItemPlace::InBar;
    if (item.isOnGround) return ItemPlace::OnGround;
    // Home is compared in local coordinates, each axis within 0.001, with z left out.
    const stage::Vec3 home = item.originalPosition, at = o.transform().localPosition();
    if (std::fabs(home.x - at.x) < 1e-3f && std::fabs(home.y - at.y) < 1e-3f) return ItemPlace::Home;
    // A balloon's reset leaves it where it was last picked up, in the air.
    if (o.compareTag("Balloon")) return ItemPlace::Floating;
    return ItemPlace::Nowhere;
}

// An item fails by a bad or distant position, by resting outside the room, by being nowhere for
// too long, or by missing from the scene after it was seen there.
std::optional<std::string> PlayInvariants::checkItems() {
    const double now = rt_.clock.time;
    std::vector<stage::SceneObject*> all;
    rt_.scenes().collectAll(all);
    for (stage::SceneObject* o : all) {
        if (!o->alive()) continue;
        const Interactable* item = o->getComponent<Interactable>();
        if (!item) continue;
        const char* what = o->compareTag("Character") ? "character" : "item";
        // try_emplace keeps an existing entry, so messages name an item by the path it had when
        // first seen, even if it has changed parents since. The serial identifies it across such
        // moves.
        auto [entry, fresh] = items_.try_emplace(o->serial(), Watched{pathOf(*o)});
        if (fresh) ++itemsSeen_;
        Watched& w = entry->second;
        // The stamp proves that the item still exists in this check. The loop at the end takes an
        // entry with an older stamp for a destroyed item.
        w.checked = checks_;

        const stage::Vec3 p = o->transform().position();
        // Has to come before the distance and room tests: comparisons with NaN are false, so a NaN
        // coordinate would slip past the distance test.
        if (!finite(p)) return std::string(what) + " \"" + w.name + "\" has a position that is not a number " + describe(p);
        if (std::fabs(p.x) > kFarAway || std::fabs(p.y) > kFarAway)
            return std::string(what) + " \"" + w.name + "\" is far away, at " + describe(p);
        const ItemPlace place = placeOf(*item);
        ++places_[static_cast<std::size_t>(place)];
        // A finger may carry an item past the background on a screen wider than the room, and
        // a flight may start there; where it comes to rest must be inside. The character bar
        // hangs from the camera and scrolls, so a slot may be past the room's edge on a narrow
        // or wide screen: the bar is a place of its own (far away still counts, above).
        const bool inRoom = !room_.known || (p.x >= room_.min.x && p.x <= room_.max.x && p.y >= room_.min.y && p.y <= room_.max.y);
        const bool resting = place != ItemPlace::Carried && place != ItemPlace::Moving && place != ItemPlace::InBar;
        // An inactive item may lie anywhere short of the far limit, since a put-away item is not
        // on view in the room.
        if (!inRoom && resting && o->activeInHierarchy())
            return std::string(what) + " \"" + w.name + "\" left the room: " + itemPlaceName(place) + " at " + describe(p) +
                   ", the room (with margin) is " + describe({room_.min.x, room_.min.y, 0}) + " to " +
                   describe({room_.max.x, room_.max.y, 0}) + ", under \"" +
                   (o->transform().parent() ? pathOf(o->transform().parent()->object()) : std::string()) + "\"";
        if (place != ItemPlace::Nowhere) {
            // Being found anywhere at all restarts the count, so only an unbroken stretch of
            // nowhere leads to a lost item.
            w.nowhereSince = -1;
            continue;
        }
        // The first check that finds the item nowhere only notes the time. With lostAfter at 3, an
        // item nowhere since second 10 still passes at 13.0 and is reported at 13.1.
        if (w.nowhereSince < 0) w.nowhereSince = now;
        else if (now - w.nowhereSince > limits_.lostAfter)
            return std::string(what) + " \"" + w.name + "\" is lost: for " + std::to_string(now - w.nowhereSince) +
                   " game seconds neither carried, moving, on an area, on the ground, in the bar nor at home; at " +
                   describe(p) + " under \"" +
                   (o->transform().parent() ? pathOf(o->transform().parent()->object()) : std::string()) + "\"";
    }
    // An item seen before in this scene that no longer exists has been destroyed.
    for (const auto& [serial, w] : items_)
        if (w.checked != checks_) return "item \"" + w.name + "\" was destroyed";
    return std::nullopt;
}

bool PlayInvariants::isUnbuiltSceneLoad(std::string_view line) const {
    for (const std::string& scene : unbuiltScenes_)
        if (startsWith(line, "Scene load failed: scenes/" + scene + ".json: ")) return true;
    return false;
}

std::optional<std::string> PlayInvariants::checkLog() {
    const stage::Log& log = rt_.log;
    // The number of lines written since the last check. As the stored count starts at 0, the first
    // check covers everything logged before it.
    const std::uint64_t fresh = log.written() - logWritten_;
    logWritten_ = log.written();
    const auto& lines = log.lines();
    // More lines may have been written than the log still holds, and min keeps the subtraction
    // from wrapping below zero. With 1000 lines held, 50 new ones start the scan at 950, and 1500
    // new ones start it at 0.
    const std::size_t first = lines.size() - std::min<std::uint64_t>(fresh, lines.size());
    for (std::size_t i = first; i < lines.size(); ++i)
        if (isErrorLine(lines[i]) && !isUnbuiltSceneLoad(lines[i])) return "error in the log: " + lines[i];
    return std::nullopt;
}

std::optional<std::string> PlayInvariants::check(bool idle) {
    // Raised before anything else, so the stamps of this check differ from all earlier ones and
    // from the initial 0.
    ++checks_;
    const std::uint64_t installs = rt_.scenes().installs();
    // An empty optional differs from every number, so the very first check also counts as a scene
    // start. This must precede the other tests, which rely on the baselines sceneStarted sets.
    if (installs != sceneInstalls_) {
        sceneInstalls_ = installs;
        sceneStarted();
    }
    // Read before the state is examined, so when a logged fault has also upset the scene, the
    // message gives the log line and not its consequence.
    if (auto e = checkLog()) return e;
    if (const stage::Camera* camera = stage::Camera::main(rt_); camera && !finite(camera->transform().position()))
        return "the main camera has a position that is not a number " + describe(camera->transform().position());

    std::vector<stage::SceneObject*> all;
    rt_.scenes().collectAll(all);
    objectsHigh_ = std::max(objectsHigh_, all.size());
    // A scene that started with 150 objects may reach 2 x 150 + 200 = 500, and 501 is reported.
    // The slack leaves small scenes room to grow.
    const auto limit = static_cast<std::size_t>(limits_.objectFactor * static_cast<double>(objectsAtStart_)) + limits_.objectSlack;
    if (all.size() > limit)
        return "too many objects: " + std::to_string(all.size()) + " (the scene started with " +
               std::to_string(objectsAtStart_) + ", the limit is " + std::to_string(limit) + ")";

    if (auto e = checkItems()) return e;

    // While the game is paused, a held item or a locked camera is accepted, even with no finger
    // down.
    if (idle && !GameManager::gamePaused) {
        if (const stage::SceneObject* carried = ItemMover::selectedItem.get())
            return "no finger is down, yet \"" + pathOf(*carried) + "\" is still carried";
        // The opening excuses the camera lock only. An item still carried while idle is a fault
        // from the first check on.
        const bool opening = rt_.clock.time - sceneStart_ < limits_.openingSeconds;
        if (CameraController::stop && !opening) return "no finger is down, yet the camera lock is still set";
    }
    return std::nullopt;
}

} // namespace playhouse
