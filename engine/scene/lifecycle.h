#pragma once

namespace stage {

class SceneObject;
class Component;

// The lifecycle rules in one place: which hooks run when an object or component becomes
// active, inactive or destroyed. Hooks run only in a live scene.
struct Lifecycle {
    static bool live(const SceneObject& o);
    // Creates and enables the components of every active object of the subtree, pre-order.
    static void activateTree(SceneObject& root);
    // Disables the enabled components of the subtree (objects that were active), pre-order.
    static void deactivateTree(SceneObject& root);
    // Runs onCreate (once) and onEnable (if enabled) for a component of an active object.
    static void activateComponent(Component& c);
    static void deactivateComponent(Component& c);
    // onDisable (if enabled) then onDestroy (if created); marks it dead.
    static void destroyComponent(Component& c);
    // destroyComponent for every component of the subtree, pre-order.
    static void destroyTree(SceneObject& root);
    // Marks an object and its components dead (Refs to them read as none).
    static void markDead(SceneObject& o);
};

} // namespace stage
