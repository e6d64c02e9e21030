#pragma once
#include <cstdint>
#include <string_view>

#include "engine/content/project.h"

namespace stage {

// The physics layers (SceneObject::layer, an index in Project::physicsLayers) that a query
// looks at. A default-constructed mask means every layer but the project's ignore-raycast
// layer; it is resolved against the project when the query runs.
struct LayerMask {
    std::uint32_t bits = 0;
    bool projectDefault = true;

    static LayerMask defaultLayers() { return {}; }
    static LayerMask everything() { return {~0u, false}; }
    // Only the layer with this index (nothing for an index outside 0..31).
    static LayerMask only(int layer) {
        return {layer >= 0 && layer < 32 ? (1u << layer) : 0u, false};
    }
    // Only the named layer of the project (nothing for an unknown name).
    static LayerMask named(const Project& p, std::string_view name) { return only(p.physicsLayer(name)); }

    // The layers as bits, with the default resolved against the project.
    std::uint32_t resolve(const Project& p) const {
        if (!projectDefault) return bits;
        int ignored = p.physicsLayer(p.ignoreRaycastLayer);
        return ignored >= 0 && ignored < 32 ? ~(1u << ignored) : ~0u;
    }
};

// Whether a layer index is in resolved mask bits (layers outside 0..31 never are).
inline bool layerInMask(int layer, std::uint32_t bits) {
    return layer >= 0 && layer < 32 && (bits & (1u << layer)) != 0;
}

} // namespace stage
