#pragma once
#include <memory>
#include <vector>

#include "engine/scene/math.h"

namespace stage {

class Scene;
class TextureCache;
struct Sprite;

// A texture the first frame of a scene will ask the cache for: a world sprite at the scale
// (screen pixels per art pixel) it is drawn at.
struct TextureNeed {
    std::shared_ptr<Sprite> sprite;
    float artScale = 1;
};

// The textures the world sprites of `scene` (built but not yet live, or live) need on a
// screen of `screen` pixels through the scene's main camera (an enabled camera on an object
// tagged "MainCamera"; orthographic size 5 without one), one per sprite and size bucket, in
// hierarchy order. Sprites of inactive objects are left out: they are not drawn at first.
std::vector<TextureNeed> worldTextureNeeds(const Scene& scene, Vec2 screen);

// Rasterises `need` into `cache` now, unless it is there already (a loading screen spreads
// these over its frames so that the next scene's first frame only draws).
void warmTexture(TextureCache& cache, const TextureNeed& need);

} // namespace stage
