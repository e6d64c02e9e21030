#pragma once
#include "engine/scene/component.h"
#include "engine/scene/event.h"
#include "engine/scene/handle.h"

namespace stage { class Transform; }
class PlacingObjectData;

// Writes the name of each item placed on the placing area of its own object to the log.
class spongeHandler : public stage::Behaviour {
public:
    // Logs the name of `parentX`'s first child (nothing when the point holds nothing).
    void OnObjectPlaced(stage::Transform* parentX);

    void onEnable() override;
    void onDisable() override;

    template <class B> static void describe(B&) {}

private:
    stage::Subscription placed_;
};
