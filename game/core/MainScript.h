#pragma once
#include "engine/scene/component.h"
#include "engine/scene/event.h"
#include "engine/scene/handle.h"
#include "engine/scene/math.h"
#include "engine/scene/scene_object.h"

// The touch dispatcher of a room: every frame it reads the first touch and raises the
// game's three touch events, and it measures the room's background, whose height bounds the
// vertical drag range.
class MainScript : public stage::Behaviour {
public:
    // The dispatcher of the scene created last; none once its object is gone.
    static inline stage::Ref<MainScript> instance;

    // The room's background object (it carries a sprite renderer).
    stage::Ref<stage::SceneObject> bgTransform;
    stage::Ref<stage::SceneObject> bg1Transform;
    stage::Ref<stage::SceneObject> bg2Transform;

    // Raised with the touch's screen position (pixels from the top-left corner, y down, z 0)
    // when the first touch begins, unless it is over a UI element or a UI element is selected.
    static inline stage::Event<stage::Vec3> OnMouseDown;
    // Raised when the first touch moves / ends (or is taken away by the system: the app or
    // its window lost the player, an ad took the screen).
    static inline stage::Event<> OnMouseMoved;
    static inline stage::Event<> OnMouseEnded;

    // Half the height / width of the background sprite's world bounds, world units, and
    // the bounds themselves; measured when the dispatcher is enabled.
    static inline float maxHeightFromCenter = 0;
    static inline float maxWidthFromCenter = 0;
    static inline stage::Bounds bgBounds{};

    void onCreate() override;
    void onEnable() override;
    // Nothing is raised while GameManager::gamePaused is set.
    void onUpdate() override;

    template <class B> static void describe(B& b);

private:
    void measureBackground();
    bool isTouchEnabled = true;
};
