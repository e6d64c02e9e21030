#pragma once
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/assets.h"

namespace stage {

// What a curve animates on its target object.
enum class AnimProperty {
    Position,  // local x, y (world units); z is kept
    Rotation,  // local rotation, degrees
    Scale,     // local scale x, y; z is kept
    Active,    // the object's own active flag (stepped)
    Field,     // a described field of a component on the target, by type and field name
};

// Keyframes of one property of one object. Numeric values are interpolated linearly between
// keys; booleans and strings (the active flag, sprite keys) step: a key holds until the next.
// Before the first key the first value holds, after the last the last.
struct AnimationCurve {
    std::string path;             // relative path from the animator's object; "" for itself
    AnimProperty property = AnimProperty::Position;
    std::string component;        // Field: registered type name, "SpriteRenderer"
    std::string field;            // Field: field name, "color"
    std::vector<float> times;     // seconds, non-decreasing
    int width = 0;                // numbers per key of an interpolated curve (1, 2, 3 or 4); 0 = stepped
    std::vector<float> numbers;   // interpolated: width numbers per key
    std::vector<nlohmann::json> steps;  // stepped: one value per key

    bool stepped() const { return width == 0; }
    // The index of the key in force at `t` seconds (stepped curves).
    std::size_t stepAt(float t) const;
    // The interpolated value at `t` seconds into out[0 .. width).
    void sample(float t, float* out) const;
};

// A function called on the animator's object when the clip passes `time`.
struct AnimationEvent {
    float time = 0;  // seconds
    std::string function;
    std::optional<nlohmann::json> argument;  // a number, string or boolean
};

// A clip of keyframed properties of an object and its descendants, with events. Loaded from
// JSON (docs/animation-format.md); its name is the state name an animator plays it by.
struct AnimationClip : Asset {
    std::string name;
    float length = 1;   // seconds, > 0
    bool loop = false;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;  // sorted by time
};

// Builds a clip from its JSON. `file` names it in errors and gives the default name (the
// file's stem). Null with `error` naming the file and the JSON path of the fault.
std::shared_ptr<AnimationClip> parseAnimationClip(const nlohmann::json& j, const std::string& file, std::string& error);
// Reads and parses a clip file.
std::shared_ptr<AnimationClip> loadAnimationClip(const std::filesystem::path& file, std::string_view relative,
                                                 std::string& error);

} // namespace stage
