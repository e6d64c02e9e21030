#pragma once
#include <memory>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/time/sequence.h"

namespace stage {
class SceneObject;
struct AudioClip;
} // namespace stage

// A juice box that fills the empty glass standing on its placing area. A tap pours: the box's
// particles and the looping pouring sound start, every juice box of the group becomes
// untappable and the glass undraggable; from 0.5 s after the tap the liquid (the glass's
// child `index`) grows by 0.01 world units every 0.1 s up to 0.28, when the glass is full and
// everything is given back.
class JuiceHandler : public stage::Behaviour {
public:
    // Every juice box sharing the glass, this one included (each with a 2D collider).
    std::vector<stage::Ref<stage::SceneObject>> juices;
    // The placing area the glass stands on: the glass is the only child of its first child.
    stage::Ref<stage::SceneObject> placingObjectOfGlass;
    // Which child of the glass is this juice's liquid (a sprite drawn at an adjustable size).
    int index = 0;
    // Loops on the sound manager's loop channel while pouring.
    std::shared_ptr<stage::AudioClip> waterSound;

    // The liquid's drawn height when the glass is full, world units.
    static constexpr float kFullHeight = 0.28f;
    // Growth of the liquid per step, world units, and the time between steps, seconds.
    static constexpr float kStep = 0.01f;
    static constexpr float kStepTime = 0.1f;

    // Starts pouring into the glass, unless the glass place holds no glass, more than one
    // object, or a full glass (then only the camera lock and the log line result).
    void StartActivity();
    // Releases the camera lock.
    void StopActivity();
    // Called 0.5 s after a tap that pours: starts PourJuice.
    void StartPouring();
    // Grows the liquid step by step until the glass is full.
    stage::Sequence PourJuice();

    // True from a pouring tap until the glass is full.
    bool pouring() const { return pouring_; }

    template <class B> static void describe(B& b);

private:
    void setJuiceColliders(bool on);
    void playParticles(bool on);
    // Ends the pour: particles and loop off, glass draggable (and full when `filled`), every
    // juice box tappable again.
    void finishPouring(bool filled);

    stage::Ref<stage::SceneObject> liquid;
    stage::Ref<stage::SceneObject> glass_;
    bool pouring_ = false;
};
