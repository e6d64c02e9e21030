#pragma once
#include <string>
#include <string_view>

#include "engine/scene/math.h"

namespace stage {
class Camera;
class Input;
class Runtime;
class SceneObject;
} // namespace stage

// Pieces shared by the two camera controllers.
namespace camera_pan {

// The z every pan puts the camera at (world units).
inline constexpr float kCameraZ = -10.f;

// True when the primary pointer is over a UI element or a UI element holds the selection
// (then a press belongs to the UI, not to the view). False in a run without a UI.
bool pointerOnUi(stage::Runtime& rt);

// The background's world position and the size of its sprite renderer's world bounds
// (world units). False when there is no background object or it has no sprite renderer.
bool backgroundExtent(const stage::SceneObject* bg, stage::Vec3& position, stage::Vec3& size);

// The camera positions that keep the whole view on the background: x within [minX, maxX],
// y within [minY, maxY] (world units), from the background's sprite bounds, the camera's
// orthographic size and the screen's aspect ratio.
struct ViewRange {
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
};
// False when there is no camera or no background sprite: then `noCamera` or `noBackground`
// is logged once and the range is left as it was.
bool viewRange(stage::Runtime& rt, const stage::Camera* cam, const stage::SceneObject* bg, const std::string& noCamera,
               const std::string& noBackground, ViewRange& out);

// Tells a controller when the screen (pixels) has changed size since it last looked: a
// resized window, a phone turned, a split screen.
class ScreenWatch {
public:
    // Takes `now` as the size the controller works with.
    void take(stage::Vec2 now) { size_ = now; }
    // True when `now` differs from the size taken last; then takes it.
    bool changed(stage::Vec2 now) {
        if (now == size_) return false;
        size_ = now;
        return true;
    }

private:
    stage::Vec2 size_{};
};

// After the screen changed size: moves the camera inside `range` (x, and y too when
// `limitY`; z unchanged) and, when `panning`, lets the pan in progress go on from there (its
// start in pixels meant another place on the old screen).
void keepViewInRange(stage::Runtime& rt, stage::Camera& cam, const ViewRange& range, bool limitY, bool panning,
                     stage::Vec3& touchStartPixels, stage::Vec3& cameraStart);

// What the primary pointer did this frame, as the controllers poll it.
enum class PointerChange { Pressed, Released, Other };
PointerChange pointerChange(const stage::Input& in);

// The pointer's travel since a pan began at `startPixels`, in world units.
stage::Vec2 pointerTravel(const stage::Camera& cam, stage::Vec3 startPixels, stage::Vec2 nowPixels);

// The integer kept in the persistent store under `key`; 0 when the key is missing or the run
// has no device services.
int storedInt(stage::Runtime& rt, std::string_view key);

// Enables or disables the UI button component, the 2D collider and the animator found on
// `button`'s own object, each only when present.
void setButtonParts(stage::SceneObject& button, bool on);

} // namespace camera_pan
