#include "game/sample/SampleDragger.h"

#include "engine/audio/audio_source.h"
#include "engine/content/describe.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/runtime.h"

STAGE_REGISTER(SampleDragger)

void SampleDragger::onUpdate() {
    auto* input = runtime().system<stage::Input>();
    auto* renderer = runtime().system<stage::Renderer>();
    auto* physics = runtime().system<stage::PhysicsWorld>();
    stage::Camera* cam = renderer ? renderer->mainCamera() : nullptr;
    if (!input || !cam || !physics || input->touchCount() == 0) return;
    const stage::Touch& t = input->touch(0);
    stage::Vec2 world = cam->screenToWorldPoint(t.position).xy();
    if (t.phase == stage::TouchPhase::Began) {
        for (stage::Collider2D* c : physics->overlapCircleAll(world, 0.01f))
            if (&c->object() == &object()) {
                dragging_ = true;
                grab_ = transform().position().xy() - world;
                play(pickSound);
            }
    } else if (t.phase == stage::TouchPhase::Ended || t.phase == stage::TouchPhase::Canceled) {
        if (dragging_) play(dropSound);
        dragging_ = false;
    } else if (dragging_) {
        stage::Vec2 p = world + grab_;
        transform().setPosition({p.x, p.y, transform().position().z});
    }
}

void SampleDragger::play(const std::shared_ptr<stage::AudioClip>& clip) {
    if (!clip) return;
    if (auto* source = object().getComponent<stage::AudioSource>()) source->PlayOneShot(clip);
}
