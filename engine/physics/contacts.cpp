// Contact and trigger events: the overlap pass of a step and the delivery of its events.
#include <algorithm>
#include <box2d/box2d.h>
#include <cmath>

#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_object.h"

namespace stage {

namespace {

bool pairLess(std::uint64_t a1, std::uint64_t b1, std::uint64_t a2, std::uint64_t b2) {
    return a1 != a2 ? a1 < a2 : b1 < b2;
}

// Two boxes overlap, touching included, unless one of their four edge directions separates
// them. Box2D's distance test misses a box that lies inside another with two edges on the
// other's edges, so boxes are tested here.
bool boxesOverlap(const b2PolygonShape& a, const b2Transform& xa, const b2PolygonShape& b, const b2Transform& xb) {
    b2Vec2 pa[4], pb[4];
    for (int i = 0; i < 4; ++i) {
        pa[i] = b2Mul(xa, a.m_vertices[i]);
        pb[i] = b2Mul(xb, b.m_vertices[i]);
    }
    // The same allowance as Box2D's overlap test: touching counts.
    constexpr float kTouch = 10.0f * b2_epsilon;
    auto separated = [&](b2Vec2 axis) {
        float loA = b2Dot(axis, pa[0]), hiA = loA, loB = b2Dot(axis, pb[0]), hiB = loB;
        for (int i = 1; i < 4; ++i) {
            const float da = b2Dot(axis, pa[i]), db = b2Dot(axis, pb[i]);
            loA = std::min(loA, da); hiA = std::max(hiA, da);
            loB = std::min(loB, db); hiB = std::max(hiB, db);
        }
        const float scale = std::max({1.f, std::fabs(loA), std::fabs(hiA), std::fabs(loB), std::fabs(hiB)});
        return hiA < loB - kTouch * scale || hiB < loA - kTouch * scale;
    };
    for (int i = 0; i < 2; ++i)
        if (separated(b2Mul(xa.q, a.m_normals[i])) || separated(b2Mul(xb.q, b.m_normals[i]))) return false;
    return true;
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
        if (!r.inWorld) continue;  // out of the world: it pairs with nothing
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
            if (!shapesOverlap(r, o)) continue;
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

bool PhysicsWorld::shapesOverlap(const Record& a, const Record& b) const {
    const b2Transform& xa = a.body->GetTransform();
    const b2Transform& xb = b.body->GetTransform();
    if (a.params.shape == ColliderShape::Box && b.params.shape == ColliderShape::Box)
        return boxesOverlap(*static_cast<const b2PolygonShape*>(a.shape), xa, *static_cast<const b2PolygonShape*>(b.shape), xb);
    return b2TestOverlap(a.shape, 0, b.shape, 0, xa, xb);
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

void PhysicsWorld::flushRemovals() {
    if (removed_.empty()) return;
    // One pass over the pairs for every collider removed since the last one, so that taking
    // many colliders away (a scene unloading) costs the same per collider however many there are.
    std::size_t kept = 0;
    for (const Pair& p : pairs_) {
        if (records_[p.a].live && records_[p.b].live) pairs_[kept++] = p;
        else pushEvent(EventKind::End, p);
    }
    pairs_.resize(kept);
    std::erase_if(dirtySlots_, [this](int s) { return !records_[s].live; });
    std::erase_if(reshaped_, [this](int s) { return !records_[s].live; });
    for (int s : removed_) {
        const std::uint32_t generation = records_[s].generation + 1;
        records_[s] = Record{};
        records_[s].generation = generation;
        freeSlots_.push_back(s);
    }
    removed_.clear();
}

bool PhysicsWorld::stillPaired(const Event& e) const {
    const Record& a = records_[e.a];
    const Record& b = records_[e.b];
    return a.live && b.live && a.generation == e.genA && b.generation == e.genB;
}

void PhysicsWorld::dispatch() {
    if (dispatching_) return;  // an event handler disabled a collider: its ends join this delivery
    dispatching_ = true;
    flushRemovals();
    // Handlers may remove colliders (a collider disabled or an object deactivated in a
    // handler); the ends of their pairs are delivered in this same loop, after the rest.
    for (std::size_t i = 0;; ++i) {
        if (i == events_.size()) {
            flushRemovals();
            if (i == events_.size()) break;
        }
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
