#pragma once
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/scene/component.h"
#include "engine/scene/math.h"

namespace stage { class Camera; }

// The sample scene's drag: a finger (or the mouse) that goes down on this object's collider
// carries the object until it lifts, keeping the offset where it was taken. The object's
// sprite is kept whole inside the main camera's view, carried or not, so it cannot be lost.
class SampleDragger : public stage::Behaviour {
public:
    std::shared_ptr<stage::AudioClip> pickSound;  // played on the object's AudioSource when taken
    std::shared_ptr<stage::AudioClip> dropSound;  // and when let go

    void onUpdate() override;
    template <class B> static void describe(B& b) {
        b.field("pickSound", &SampleDragger::pickSound);
        b.field("dropSound", &SampleDragger::dropSound);
    }

private:
    void play(const std::shared_ptr<stage::AudioClip>& clip);
    void keepInView(const stage::Camera& cam);
    bool dragging_ = false;
    stage::Vec2 grab_{};
};
