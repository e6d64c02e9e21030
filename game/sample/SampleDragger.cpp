/*
 * Moves an object with the first touch and then clamps it to the camera's view. A touch that
 * begins on the object's collider sets dragging_ and records grab_, later phases move the object
 * by that offset, and an ended or cancelled touch clears the flag. The clamp comes after the move,
 * so a drag past the edge is corrected in the same update.
 */
#include "game/sample/SampleDragger.h"

#include "engine/audio/audio_source.h"
#include "engine/content/describe.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"

STAGE_REGISTER(SampleDragger)

void SampleDragger::onUpdate() {
    auto* input = runtime().system<stage::Input>();
    auto* physics = runtime().system<stage::PhysicsWorld>();
    stage::Camera* cam = stage::Camera::main(runtime());
    if (!input || !cam || !physics) return;
    if (input->touchCount() == 0) return keepInView(*cam);
    const stage::Touch& t = input->touch(0);
    stage::Vec2 world = cam->screenToWorldPoint(t.position).xy();
    if (t.phase == stage::TouchPhase::Began) {
        for (stage::Collider2D* c : physics->overlapCircleAll(world, 0.01f))
            if (&c->object() == &object()) {
                dragging_ = true;
                // The offset stops the object from jumping to the finger: taken at x 3 while it
                // stands at 3.4, it stays 0.4 to the right.
                grab_ = transform().position().xy() - world;
                play(pickSound);
            }
    } else if (t.phase == stage::TouchPhase::Ended || t.phase == stage::TouchPhase::Canceled) {
        if (dragging_) play(dropSound);
        dragging_ = false;
    } else if (dragging_) {
        stage::Vec2 p = world + grab_;
        // Only x and y follow the finger; z keeps its value.
        transform().setPosition({p.x, p.y, transform().position().z});
    }
    // Also when it is not carried: a turned or resized screen must not leave it outside.
    keepInView(*cam);
}

void SampleDragger::keepInView(const stage::Camera& cam) {
    const auto* sprite = object().getComponent<stage::SpriteRenderer>();
    if (!sprite) return;
    const stage::Bounds bounds = sprite->bounds();
    const stage::Vec3 at = transform().position();
    const stage::Vec2 centre = cam.transform().position().xy();
    // The margins run from the object's position to each edge of its bounds, so an off-centre
    // pivot works too. With the view centred on 0, a half width of 5 and a sprite reaching 1 to
    // each side, x is held between -4 and 4.
    const float halfWidth = cam.halfWidth(), halfHeight = cam.orthographicSize;
    // The lower bound wins: a view smaller than the sprite keeps its left or bottom edge.
    const stage::Vec3 kept{stage::clamp(at.x, centre.x - halfWidth + (at.x - bounds.min().x),
                                        centre.x + halfWidth - (bounds.max().x - at.x)),
                           stage::clamp(at.y, centre.y - halfHeight + (at.y - bounds.min().y),
                                        centre.y + halfHeight - (bounds.max().y - at.y)),
                           at.z};
    if (kept.x != at.x || kept.y != at.y) transform().setPosition(kept);
}

void SampleDragger::play(const std::shared_ptr<stage::AudioClip>& clip) {
    if (!clip) return;
    if (auto* source = object().getComponent<stage::AudioSource>()) source->PlayOneShot(clip);
}
