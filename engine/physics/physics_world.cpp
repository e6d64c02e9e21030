#include "engine/physics/physics_world.h"

#include <algorithm>
#include <box2d/box2d.h>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/content/codecs.h"
#include "engine/device/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"

namespace stage {

namespace {

bool samePose(const Affine& x, const Affine& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}

bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

bool insideWorld(Vec2 lo, Vec2 hi) {
    constexpr float limit = PhysicsWorld::kWorldLimit;
    return finite(lo) && finite(hi) && lo.x >= -limit && lo.y >= -limit && hi.x <= limit && hi.y <= limit;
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

PhysicsWorld::~PhysicsWorld() {
    for (Watch& w : watches_)
        if (w.transform) w.transform->setWatcher(nullptr);
}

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
    flushRemovals();
    integrateBodies(static_cast<float>(kFixedStep));
    syncBodies();
    findContacts();
    dispatch();
}

void PhysicsWorld::worldPoseChanged(std::uint32_t token) {
    Watch& w = watches_[token];
    if (w.moved) return;
    w.moved = true;
    moved_.push_back(static_cast<int>(token));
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
    const int slot = static_cast<int>(&r - records_.data());
    if (!r.dirty) dirtySlots_.push_back(slot);
    r.dirty = true;
    if (r.inWorld && setsBounds(r)) boundsLoose_ = true;
    r.pose = pose;
    r.params = p;
    ColliderGeometry g = computeGeometry(pose, p);
    const Bounds b = worldBounds(g, p.shape);
    r.lo = {b.center.x - b.extents.x, b.center.y - b.extents.y};
    r.hi = {b.center.x + b.extents.x, b.center.y + b.extents.y};
    if (!insideWorld(r.lo, r.hi)) {
        // Out of the broad phase, so that no query and no pair meets it and Box2D never sees
        // a position it cannot work with.
        if (r.inWorld) r.body->SetEnabled(false);
        r.inWorld = false;
        if (!outsideLogged_) {
            outsideLogged_ = true;
            rt_.log.write("physics: " + quoteForLog(objectPath(r.object)) +
                          " is outside the world (beyond 1000000 units, or not a finite number); queries and contacts "
                          "leave it out until it is back");
        }
        return;
    }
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
    // Also refreshes the broad-phase proxy from the new shape (a disabled body only takes
    // the pose; enabling it makes its proxy there).
    r.body->SetTransform(b2Vec2(g.position.x, g.position.y), g.angle);
    if (!r.inWorld) r.body->SetEnabled(true);
    r.inWorld = true;
    growBounds(r);
}

bool PhysicsWorld::syncBodies() {
    bool changed = false;
    for (int w : moved_) {
        Watch& watch = watches_[w];
        watch.moved = false;
        if (!watch.transform) {  // its last collider went while it waited here
            freeWatches_.push_back(w);
            continue;
        }
        // Reading the pose also lets the transform tell of its next change.
        const Affine& pose = watch.transform->localToWorld();
        for (int s = watch.firstSlot; s >= 0; s = records_[s].nextOnWatch) {
            Record& r = records_[s];
            if (samePose(pose, r.pose)) continue;
            updateBody(r, pose, r.params);
            changed = true;
        }
    }
    moved_.clear();
    for (int s : reshaped_) {
        Record& r = records_[s];
        r.reshaped = false;
        if (!r.live) continue;
        const ShapeParams p = shapeParamsOf(*r.collider);
        if (p == r.params) continue;
        updateBody(r, r.transform->localToWorld(), p);
        changed = true;
    }
    reshaped_.clear();
    // Moved proxies wait in the broad phase's move buffer until a step empties it; a step of
    // zero time does only that (no body here is dynamic, so Box2D makes no contacts).
    if (changed) world_->Step(0, 0, 0);
    return changed;
}

void PhysicsWorld::growBounds(const Record& r) {
    sceneLo_ = haveScene_ ? Vec2(std::min(sceneLo_.x, r.lo.x), std::min(sceneLo_.y, r.lo.y)) : r.lo;
    sceneHi_ = haveScene_ ? Vec2(std::max(sceneHi_.x, r.hi.x), std::max(sceneHi_.y, r.hi.y)) : r.hi;
    haveScene_ = true;
}

bool PhysicsWorld::setsBounds(const Record& r) const {
    return r.lo.x <= sceneLo_.x || r.lo.y <= sceneLo_.y || r.hi.x >= sceneHi_.x || r.hi.y >= sceneHi_.y;
}

void PhysicsWorld::exactBounds() {
    haveScene_ = false;
    for (int s : active_)
        if (records_[s].inWorld) growBounds(records_[s]);
    boundsLoose_ = false;
}

int PhysicsWorld::watchOf(Transform& t) {
    if (t.watcher() == this) return static_cast<int>(t.watchToken());
    int w;
    if (!freeWatches_.empty()) {
        w = freeWatches_.back();
        freeWatches_.pop_back();
    } else {
        w = static_cast<int>(watches_.size());
        watches_.emplace_back();
    }
    watches_[w] = Watch{&t, -1, false};
    t.setWatcher(this, static_cast<std::uint32_t>(w));
    return w;
}

void PhysicsWorld::unwatch(Record& r, int slot) {
    Watch& watch = watches_[r.watch];
    int* link = &watch.firstSlot;
    while (*link != slot) link = &records_[*link].nextOnWatch;
    *link = r.nextOnWatch;
    if (watch.firstSlot < 0) {
        watch.transform->setWatcher(nullptr);
        watch.transform = nullptr;
        if (!watch.moved) freeWatches_.push_back(r.watch);  // else freed by the next sync
    }
    r.watch = r.nextOnWatch = -1;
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
    r.watch = watchOf(c.transform());
    r.nextOnWatch = watches_[r.watch].firstSlot;
    watches_[r.watch].firstSlot = s;

    b2BodyDef bd;
    bd.type = hasRigidbody(*r.object) ? b2_kinematicBody : b2_staticBody;
    bd.enabled = false;  // updateBody puts it in the broad phase where it belongs
    bd.userData.pointer = static_cast<uintptr_t>(s);
    r.body = world_->CreateBody(&bd);
    b2PolygonShape poly;
    b2CircleShape circle;
    b2FixtureDef fd;
    fd.shape = c.shape() == ColliderShape::Box ? static_cast<b2Shape*>(&poly) : &circle;
    fd.isSensor = c.isTrigger();
    fd.userData.pointer = static_cast<uintptr_t>(s);
    r.shape = r.body->CreateFixture(&fd)->GetShape();
    // Reading the pose here also lets the transform tell of its next change.
    updateBody(r, r.transform->localToWorld(), shapeParamsOf(c));

    r.activeIndex = static_cast<int>(active_.size());
    active_.push_back(s);
    c.slot_ = s;
}

void PhysicsWorld::removeCollider(Collider2D& c) {
    if (c.slot_ < 0) return;
    const int s = c.slot_;
    c.slot_ = -1;
    Record& r = records_[s];
    // The ends of its pairs go out at the next delivery point; until then the handlers on
    // the other side may still look at this collider and its object.
    if (auto sp = r.collider->weak_from_this().lock()) keepAlive_.push_back(std::move(sp));
    keepAlive(*r.object);
    if (r.inWorld && setsBounds(r)) boundsLoose_ = true;
    world_->DestroyBody(r.body);
    r.body = nullptr;
    r.shape = nullptr;
    r.live = false;
    r.inWorld = false;
    unwatch(r, s);
    const int last = active_.back();
    active_[r.activeIndex] = last;
    records_[last].activeIndex = r.activeIndex;
    active_.pop_back();
    r.activeIndex = -1;
    removed_.push_back(s);
}

void PhysicsWorld::colliderReshaped(Collider2D& c) {
    if (c.slot_ < 0) return;
    Record& r = records_[c.slot_];
    if (r.reshaped) return;
    r.reshaped = true;
    reshaped_.push_back(c.slot_);
}

std::size_t PhysicsWorld::contactCount() const {
    std::size_t n = 0;
    for (const Pair& p : pairs_) n += records_[p.a].live && records_[p.b].live;
    return n;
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
        if (records_[p.a].live && records_[p.b].live)
            contacts.push_back({objectPath(records_[p.a].object), objectPath(records_[p.b].object),
                            p.trigger ? "trigger" : "collision"});
    out["physics"] = {{"steps", stepCount_}, {"colliders", active_.size()}, {"contacts", std::move(contacts)}};
}

} // namespace stage
