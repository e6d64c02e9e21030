/*
 * Sets up a runtime with physics for the tests and gives them short ways to place named colliders
 * and to read results as names. PhysicsScene owns the runtime, and its helpers build on each
 * other: box and circle create their object through object. ContactLog is a component that turns
 * the physics callbacks of its object into text lines in a journal the test owns, and countOf
 * counts such lines.
 */
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/circle_collider.h"
#include "engine/physics/contact.h"
#include "engine/physics/install.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"

// A run with physics and helpers to place colliders.
struct PhysicsScene {
    stage::Runtime rt;
    // Belongs to rt and is not freed here; it can be fetched only once installPhysics has run.
    stage::PhysicsWorld* world = nullptr;

    PhysicsScene() {
        // Tests pick layers by these names, so a renamed entry changes what their masks match.
        rt.project.physicsLayers = {"Default", "TransparentFX", "Ignore Raycast", "InteractableObject"};
        stage::installPhysics(rt);
        world = rt.system<stage::PhysicsWorld>();
    }
    stage::SceneObject* object(const std::string& name, stage::Vec2 at) {
        auto* o = rt.scenes().createObject(name);
        o->transform().setPosition(at);
        return o;
    }
    // The default size reaches 0.5 to each side of the position.
    stage::BoxCollider2D* box(const std::string& name, stage::Vec2 at, stage::Vec2 size = {1, 1}) {
        auto* c = object(name, at)->addComponent<stage::BoxCollider2D>();
        c->setSize(size);
        return c;
    }
    stage::CircleCollider2D* circle(const std::string& name, stage::Vec2 at, float radius = 0.5f) {
        auto* c = object(name, at)->addComponent<stage::CircleCollider2D>();
        c->setRadius(radius);
        return c;
    }
    // Keeps the order of the query. The default mask leaves out "Ignore Raycast".
    std::vector<std::string> circleNames(stage::Vec2 at, float radius, stage::LayerMask mask = {}) {
        std::vector<std::string> out;
        for (auto* c : world->overlapCircleAll(at, radius, mask)) out.push_back(c->object().name);
        return out;
    }
};

// Writes every physics event its object receives into a shared journal as
// "label:event:otherObjectName".
struct ContactLog : stage::Component {
    // Not owned and not checked: it must be set before the first event arrives, also after default
    // construction, and must outlive the component.
    std::vector<std::string>* journal = nullptr;
    std::string label;
    // One point for each begin, stay and end of a collision, in order of arrival; triggers add
    // none.
    std::vector<stage::Vec2> points;
    ContactLog() = default;
    ContactLog(std::vector<std::string>* j, std::string l) : journal(j), label(std::move(l)) {}

    void note(const char* what, const stage::Collider2D& other) {
        journal->push_back(label + ":" + what + ":" + other.object().name);
    }
    // A contact seen from the wrong side adds an extra entry and is then still logged as usual, so
    // a test comparing the whole journal fails on it.
    void collision(const char* what, const stage::Contact& c) {
        // The contact is seen from this object: its own collider is otherCollider.
        if (&c.otherCollider->object() != &object()) journal->push_back(label + ":wrong side");
        points.push_back(c.point);
        note(what, *c.collider);
    }
    void onCollisionBegin(const stage::Contact& c) override { collision("begin", c); }
    void onCollisionStay(const stage::Contact& c) override { collision("stay", c); }
    void onCollisionEnd(const stage::Contact& c) override { collision("end", c); }
    void onTriggerBegin(stage::Collider2D& o) override { note("tbegin", o); }
    void onTriggerStay(stage::Collider2D& o) override { note("tstay", o); }
    void onTriggerEnd(stage::Collider2D& o) override { note("tend", o); }
};

// Matches whole entries, such as "a:begin:Floor", not parts of them.
inline long countOf(const std::vector<std::string>& j, const std::string& entry) {
    return std::count(j.begin(), j.end(), entry);
}
