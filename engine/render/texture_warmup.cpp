/*
 * Two passes over one flat list of the scene's objects: the first looks for the camera's
 * orthographic size, the second turns each enabled sprite's world scale into screen pixels per art
 * pixel. The needs share ownership of their sprites, so they can be handed to warmTexture one at a
 * time later. Nothing is rasterised before that call.
 */
#include "engine/render/texture_warmup.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/render/view.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace stage {

std::vector<TextureNeed> worldTextureNeeds(const Scene& scene, Vec2 screen) {
    std::vector<SceneObject*> all;
    scene.collect(all);
    float orthographicSize = 5;
    for (SceneObject* o : all)
        if (o->compareTag("MainCamera"))
            if (auto* camera = o->getComponent<Camera>(); camera && camera->enabled()) {
                orthographicSize = camera->orthographicSize;
                break;
            }
    // The centre does not matter, as only pixelsPerUnit is read: a screen 1080 high at size 5
    // gives 1080 / (2 * 5) = 108.
    const View view = View::orthographic({0, 0}, orthographicSize, screen);

    std::vector<TextureNeed> needs;
    std::set<std::pair<const Sprite*, int>> seen;
    for (SceneObject* o : all) {
        if (!o->activeInHierarchy()) continue;
        for (auto* renderer : o->getComponents<SpriteRenderer>()) {
            if (!renderer->enabled() || !renderer->sprite) continue;
            const Affine& m = o->transform().localToWorld();
            // The longer axis decides, so a sprite stretched 1 by 3 gets enough pixels for the 3.
            const float axis = std::max(std::sqrt(m.a * m.a + m.b * m.b), std::sqrt(m.c * m.c + m.d * m.d));
            const float artScale = view.pixelsPerUnit * axis / renderer->sprite->pixelsPerUnit;
            // Negated so that a NaN scale is skipped along with zero.
            if (!(artScale > 0)) continue;
            // Later scales in the same bucket are dropped; the first one stands for them.
            if (!seen.insert({renderer->sprite.get(), TextureCache::bucketFor(artScale)}).second) continue;
            needs.push_back({renderer->sprite, artScale});
        }
    }
    return needs;
}

void warmTexture(TextureCache& cache, const TextureNeed& need) {
    if (need.sprite) cache.get(*need.sprite, need.artScale);
}

} // namespace stage
