#pragma once
#include <vector>

#include "engine/render/texture_warmup.h"
#include "engine/ui/canvas_layout.h"

namespace stage {

class Scene;

// The textures the screen-space canvases of `scene` (built but not yet live, or live) need
// on a screen as `view` describes it: every image an active root canvas draws, at the scale
// it is drawn at (screen pixels per art pixel), one per sprite and size bucket, in drawing
// order. Laying the canvases out sets their rectangles, which their first layout pass sets
// again.
std::vector<TextureNeed> screenTextureNeeds(Scene& scene, const UiView& view);

} // namespace stage
