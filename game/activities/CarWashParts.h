#pragma once
// What the car wash's sponge and shower share: how a tool is handed to the child and taken
// back, and how a car's dirt and shine show the wash's progress.

namespace stage {
class SceneObject;
class SpriteRenderer;
} // namespace stage

namespace car_wash {

// True when `tool` is being carried: it has no parent (the item mover unparents what it
// lifts) and an item is being dragged.
bool carried(const stage::SceneObject& tool);

// Hands `tool` to the child: active, its 2D collider and animator enabled, draggable (once
// the interaction lock, if it is held, is released).
void handOut(stage::SceneObject& tool);
// Takes `tool` back: out of the finger if it is there, inactive, its 2D collider off, not
// draggable (also after the lock's release). Its animator is left as it is (the wash
// switched it off while the tool worked).
void takeBack(stage::SceneObject& tool);

// Sets the sprite's colour to white with alpha `alpha` (the wash's progress is the alpha
// alone; the colour is white whenever it changes). Returns the alpha set.
float setWhiteAlpha(stage::SpriteRenderer& sprite, float alpha);

} // namespace car_wash
