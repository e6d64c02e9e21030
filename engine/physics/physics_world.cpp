#include "engine/physics/physics_world.h"

#include <algorithm>
#include <box2d/box2d.h>
#include <nlohmann/json.hpp>

#include "engine/content/codecs.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"

namespace stage {

namespace {

bool samePose(const Affine& x, const Affine& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}

bool hasRigidbody(const SceneObject& o) {
    for (const auto& c : o.components())
        if (auto* rb = dynamic_cast<const Rigidbody2D*>(c.get()); rb && c->alive() && rb->simulated()) return true;
    return false;
}

} // namespace

PhysicsWorld::PhysicsWorld(Runtime& rt) : rt_(rt), world_(std::make_unique<b2World>(b2Vec2(0, 0))) {
    // Box2D never applies forces here (there are no dynamic bodies); clearing them at every
    // flush would only walk every body.
    world_->SetAutoClearForces(false);
    // A world added after a scene went live picks up what is already active.
    std::vector<SceneObject*> objects;
    rt.scenes().collectAll(objects);
    for (SceneObject* o : objects)
        for (const auto& c : o->components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (auto* col = dynamic_cast<Collider2D*>(c.get())) addCollider(*col);
            else if (auto* rb = dynamic_cast<Rigidbody2D*>(c.get())) addRigidbody(*rb);
        }
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::run(Phase, Runtime& rt) {
    dispatch();  // ends of pairs whose collider went away since the last physics phase
    accumulator_ += rt.clock.deltaTime;
    // The tolerance keeps a frame of exactly one step (0.02 s in float) from rounding short.
    constexpr double kTolerance = 1e-6;
    int steps = 0;
    while (accumulator_ + kTolerance >= kFixedStep) {
        if (steps == kMaxStepsPerFrame) {
            accumulator_ = 0;
            break;
        }
        accumulator_ -= kFixedStep;
        ++steps;
        step();
    }
}

void PhysicsWorld::step() {
    ++stepCount_;
    integrateBodies(static_cast<float>(kFixedStep));
    syncBodies(true);
    findContacts();
    dispatch();
}

void PhysicsWorld::integrateBodies(float dt) {
    for (Rigidbody2D* rb : bodies_) {
        if (!rb->isKinematic) rb->velocity += gravity * (rb->gravityScale * dt);
        Transform& t = rb->transform();
        if (rb->velocity.x != 0 || rb->velocity.y != 0) t.setPosition(t.position() + Vec3(rb->velocity * dt));
        if (rb->angularVelocity != 0) t.setRotation(t.rotation() + rb->angularVelocity * dt);
    }
}

void PhysicsWorld::updateBody(Record& r, const Affine& pose, const ShapeParams& p) {
    ColliderGeometry g = computeGeometry(pose, p);
    b2Vec2 center(g.localCenter.x, g.localCenter.y);
    // The shape is changed in place: no contact or mass in Box2D depends on it, and it saves
    // a fixture allocation whenever a collider is resized.
    if (p.shape == ColliderShape::Box) {
        auto* poly = static_cast<b2PolygonShape*>(r.shape);
        poly->SetAsBox(g.halfExtents.x, g.halfExtents.y, center, 0);
        // No skin: the box has exactly its stated size for overlaps, point tests and rays alike
        // (Box2D's polygon ray cast and point test ignore the skin anyway).
        poly->m_radius = 0;
    } else {
        auto* circle = static_cast<b2CircleShape*>(r.shape);
        circle->m_p = center;
        circle->m_radius = g.radius;
    }
    // Also refreshes the broad-phase proxy from the new shape.
    r.body->SetTransform(b2Vec2(g.position.x, g.position.y), g.angle);
    b2AABB box;
    r.shape->ComputeAABB(&box, r.body->GetTransform(), 0);
    r.lo = {box.lowerBound.x, box.lowerBound.y};
    r.hi = {box.upperBound.x, box.upperBound.y};
    // Grown here too, so that a collider added since the last full sync is inside it.
    sceneLo_ = haveScene_ ? Vec2(std::min(sceneLo_.x, r.lo.x), std::min(sceneLo_.y, r.lo.y)) : r.lo;
    sceneHi_ = haveScene_ ? Vec2(std::max(sceneHi_.x, r.hi.x), std::max(sceneHi_.y, r.hi.y)) : r.hi;
    haveScene_ = true;
    r.pose = pose;
    r.params = p;
    if (!r.dirty) dirtySlots_.push_back(static_cast<int>(&r - records_.data()));
    r.dirty = true;
}

bool PhysicsWorld::syncBodies(bool exactBounds) {
    bool changed = false;
    for (SyncEntry& e : sync_) {
        const Affine& pose = e.transform->localToWorld();
        ShapeParams p = shapeParamsOf(*e.collider);
        if (samePose(pose, e.pose) && p == e.params) continue;
        updateBody(records_[e.slot], pose, p);
        e.pose = pose;
        e.params = p;
        changed = true;
    }
    if (exactBounds) {
        haveScene_ = false;
        for (int s : active_) {
            const Record& r = records_[s];
            sceneLo_ = haveScene_ ? Vec2(std::min(sceneLo_.x, r.lo.x), std::min(sceneLo_.y, r.lo.y)) : r.lo;
            sceneHi_ = haveScene_ ? Vec2(std::max(sceneHi_.x, r.hi.x), std::max(sceneHi_.y, r.hi.y)) : r.hi;
            haveScene_ = true;
        }
    }
    // Moved proxies wait in the broad phase's move buffer until a step empties it; a step of
    // zero time does only that (no body here is dynamic, so Box2D makes no contacts).
    if (changed) world_->Step(0, 0, 0);
    return changed;
}

void PhysicsWorld::addCollider(Collider2D& c) {
    if (c.slot_ >= 0) return;
    if (c.order_ == 0) c.order_ = nextCreationOrder();
    int s;
    if (!freeSlots_.empty()) {
        s = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        s = static_cast<int>(records_.size());
        records_.emplace_back();
    }
    Record& r = records_[s];
    r.collider = &c;
    r.object = &c.object();
    r.transform = &c.transform();
    r.order = c.order_;
    r.live = true;

    b2BodyDef bd;
    bd.type = hasRigidbody(*r.object) ? b2_kinematicBody : b2_staticBody;
    bd.userData.pointer = static_cast<uintptr_t>(s);
    r.body = world_->CreateBody(&bd);
    b2PolygonShape poly;
    b2CircleShape circle;
    b2FixtureDef fd;
    fd.shape = c.shape() == ColliderShape::Box ? static_cast<b2Shape*>(&poly) : &circle;
    fd.isSensor = c.isTrigger;
    fd.userData.pointer = static_cast<uintptr_t>(s);
    r.shape = r.body->CreateFixture(&fd)->GetShape();
    updateBody(r, r.transform->localToWorld(), shapeParamsOf(c));

    auto at = std::upper_bound(active_.begin(), active_.end(), r.order,
                               [&](std::uint64_t order, int slot) { return order < records_[slot].order; });
    sync_.insert(sync_.begin() + (at - active_.begin()), SyncEntry{r.transform, &c, r.pose, r.params, s});
    active_.insert(at, s);
    c.slot_ = s;
}

void PhysicsWorld::removeCollider(Collider2D& c) {
    if (c.slot_ < 0) return;
    int s = c.slot_;
    c.slot_ = -1;
    endPairsOf(s);
    Record& r = records_[s];
    if (r.dirty) std::erase(dirtySlots_, s);
    world_->DestroyBody(r.body);
    std::uint32_t generation = r.generation + 1;
    r = Record{};
    r.generation = generation;
    freeSlots_.push_back(s);
    auto at = std::find(active_.begin(), active_.end(), s);
    sync_.erase(sync_.begin() + (at - active_.begin()));
    active_.erase(at);
}

void PhysicsWorld::addRigidbody(Rigidbody2D& rb) {
    if (rb.registered_) return;
    if (rb.order_ == 0) rb.order_ = nextCreationOrder();
    rb.registered_ = true;
    auto at = std::upper_bound(bodies_.begin(), bodies_.end(), rb.order_,
                               [](std::uint64_t order, const Rigidbody2D* b) { return order < b->order_; });
    bodies_.insert(at, &rb);
    setBodyType(rb.object(), true);
}

void PhysicsWorld::removeRigidbody(Rigidbody2D& rb) {
    if (!rb.registered_) return;
    rb.registered_ = false;
    std::erase(bodies_, &rb);
    setBodyType(rb.object(), hasRigidbody(rb.object()));
}

void PhysicsWorld::setBodyType(SceneObject& o, bool kinematic) {
    for (const auto& c : o.components())
        if (auto* col = dynamic_cast<Collider2D*>(c.get()); col && col->slot_ >= 0)
            records_[col->slot_].body->SetType(kinematic ? b2_kinematicBody : b2_staticBody);
}

void PhysicsWorld::dump(nlohmann::json& out) const {
    nlohmann::json contacts = nlohmann::json::array();
    for (const Pair& p : pairs_)
        contacts.push_back({objectPath(records_[p.a].object), objectPath(records_[p.b].object),
                            p.trigger ? "trigger" : "collision"});
    out["physics"] = {{"steps", stepCount_}, {"colliders", active_.size()}, {"contacts", std::move(contacts)}};
}

} // namespace stage
