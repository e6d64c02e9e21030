#pragma once
#include <memory>

#include "engine/scene/handle.h"
#include "engine/scene/math.h"
#include "game/interactables/Interactable.h"
#include "game/interactables/ThreadRenderer.h"

namespace stage {
class SceneObject;
struct Sprite;
} // namespace stage

// An item tied by a drawn thread to a fixed point. While enabled it owns a thread object (a
// copy of ThreadTemplate) whose first point sits at startingStaticPoint and whose last point
// follows endingMovingPoint every frame. The item mover keeps a dragged one inside
// [minX, maxX] x [minY, maxY] (world units, z 0). Released over a listed placing area it
// hangs there; anywhere else it springs back to where it hangs in 0.25 s.
class AttacherObjects : public Interactable {
public:
    // The fixed end of the thread.
    stage::Ref<stage::SceneObject> startingStaticPoint;
    // The point of the item where the thread ends (usually a child of the item).
    stage::Ref<stage::SceneObject> endingMovingPoint;
    // Template of the thread object: it carries a ThreadRenderer and a LineRenderer.
    stage::Ref<stage::SceneObject> ThreadTemplate;
    // The line's texture; none keeps the template's.
    std::shared_ptr<stage::Sprite> threadMaterial;
    // The line's colour at both ends (alpha forced to 1). Like every field of this class, it
    // has the plain zero default: the scene sets the style.
    stage::Color threadColor{0, 0, 0, 0};
    // The line's width at both ends, world units.
    float threadWidth = 0;
    // The drag rectangle, world units.
    float minX = 0;
    float maxX = 0;
    float minY = 0;
    float maxY = 0;
    // This item's thread object, made (or taken over again) when the item is enabled.
    stage::Ref<stage::SceneObject> thread;

    // Hangs the released item on a listed placing area under it (on its nearest free point,
    // turning to -160 degrees in a 0.25 s flight; or where it is, for an area without
    // points); otherwise ResetAttacherObject. Leaves isOnGround and lastInteractedWithObject.
    void InteractedWith() override;
    // Back under the initial parent with the initial scale and rotation, on "Default_Layer"
    // at the initial order; the local position tweens to where it hung on start in 0.25 s,
    // then every thread line (objects tagged "Thread") goes back to "Default_Layer".
    void ResetAttacherObject();

    // The item's local position taken on start.
    stage::Vec3 hangingPosition() const { return initialPosition; }

    // Makes (or re-uses) the thread and styles its line.
    void onEnable() override;
    // The base start, then the hanging position.
    void onStart() override;
    // The thread's last point follows endingMovingPoint.
    void onUpdate() override;
    // Hides the thread while the item is disabled or inactive.
    void onDisable() override;
    // Destroys the thread with the item, so no line is left hanging in the air.
    void onDestroy() override;

    template <class B> static void describe(B& b);

private:
    void makeThread();
    void followItem();

    stage::Ref<ThreadRenderer> threadUsing;
    stage::Ref<stage::SceneObject> endPoint;
    stage::Vec3 initialPosition{};
    // The thread this item made; not copied with the item, so a copy makes its own.
    stage::Ref<stage::SceneObject> madeThread_;
};
