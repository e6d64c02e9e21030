#pragma once
#include "engine/scene/component.h"

// Marks an object the finger can pick. Among overlapping pickable objects the one whose
// sprites reach the highest sorting order is taken.
class SortOrderScript : public stage::Behaviour {
public:
    // The highest sorting order of the sprite renderers on this object and all its
    // descendants, inactive ones included, whatever their sorting layer; 0 when there are none.
    int GetHighestSortingOrder() const;

    template <class B> static void describe(B&) {}
};
