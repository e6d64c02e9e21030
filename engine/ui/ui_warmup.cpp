/*
 * Predicts texture requests by running the real canvas layout over the scene and reading the
 * sprite and scale of each image node that would show. One layout object serves every canvas in
 * turn, so its nodes are read before the next build.
 */
#include "engine/ui/ui_warmup.h"

#include <algorithm>
#include <set>
#include <utility>

#include "engine/render/sprite.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

namespace stage {

std::vector<TextureNeed> screenTextureNeeds(Scene& scene, const UiView& view) {
    std::vector<SceneObject*> all;
    scene.collect(all);
    std::vector<TextureNeed> needs;
    // Shared by all canvases: a sprite met at two scales in one bucket is listed once, with the
    // first scale, and in two buckets twice.
    std::set<std::pair<const Sprite*, int>> seen;
    CanvasLayout layout;
    for (SceneObject* o : all) {
        if (!o->activeInHierarchy()) continue;
        auto* canvas = o->getComponent<Canvas>();
        if (!canvas || !canvas->enabled() || canvas->renderMode != CanvasRenderMode::ScreenSpace || !canvas->isRootCanvas())
            continue;
        if (!layout.build(*canvas, view)) continue;
        for (const UiNode& n : layout.nodes()) {
            auto* image = dynamic_cast<UiImage*>(n.graphic);
            if (!image || !image->enabled() || !image->sprite || image->fillAmount <= 0 || image->color.a <= 0) continue;
            const Sprite& sprite = *image->sprite;
            // Keeps the divisions below from dividing by zero.
            if (sprite.pixelSize.x <= 0 || sprite.pixelSize.y <= 0) continue;
            // As the painter asks the cache: a sliced image at its border scale, a plain one
            // stretched over its rectangle.
            const float artScale = image->imageType == ImageType::Sliced
                                       ? n.pixelsPerUnit
                                       : std::max(n.screen.w / sprite.pixelSize.x, n.screen.h / sprite.pixelSize.y);
            // A plain 100 by 50 sprite on a 200 by 150 pixel rectangle gets max(2, 3) = 3. The
            // negated test drops NaN along with zero and negative scales.
            if (!(artScale > 0)) continue;
            if (!seen.insert({&sprite, TextureCache::bucketFor(artScale)}).second) continue;
            needs.push_back({image->sprite, artScale});
        }
    }
    return needs;
}

} // namespace stage
