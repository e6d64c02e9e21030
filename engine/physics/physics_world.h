#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/debug_outline.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/queries.h"
#include "engine/physics/shape_geometry.h"
#include "engine/runtime.h"

class b2World;
class b2Body;
class b2Shape;

namespace stage {

class Collider2D;
class Rigidbody2D;
class SceneObject;
class Transform;

// The 2D physics of a run: a Box2D world holding one body per active collider (kinematic when
// the collider's object has a Rigidbody2D, static otherwise), the queries of queries.h, and
// contact and trigger events.
//
// At Phase::Physics it runs fixed steps of kFixedStep seconds of game time (time scale 0 runs
// none). Each step:
//   1. moves the objects of rigid bodies by their velocities (written into the transforms);
//   2. pushes every collider's world pose and shape to its body;
//   3. tests every pair of colliders on different objects for overlap (Box2D's broad phase and
//      exact shape tests, not its contact manager, so that objects moved only by their
//      transforms get contacts against static ones and never fall asleep);
//   4. delivers the events of the step, after it, to every live component of both objects
//      (enabled or not): begin when a pair starts to overlap, stay at every step in which it
//      overlaps (its first step too, right after the begin), end at the first step in which it
//      no longer does; onTrigger* when either collider is a trigger, onCollision* otherwise.
//      Colliders of one object never pair with each other; any two others do, with or without
//      rigid bodies.
// Events go out pair by pair in creation order of the colliders (the earlier collider of a
// pair first, then the later one); within a pair, to the earlier collider's object first.
// A pair also ends when either collider is disabled or destroyed or its object deactivated;
// that end is delivered at the next delivery point (right after the event being delivered, or
// at the start of the next Phase::Physics, before the events of its steps), to both objects
// except one that has been destroyed.
class PhysicsWorld : public System {
public:
    static constexpr double kFixedStep = 0.02;  // seconds of game time
    // A longer frame drops the time beyond this many steps, so that one hitch does not make
    // the next frames run many steps to catch up.
    static constexpr int kMaxStepsPerFrame = 8;

    explicit PhysicsWorld(Runtime& rt);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // World units per second squared, scaled by each Rigidbody2D's gravityScale.
    Vec2 gravity{0, -9.81f};

    static constexpr Phases kPhases{Phase::Physics};
    void run(Phase phase, Runtime& rt) override;
    // "physics": step count, active colliders, and the overlapping pairs by object path.
    void dump(nlohmann::json& out) const override;

    // Whether each query first pushes moved and reshaped colliders to their bodies. That costs
    // a look at every active collider (Transform has no change signal to go by); a caller that
    // runs many queries without moving anything in between may turn it off and call
    // syncTransforms() once. Steps always sync.
    bool autoSyncTransforms = true;
    void syncTransforms() { syncBodies(true); }

    // Runs one fixed step now (tests; Phase::Physics runs them from game time).
    void step();
    std::uint64_t stepCount() const { return stepCount_; }
    std::size_t colliderCount() const { return active_.size(); }
    std::size_t contactCount() const { return pairs_.size(); }

    // Queries: see queries.h for the rules they share.
    // Colliders overlapping the circle (centre and radius in world units), creation order.
    void overlapCircleAll(std::vector<Collider2D*>& out, Vec2 center, float radius, LayerMask mask = {});
    std::vector<Collider2D*> overlapCircleAll(Vec2 center, float radius, LayerMask mask = {});
    // Colliders containing the point (world units), creation order.
    void overlapPointAll(std::vector<Collider2D*>& out, Vec2 point, LayerMask mask = {});
    // Hits of the ray from `origin` along `direction` (any length but zero; a zero direction
    // finds nothing) over `distance` world units, nearest first. An unlimited distance covers
    // every collider of the scene.
    void raycastAll(std::vector<RaycastHit2D>& out, Vec2 origin, Vec2 direction,
                    float distance = kUnlimitedDistance, LayerMask mask = {});
    std::vector<RaycastHit2D> raycastAll(Vec2 origin, Vec2 direction, float distance = kUnlimitedDistance,
                                         LayerMask mask = {});
    // A press at a world point: of the colliders containing it (default layers), takes the one
    // whose object is nearest the camera (smallest world z), ties in creation order, and calls
    // onPress() on every enabled component of its object in component order. Returns that
    // collider, or null when the point is on none.
    Collider2D* pressAt(Vec2 worldPoint);
    // The world outline of every active collider, in creation order (for a debug drawer).
    void collectOutlines(std::vector<ColliderOutline>& out);

    // Used by the components as they are created, enabled and disabled.
    std::uint64_t nextCreationOrder() { return ++orderCounter_; }
    void addCollider(Collider2D& c);
    void removeCollider(Collider2D& c);
    void addRigidbody(Rigidbody2D& rb);
    void removeRigidbody(Rigidbody2D& rb);

private:
    // One active collider and its Box2D body.
    struct Record {
        Collider2D* collider = nullptr;
        SceneObject* object = nullptr;
        const Transform* transform = nullptr;
        b2Body* body = nullptr;
        b2Shape* shape = nullptr;  // the fixture's shape, owned by Box2D
        std::uint64_t order = 0;
        std::uint32_t generation = 0;  // bumped when the slot is freed
        bool live = false;
        bool dirty = false;  // moved, reshaped or new since the last contact pass (in dirtySlots_)
        Affine pose;        // the object's localToWorld at the last sync
        ShapeParams params;
        Vec2 lo, hi;        // exact world AABB
    };
    // What a sync compares, kept apart from the records so that the scan over every active
    // collider reads as little memory as it can.
    struct SyncEntry {
        const Transform* transform;
        const Collider2D* collider;
        Affine pose;
        ShapeParams params;
        int slot;
    };
    // Two overlapping colliders; a is the earlier created.
    struct Pair {
        std::uint64_t orderA, orderB;
        int a, b;
        bool trigger;
    };
    enum class EventKind : std::uint8_t { Begin, Stay, End };
    struct Event {
        EventKind kind;
        bool trigger;
        int a, b;
        std::uint32_t genA, genB;
        Collider2D* colliderA;
        Collider2D* colliderB;
        SceneObject* objectA;
        SceneObject* objectB;
        Vec2 point;
    };

    // physics_world.cpp
    void integrateBodies(float dt);
    void setBodyType(SceneObject& o, bool kinematic);
    void updateBody(Record& r, const Affine& pose, const ShapeParams& p);
    // Pushes moved and reshaped colliders to their bodies; true if any changed. The scene bounds
    // only grow unless `exactBounds` (a larger bound only makes unlimited rays a little longer).
    bool syncBodies(bool exactBounds = false);
    void syncForQuery() {
        if (autoSyncTransforms) syncBodies();
    }
    // contacts.cpp
    void findContacts();
    void endPairsOf(int slot);
    void pushEvent(EventKind kind, const Pair& p);
    void dispatch();
    void deliver(const Event& e);
    bool stillPaired(const Event& e) const;
    Vec2 contactPoint(const Record& a, const Record& b) const;
    void keepAlive(SceneObject& o);
    // queries.cpp
    void collectCandidates(Vec2 lo, Vec2 hi);
    float sceneReach(Vec2 from) const;

    Runtime& rt_;
    std::unique_ptr<b2World> world_;
    std::vector<Record> records_;  // by slot
    std::vector<int> freeSlots_;
    std::vector<int> active_;      // live slots, creation order
    std::vector<SyncEntry> sync_;  // parallel to active_
    std::vector<Rigidbody2D*> bodies_;  // enabled rigid bodies, creation order
    std::vector<int> dirtySlots_;  // slots marked dirty since the last contact pass
    std::vector<Pair> pairs_, nextPairs_;
    std::vector<Event> events_;
    std::vector<std::shared_ptr<const void>> keepAlive_;  // targets of pending end events
    std::vector<int> candidates_;
    std::vector<Collider2D*> pointScratch_;
    Vec2 sceneLo_{}, sceneHi_{};
    bool haveScene_ = false;
    bool dispatching_ = false;
    double accumulator_ = 0;
    std::uint64_t stepCount_ = 0;
    std::uint64_t orderCounter_ = 0;
};

} // namespace stage
