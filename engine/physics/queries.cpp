/*
 * Answers spatial queries in two stages: Box2D's broad phase gathers slots into candidates_, then
 * each slot's Record is checked against the layer mask and tested against its exact shape. The
 * overlap and ray queries reject unusable input first, then call syncForQuery before any test
 * reads a body transform. The candidate list is a member that each gathering overwrites, so one
 * set must be finished with before the next is started. Presses build on the point query, while
 * outlines skip the broad phase and walk active_.
 */
#include "engine/physics/queries.h"

#include <algorithm>
#include <box2d/box2d.h>
#include <cmath>

#include "engine/device/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_object.h"

namespace stage {

namespace {

// Receives the broad phase's callbacks and turns each proxy into the slot kept in its fixture's
// user data, which indexes records_.
struct Collect {
    const b2BroadPhase* broadPhase;
    std::vector<int>* out;
    int slotOf(int32 proxyId) const {
        auto* proxy = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
        return static_cast<int>(proxy->fixture->GetUserData().pointer);
    }
    bool QueryCallback(int32 proxyId) {
        out->push_back(slotOf(proxyId));
        // Returning true keeps the query going; false would end it at the first candidate.
        return true;
    }
    float RayCastCallback(const b2RayCastInput& input, int32 proxyId) {
        out->push_back(slotOf(proxyId));
        return input.maxFraction;  // keep going: every hit is wanted
    }
};

// Box2D's circle ray cast subtracts squares of the distance from the ray's start, which loses
// the radius once the circle is a few thousand units away; this works from the projection of
// the centre on the ray instead. `dir` is a unit vector; true with the distance of the hit.
bool rayCircle(Vec2 origin, Vec2 dir, float maxDistance, Vec2 center, float radius, float& hitDistance) {
    // For a start at (0, 0), direction (1, 0), centre (10, 3) and radius 5: along is 10, d2 is 9,
    // half is 4, and the hit is at 6.
    Vec2 m = center - origin;
    float along = m.x * dir.x + m.y * dir.y;
    Vec2 across = m - dir * along;
    float r2 = radius * radius, d2 = across.lengthSquared();
    if (d2 > r2) return false;
    float half = std::sqrt(r2 - d2);
    if (along + half < 0) return false;  // behind the start
    // A start inside the circle makes along - half negative, so the hit is moved up to the start
    // itself.
    hitDistance = std::max(along - half, 0.f);
    return hitDistance <= maxDistance;
}

constexpr float kLimit = PhysicsWorld::kWorldLimit;

bool insideWorld(Vec2 p) { return p.x >= -kLimit && p.x <= kLimit && p.y >= -kLimit && p.y <= kLimit; }

void sortByCreation(std::vector<Collider2D*>& out) {
    std::sort(out.begin(), out.end(),
              [](const Collider2D* x, const Collider2D* y) { return x->creationOrder() < y->creationOrder(); });
}

} // namespace

// The broad phase compares enlarged boxes, so this yields a superset of the real overlaps, and
// callers must still test the shapes.
void PhysicsWorld::collectCandidates(Vec2 lo, Vec2 hi) {
    candidates_.clear();
    const b2BroadPhase& bp = world_->GetContactManager().m_broadPhase;
    Collect q{&bp, &candidates_};
    b2AABB box;
    box.lowerBound.Set(lo.x, lo.y);
    box.upperBound.Set(hi.x, hi.y);
    bp.Query(&q, box);
}

// Returns false on the first NaN or infinity. One flag serves all the queries, so only the first
// bad call is logged.
bool PhysicsWorld::finiteQuery(const char* query, std::initializer_list<float> values) {
    for (float v : values)
        if (!std::isfinite(v)) {
            if (!nonFiniteLogged_) {
                nonFiniteLogged_ = true;
                rt_.log.write(std::string("physics: ") + query +
                              " was asked with a value that is not a finite number and found nothing (said once)");
            }
            return false;
        }
    return true;
}

void PhysicsWorld::overlapCircleAll(std::vector<Collider2D*>& out, Vec2 center, float radius, LayerMask mask) {
    out.clear();
    if (!finiteQuery("overlapCircleAll", {center.x, center.y, radius})) return;
    syncForQuery();
    // A negative radius becomes 0, which leaves a probe that is a single point.
    radius = std::clamp(radius, 0.f, 4 * kLimit);
    // Every collider lies inside the world: the probe's box is cut to it.
    const Vec2 lo{std::max(center.x - radius, -kLimit), std::max(center.y - radius, -kLimit)};
    const Vec2 hi{std::min(center.x + radius, kLimit), std::min(center.y + radius, kLimit)};
    // A probe wholly outside the world ends up with crossed limits: with its centre at kLimit + 5
    // and radius 2, lo.x is kLimit + 3 but hi.x is kLimit.
    if (lo.x > hi.x || lo.y > hi.y) return;
    const std::uint32_t bits = mask.resolve(rt_.project);
    collectCandidates(lo, hi);
    b2CircleShape probe;
    probe.m_radius = radius;
    b2Transform at(b2Vec2(center.x, center.y), b2Rot(0));
    for (int s : candidates_) {
        const Record& r = records_[s];
        if (!layerInMask(r.object->layer, bits)) continue;
        if (b2TestOverlap(&probe, 0, r.shape, 0, at, r.body->GetTransform())) out.push_back(r.collider);
    }
    sortByCreation(out);
}

std::vector<Collider2D*> PhysicsWorld::overlapCircleAll(Vec2 center, float radius, LayerMask mask) {
    std::vector<Collider2D*> out;
    overlapCircleAll(out, center, radius, mask);
    return out;
}

void PhysicsWorld::overlapPointAll(std::vector<Collider2D*>& out, Vec2 point, LayerMask mask) {
    out.clear();
    if (!finiteQuery("overlapPointAll", {point.x, point.y}) || !insideWorld(point)) return;
    syncForQuery();
    const std::uint32_t bits = mask.resolve(rt_.project);
    // A box of zero size still finds every proxy whose box contains the point.
    collectCandidates(point, point);
    b2Vec2 p(point.x, point.y);
    for (int s : candidates_) {
        const Record& r = records_[s];
        if (layerInMask(r.object->layer, bits) && r.shape->TestPoint(r.body->GetTransform(), p)) out.push_back(r.collider);
    }
    sortByCreation(out);
}

float PhysicsWorld::sceneReach(Vec2 from) {
    // The farthest corner of the bounds of every collider, plus a margin: a finite length
    // that covers the scene (Box2D misses circles on rays of about 1e18 and longer), and no
    // longer than it needs to be (its hits are as exact as the ray is short).
    if (boundsLoose_) exactBounds();
    float reach = 0;
    // With bounds from (-3, -4) to (3, 4) and a start at the origin, each corner is 5 away and the
    // reach is 6.
    for (Vec2 c : {sceneLo_, sceneHi_, Vec2(sceneLo_.x, sceneHi_.y), Vec2(sceneHi_.x, sceneLo_.y)})
        reach = std::max(reach, distance(from, c));
    return reach + 1;
}

void PhysicsWorld::raycastAll(std::vector<RaycastHit2D>& out, Vec2 origin, Vec2 direction, float distance,
                              LayerMask mask) {
    out.clear();
    // The distance is left out of the finite check because infinity is a valid request; it is
    // brought into range below.
    if (!finiteQuery("raycastAll", {origin.x, origin.y, direction.x, direction.y}) || !insideWorld(origin)) return;
    syncForQuery();
    // Scaled first, so that a very long direction does not overflow its own length.
    const float largest = std::max(std::fabs(direction.x), std::fabs(direction.y));
    // A zero direction gives no hits, not even for a collider that contains the start.
    if (!(largest > 0)) return;
    // (3e30, 4e30) becomes (0.75, 1) with length 1.25, then (0.6, 0.8); squaring the original
    // components would overflow a float.
    Vec2 dir = direction / largest;
    dir = dir / dir.length();
    // Written as a negation so that NaN also becomes 0, which leaves only the colliders containing
    // the start.
    if (!(distance >= 0)) distance = 0;
    // This turns an unlimited distance into a finite one, as the end point and the hit fractions
    // below need.
    distance = std::min(distance, sceneReach(origin));
    if (!haveScene_) return;
    const std::uint32_t bits = mask.resolve(rt_.project);

    // Box2D's ray cast does not report a shape that contains the start: test the start first.
    b2Vec2 start(origin.x, origin.y);
    collectCandidates(origin, origin);
    for (int s : candidates_) {
        const Record& r = records_[s];
        if (layerInMask(r.object->layer, bits) && r.shape->TestPoint(r.body->GetTransform(), start))
            out.push_back({r.collider, origin, 0, -dir});
    }
    // The first insideCount entries of out are the colliders that contain the start; the loop
    // below searches only these to avoid reporting one twice.
    const std::size_t insideCount = out.size();

    if (distance > 0) {
        candidates_.clear();
        const b2BroadPhase& bp = world_->GetContactManager().m_broadPhase;
        Collect q{&bp, &candidates_};
        b2RayCastInput input;
        input.p1 = start;
        input.p2.Set(origin.x + dir.x * distance, origin.y + dir.y * distance);
        // The input spans exactly the ray's length, so a fraction of 0.25 on a ray of 20 is a hit
        // at distance 5.
        input.maxFraction = 1;
        bp.RayCast(&q, input);
        for (int s : candidates_) {
            const Record& r = records_[s];
            if (!layerInMask(r.object->layer, bits)) continue;
            bool inside = false;
            for (std::size_t k = 0; k < insideCount; ++k) inside = inside || out[k].collider == r.collider;
            // Needed for circles above all, since rayCircle accepts a start inside and would add a
            // second hit at 0.
            if (inside) continue;
            if (r.params.shape == ColliderShape::Circle) {
                b2Vec2 c = b2Mul(r.body->GetTransform(), static_cast<const b2CircleShape*>(r.shape)->m_p);
                Vec2 center{c.x, c.y};
                float d;
                if (!rayCircle(origin, dir, distance, center, r.shape->m_radius, d)) continue;
                Vec2 point = origin + dir * d;
                Vec2 n = point - center;
                float nl = n.length();
                // A hit point that coincides with the centre has no outward direction, so the
                // normal falls back to facing along the ray's reverse.
                out.push_back({r.collider, point, d, nl > 0 ? n / nl : -dir});
            } else {
                b2RayCastOutput hit;
                if (!r.shape->RayCast(&hit, input, r.body->GetTransform(), 0)) continue;
                float d = hit.fraction * distance;
                out.push_back({r.collider, origin + dir * d, d, {hit.normal.x, hit.normal.y}});
            }
        }
    }
    std::sort(out.begin(), out.end(), [](const RaycastHit2D& x, const RaycastHit2D& y) {
        if (x.distance != y.distance) return x.distance < y.distance;
        return x.collider->creationOrder() < y.collider->creationOrder();
    });
}

std::vector<RaycastHit2D> PhysicsWorld::raycastAll(Vec2 origin, Vec2 direction, float distance, LayerMask mask) {
    std::vector<RaycastHit2D> out;
    raycastAll(out, origin, direction, distance, mask);
    return out;
}

// Among the colliders under the point the lowest z wins, and every active, enabled component of
// its object gets onPress(). The collider is returned even if no component reacts.
Collider2D* PhysicsWorld::pressAt(Vec2 worldPoint) {
    overlapPointAll(pointScratch_, worldPoint, LayerMask::defaultLayers());
    Collider2D* best = nullptr;
    float bestZ = 0;
    for (Collider2D* c : pointScratch_) {
        float z = c->transform().position().z;
        // The strict comparison keeps the earlier of two equals: z values 2, 1, 1 select the
        // second collider.
        if (!best || z < bestZ) {  // creation order already breaks ties
            best = c;
            bestZ = z;
        }
    }
    if (!best) return nullptr;
    SceneObject& o = best->object();
    const std::size_t n = o.components().size();
    // A handler may change the component list. The count taken beforehand leaves out components
    // appended during the press, and the repeated size check stops the index running past a list
    // that shrank.
    for (std::size_t i = 0; i < n && i < o.components().size(); ++i) {
        // Copies the list's element instead of referring into the list, so a reallocation during
        // onPress() does not affect it.
        auto keep = o.components()[i];
        if (keep->isActiveAndEnabled()) keep->onPress();
    }
    return best;
}

void PhysicsWorld::collectOutlines(std::vector<ColliderOutline>& out) {
    out.clear();
    syncForQuery();
    // Creation order; colliders outside the world have no outline to draw.
    candidates_.clear();
    for (int s : active_)
        if (records_[s].inWorld) candidates_.push_back(s);
    // candidates_ serves as scratch space here, which leaves the order of active_ untouched.
    std::sort(candidates_.begin(), candidates_.end(), [this](int x, int y) { return records_[x].order < records_[y].order; });
    for (int s : candidates_) {
        const Record& r = records_[s];
        // The outline is computed from the recorded pose and parameters, not read back from the
        // Box2D shape.
        ColliderGeometry g = computeGeometry(r.pose, r.params);
        ColliderOutline o;
        o.collider = r.collider;
        o.isTrigger = r.params.isTrigger;
        if (r.params.shape == ColliderShape::Circle) {
            o.isCircle = true;
            o.center = g.worldCenter();
            o.radius = g.radius;
        } else {
            o.corners = g.boxCorners();
        }
        out.push_back(o);
    }
}

} // namespace stage
