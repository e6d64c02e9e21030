#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/scene/handle.h"
#include "engine/scene/math.h"
#include "engine/scene/scene_object.h"

namespace stage {

struct FieldDesc;
class Runtime;

// Where one curve writes: its target object and, for a field, the component and field desc.
struct CurveTarget {
    Ref<SceneObject> object;
    Ref<Component> component;
    const FieldDesc* field = nullptr;
    bool operator==(const CurveTarget& o) const {
        return object == o.object && component == o.component && field == o.field;
    }
};

// Finds the target of a curve under `root`. On failure returns false with `why` set.
bool resolveCurveTarget(SceneObject& root, const AnimationCurve& c, CurveTarget& out, std::string& why);

// A curve of a clip bound to its target for one animator.
struct CurveBinding {
    const AnimationCurve* curve = nullptr;
    CurveTarget target;
    bool bound = false;
    std::size_t lastStep = static_cast<std::size_t>(-1);  // stepped: key last applied
    nlohmann::json scratch;  // interpolated field: the value handed to the field, reused
    bool reported = false;   // a failed write was logged
};

// The value a property had before any clip touched it.
struct PoseValue {
    AnimProperty property = AnimProperty::Position;
    CurveTarget target;
    Vec3 vector;             // position or scale
    float number = 0;        // rotation
    bool flag = true;        // active
    nlohmann::json saved;    // field
};

PoseValue capturePose(const AnimationCurve& c, const CurveTarget& t);
// Writes a captured value back; returns "" or the fault.
std::string restorePose(Runtime& rt, PoseValue& v);
// Writes the curve's value at `t` seconds; returns "" or the fault.
std::string applyCurve(Runtime& rt, CurveBinding& b, float t);

} // namespace stage
