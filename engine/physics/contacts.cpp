// Contact and trigger events: the overlap pass of a step and the delivery of its events.
#include <algorithm>
#include <box2d/box2d.h>

#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_object.h"

namespace stage {

namespace {

bool pairLess(std::uint64_t a1, std::uint64_t b1, std::uint64_t a2, std::uint64_t b2) {
    return a1 != a2 ? a1 < a2 : b1 < b2;
}

struct CandidateQuery {
    const b2BroadPhase* broadPhase;
    std::vector<int>* out;
    bool QueryCallback(int32 proxyId) {
        auto* proxy = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
        out->push_back(static_cast<int>(proxy->fixture->GetUserData().pointer));
        return true;
    }
};

} // namespace

void PhysicsWorld::findContacts() {
    // Pairs of two colliders that did not move keep their state; only pairs with a moved,
    // reshaped or new collider are tested again. Both lists are kept sorted by creation order.
    nextPairs_.clear();
    for (const Pair& p : pairs_)
        if (!records_[p.a].dirty && !records_[p.b].dirty) nextPairs_.push_back(p);

    const b2BroadPhase& bp = world_->GetContactManager().m_broadPhase;
    for (int s : dirtySlots_) {
        const Record& r = records_[s];
        candidates_.clear();
        CandidateQuery q{&bp, &candidates_};
        b2AABB box;
        box.lowerBound.Set(r.lo.x, r.lo.y);
        box.upperBound.Set(r.hi.x, r.hi.y);
        bp.Query(&q, box);
        for (int t : candidates_) {
            const Record& o = records_[t];
            if (t == s || o.object == r.object) continue;
            if (o.dirty && o.order < r.order) continue;  // found when `o` was visited
            if (!b2TestOverlap(r.shape, 0, o.shape, 0, r.body->GetTransform(), o.body->GetTransform())) continue;
            bool trigger = r.params.isTrigger || o.params.isTrigger;
            if (r.order < o.order) nextPairs_.push_back({r.order, o.order, s, t, trigger});
            else nextPairs_.push_back({o.order, r.order, t, s, trigger});
        }
    }
    std::sort(nextPairs_.begin(), nextPairs_.end(),
              [](const Pair& x, const Pair& y) { return pairLess(x.orderA, x.orderB, y.orderA, y.orderB); });

    // Walk both sorted lists: only in the old one ends, only in the new one begins, and every
    // pair of the new one stays (a new pair begins, then stays, in its first step).
    std::size_t i = 0, j = 0;
    while (i < pairs_.size() || j < nextPairs_.size()) {
        if (j == nextPairs_.size() ||
            (i < pairs_.size() && pairLess(pairs_[i].orderA, pairs_[i].orderB, nextPairs_[j].orderA, nextPairs_[j].orderB))) {
            pushEvent(EventKind::End, pairs_[i++]);
        } else if (i == pairs_.size() ||
                   pairLess(nextPairs_[j].orderA, nextPairs_[j].orderB, pairs_[i].orderA, pairs_[i].orderB)) {
            pushEvent(EventKind::Begin, nextPairs_[j]);
            pushEvent(EventKind::Stay, nextPairs_[j++]);
        } else {
            // A collider that became a trigger (or stopped being one) ends one kind and begins the other.
            if (pairs_[i].trigger == nextPairs_[j].trigger) {
                pushEvent(EventKind::Stay, nextPairs_[j]);
            } else {
                pushEvent(EventKind::End, pairs_[i]);
                pushEvent(EventKind::Begin, nextPairs_[j]);
                pushEvent(EventKind::Stay, nextPairs_[j]);
            }
            ++i;
            ++j;
        }
    }
    pairs_.swap(nextPairs_);
    for (int s : dirtySlots_) records_[s].dirty = false;
    dirtySlots_.clear();
}

void PhysicsWorld::pushEvent(EventKind kind, const Pair& p) {
    const Record& a = records_[p.a];
    const Record& b = records_[p.b];
    Vec2 point = (kind != EventKind::End && !p.trigger) ? contactPoint(a, b) : Vec2{};
    events_.push_back({kind, p.trigger, p.a, p.b, a.generation, b.generation, a.collider, b.collider, a.object,
                       b.object, point});
}

Vec2 PhysicsWorld::contactPoint(const Record& a, const Record& b) const {
    const b2Transform& xa = a.body->GetTransform();
    const b2Transform& xb = b.body->GetTransform();
    bool circleA = a.params.shape == ColliderShape::Circle, circleB = b.params.shape == ColliderShape::Circle;
    b2Manifold m;
    b2WorldManifold wm;
    if (circleA && circleB) {
        b2CollideCircles(&m, static_cast<const b2CircleShape*>(a.shape), xa, static_cast<const b2CircleShape*>(b.shape), xb);
        wm.Initialize(&m, xa, a.shape->m_radius, xb, b.shape->m_radius);
    } else if (!circleA && circleB) {
        b2CollidePolygonAndCircle(&m, static_cast<const b2PolygonShape*>(a.shape), xa,
                                  static_cast<const b2CircleShape*>(b.shape), xb);
        wm.Initialize(&m, xa, a.shape->m_radius, xb, b.shape->m_radius);
    } else if (circleA) {
        b2CollidePolygonAndCircle(&m, static_cast<const b2PolygonShape*>(b.shape), xb,
                                  static_cast<const b2CircleShape*>(a.shape), xa);
        wm.Initialize(&m, xb, b.shape->m_radius, xa, a.shape->m_radius);
    } else {
        b2CollidePolygons(&m, static_cast<const b2PolygonShape*>(a.shape), xa, static_cast<const b2PolygonShape*>(b.shape), xb);
        wm.Initialize(&m, xa, a.shape->m_radius, xb, b.shape->m_radius);
    }
    if (m.pointCount > 0) {
        b2Vec2 p = wm.points[0];
        for (int k = 1; k < m.pointCount; ++k) p += wm.points[k];
        p *= 1.0f / static_cast<float>(m.pointCount);
        return {p.x, p.y};
    }
    // A shape deep inside another gives no manifold point: the middle of the common bounds will do.
    Vec2 lo{std::max(a.lo.x, b.lo.x), std::max(a.lo.y, b.lo.y)};
    Vec2 hi{std::min(a.hi.x, b.hi.x), std::min(a.hi.y, b.hi.y)};
    return (lo + hi) * 0.5f;
}

void PhysicsWorld::keepAlive(SceneObject& o) {
    // A destroyed object and its ancestors are freed at the end of the frame; the survivor's
    // handler may still look at them through the contact.
    for (SceneObject* x = &o; x; x = x->transform().parent() ? &x->transform().parent()->object() : nullptr)
        if (auto sp = x->weak_from_this().lock()) keepAlive_.push_back(std::move(sp));
}

void PhysicsWorld::endPairsOf(int slot) {
    const Record& r = records_[slot];
    if (auto sp = r.collider->weak_from_this().lock()) keepAlive_.push_back(std::move(sp));
    keepAlive(*r.object);
    for (const Pair& p : pairs_) {
        if (p.a != slot && p.b != slot) continue;
        int other = p.a == slot ? p.b : p.a;
        if (auto sp = records_[other].collider->weak_from_this().lock()) keepAlive_.push_back(std::move(sp));
        keepAlive(*records_[other].object);
        pushEvent(EventKind::End, p);
    }
    std::erase_if(pairs_, [slot](const Pair& p) { return p.a == slot || p.b == slot; });
}

bool PhysicsWorld::stillPaired(const Event& e) const {
    const Record& a = records_[e.a];
    const Record& b = records_[e.b];
    return a.live && b.live && a.generation == e.genA && b.generation == e.genB;
}

void PhysicsWorld::dispatch() {
    if (dispatching_) return;  // an event handler disabled a collider: its ends join this delivery
    dispatching_ = true;
    // Handlers may append ends (a collider disabled or an object deactivated in a handler);
    // they are delivered in this same loop.
    for (std::size_t i = 0; i < events_.size(); ++i) {
        Event e = events_[i];
        deliver(e);
    }
    events_.clear();
    keepAlive_.clear();
    dispatching_ = false;
}

namespace {

enum class Hook { CollisionBegin, CollisionStay, CollisionEnd, TriggerBegin, TriggerStay, TriggerEnd };

void callHook(Component& c, Hook h, const Contact& contact) {
    switch (h) {
        case Hook::CollisionBegin: c.onCollisionBegin(contact); break;
        case Hook::CollisionStay: c.onCollisionStay(contact); break;
        case Hook::CollisionEnd: c.onCollisionEnd(contact); break;
        case Hook::TriggerBegin: c.onTriggerBegin(*contact.collider); break;
        case Hook::TriggerStay: c.onTriggerStay(*contact.collider); break;
        case Hook::TriggerEnd: c.onTriggerEnd(*contact.collider); break;
    }
}

// Every live component of the object, enabled or not, in component order. Components added by
// a handler are not called for this event.
void deliverTo(SceneObject& o, Hook h, const Contact& contact) {
    const std::size_t n = o.components().size();
    for (std::size_t i = 0; i < n && i < o.components().size(); ++i) {
        auto keep = o.components()[i];
        if (keep->alive()) callHook(*keep, h, contact);
    }
}

} // namespace

void PhysicsWorld::deliver(const Event& e) {
    Hook h;
    switch (e.kind) {
        case EventKind::Begin: h = e.trigger ? Hook::TriggerBegin : Hook::CollisionBegin; break;
        case EventKind::Stay: h = e.trigger ? Hook::TriggerStay : Hook::CollisionStay; break;
        default: h = e.trigger ? Hook::TriggerEnd : Hook::CollisionEnd; break;
    }
    if (e.kind == EventKind::End) {
        // A destroyed object hears nothing; the other side still learns that the pair ended.
        auto gone = [](const SceneObject& o) { return !o.alive() || o.destroyQueued(); };
        if (!gone(*e.objectA)) deliverTo(*e.objectA, h, Contact{e.colliderB, e.colliderA, e.point});
        if (!gone(*e.objectB)) deliverTo(*e.objectB, h, Contact{e.colliderA, e.colliderB, e.point});
        return;
    }
    // A handler earlier in this delivery may have removed either collider: its pair has ended
    // (and its end is queued). Once one side has heard a begin, the other hears it too.
    if (!stillPaired(e)) return;
    deliverTo(*e.objectA, h, Contact{e.colliderB, e.colliderA, e.point});
    deliverTo(*e.objectB, h, Contact{e.colliderA, e.colliderB, e.point});
}

} // namespace stage
