#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/physics/debug_outline.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/queries.h"
#include "engine/physics/shape_geometry.h"
#include "engine/runtime.h"
#include "engine/scene/transform.h"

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
// that end is delivered at the next delivery point (right after the events being delivered,
// or at the start of the next Phase::Physics, before the events of its steps), to both
// objects except one that has been destroyed. Ends that fall due together go out in the
// pairs' creation order.
//
// The world is the square of ±kWorldLimit world units around the origin. A collider whose
// shape leaves it (or whose pose is not a finite number) is out of every query and contact
// until it is back, which is said once in the log; queries never reach beyond it.
//
// Costs: a query or a step visits only the colliders whose transforms changed (the world
// watches them, see TransformWatcher) or whose shape values were set since the last one;
// removing a collider costs the same however many there are.
class PhysicsWorld : public System, private TransformWatcher {
public:
    static constexpr double kFixedStep = 0.02;  // seconds of game time
    static constexpr float kWorldLimit = 1e6f;  // world units from the origin, on each axis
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

    // Whether each query first pushes moved and reshaped colliders to their bodies (only
    // those: it costs nothing when nothing moved). A caller may turn it off and call
    // syncTransforms() itself. Steps always sync.
    bool autoSyncTransforms = true;
    void syncTransforms() { syncBodies(); }

    // Runs one fixed step now (tests; Phase::Physics runs them from game time).
    void step();
    std::uint64_t stepCount() const { return stepCount_; }
    std::size_t colliderCount() const { return active_.size(); }
    std::size_t contactCount() const;

    // Queries: see queries.h for the rules they share.
    // Colliders overlapping the circle (centre and radius in world units), creation order.
    // The radius is at most 4 kWorldLimit.
    void overlapCircleAll(std::vector<Collider2D*>& out, Vec2 center, float radius, LayerMask mask = {});
    std::vector<Collider2D*> overlapCircleAll(Vec2 center, float radius, LayerMask mask = {});
    // Colliders containing the point (world units), creation order.
    void overlapPointAll(std::vector<Collider2D*>& out, Vec2 point, LayerMask mask = {});
    // Hits of the ray from `origin` along `direction` (any length but zero; a zero direction
    // finds nothing) over `distance` world units, nearest first. An unlimited distance covers
    // every collider of the scene. A ray that starts outside the world finds nothing.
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
    // A value of the collider's shape (size, radius, offset, trigger flag) was set.
    void colliderReshaped(Collider2D& c);
    void addRigidbody(Rigidbody2D& rb);
    void removeRigidbody(Rigidbody2D& rb);

private:
    // One collider and its Box2D body. A removed collider's record keeps its pointers until
    // the ends of its pairs are out (flushRemovals), then its slot is freed.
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
        bool reshaped = false;  // in reshaped_
        bool inWorld = false;   // inside the world: its body is in the broad phase
        int watch = -1;         // its transform's entry in watches_
        int nextOnWatch = -1;   // the next collider of the same transform
        int activeIndex = -1;   // its place in active_
        Affine pose;        // the object's localToWorld at the last sync
        ShapeParams params;
        Vec2 lo, hi;        // exact world AABB
    };
    // A transform with colliders, watched for changes of its world pose.
    struct Watch {
        Transform* transform = nullptr;  // null once its last collider went
        int firstSlot = -1;              // its colliders, linked through Record::nextOnWatch
        bool moved = false;              // in moved_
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
    void worldPoseChanged(std::uint32_t token) override;
    void integrateBodies(float dt);
    void setBodyType(SceneObject& o, bool kinematic);
    void updateBody(Record& r, const Affine& pose, const ShapeParams& p);
    // Pushes moved and reshaped colliders to their bodies; true if any changed.
    bool syncBodies();
    void syncForQuery() {
        if (autoSyncTransforms) syncBodies();
    }
    int watchOf(Transform& t);
    void unwatch(Record& r, int slot);
    // The scene bounds grow with every collider; they are computed again only when a collider
    // that set them moved in or went, and an unlimited ray needs them.
    void growBounds(const Record& r);
    bool setsBounds(const Record& r) const;
    void exactBounds();
    // contacts.cpp
    void findContacts();
    bool shapesOverlap(const Record& a, const Record& b) const;
    // Ends the pairs of removed colliders and frees their slots.
    void flushRemovals();
    void pushEvent(EventKind kind, const Pair& p);
    void dispatch();
    void deliver(const Event& e);
    bool stillPaired(const Event& e) const;
    Vec2 contactPoint(const Record& a, const Record& b) const;
    void keepAlive(SceneObject& o);
    // queries.cpp
    void collectCandidates(Vec2 lo, Vec2 hi);
    float sceneReach(Vec2 from);
    // False (and said once in the log) when a query's input is not a finite number.
    bool finiteQuery(const char* query, std::initializer_list<float> values);

    Runtime& rt_;
    std::unique_ptr<b2World> world_;
    std::vector<Record> records_;  // by slot
    std::vector<int> freeSlots_;
    std::vector<int> active_;      // live slots, in no order
    std::vector<int> removed_;     // slots of removed colliders whose pairs have not ended yet
    std::vector<Watch> watches_;
    std::vector<int> freeWatches_;
    std::vector<int> moved_;       // watches whose transform moved since the last sync
    std::vector<int> reshaped_;    // slots whose shape values were set since the last sync
    std::vector<Rigidbody2D*> bodies_;  // enabled rigid bodies, creation order
    std::vector<int> dirtySlots_;  // slots marked dirty since the last contact pass
    std::vector<Pair> pairs_, nextPairs_;
    std::vector<Event> events_;
    std::vector<std::shared_ptr<const void>> keepAlive_;  // targets of pending end events
    std::vector<int> candidates_;
    std::vector<Collider2D*> pointScratch_;
    Vec2 sceneLo_{}, sceneHi_{};
    bool haveScene_ = false;
    bool boundsLoose_ = false;  // a collider that set the bounds moved in or went
    bool outsideLogged_ = false;
    bool nonFiniteLogged_ = false;
    bool dispatching_ = false;
    double accumulator_ = 0;
    std::uint64_t stepCount_ = 0;
    std::uint64_t orderCounter_ = 0;
};

} // namespace stage
