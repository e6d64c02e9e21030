#pragma once

namespace stage {

class SceneObject;

// The highest / lowest sorting order of the sprite renderers on `root` and its descendants,
// inactive ones included, whatever their sorting layer; 0 when there are none. They
// allocate nothing (the pick ranks every hit under the finger with them).
int highestSortingOrder(const SceneObject& root);
int lowestSortingOrder(const SceneObject& root);

} // namespace stage
