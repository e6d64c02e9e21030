/*
 * Turns the physics world's circle and ray queries into plain collider lists for the drop rules.
 * Each query empties the caller's vector before it looks for a physics world, so results of an
 * earlier query never remain.
 */
#include "game/interactables/DropQueries.h"

#include "engine/physics/physics_world.h"
#include "engine/runtime.h"

void collidersInCircle(stage::Runtime& rt, stage::Vec2 center, float radius, std::vector<stage::Collider2D*>& out) {
    out.clear();
    if (auto* world = rt.system<stage::PhysicsWorld>()) world->overlapCircleAll(out, center, radius);
}

void collidersInCircleOnLayer(stage::Runtime& rt, stage::Vec2 center, float radius, std::string_view layer,
                              std::vector<stage::Collider2D*>& out) {
    out.clear();
    if (auto* world = rt.system<stage::PhysicsWorld>())
        world->overlapCircleAll(out, center, radius, stage::LayerMask::named(rt.project, layer));
}

void collidersBelow(stage::Runtime& rt, stage::Vec2 origin, std::vector<stage::Collider2D*>& out) {
    out.clear();
    auto* world = rt.system<stage::PhysicsWorld>();
    if (!world) return;
    // One buffer per call: a drop may start a nested drop (a reset that drops again).
    std::vector<stage::RaycastHit2D> hits;
    // The -3 only points the ray down; its reach comes from kUnlimitedDistance.
    world->raycastAll(hits, origin, {0, -3}, stage::kUnlimitedDistance);
    out.reserve(hits.size());
    // Keeps the ray's hit order, on which the nearest-first result depends.
    for (const auto& h : hits) out.push_back(h.collider);
}
