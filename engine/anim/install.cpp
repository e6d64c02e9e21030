/*
 * Hooks animation into a runtime: clip files go through loadAnimationClip, whose errors pass back
 * unchanged, and the new Animation system is returned.
 */
#include "engine/anim/install.h"

#include "engine/anim/animation_clip.h"

namespace stage {

Animation& installAnimation(Runtime& rt) {
    rt.assets.setLoader<AnimationClip>([](const std::filesystem::path& file, std::string_view relative,
                                          std::string& error) -> std::shared_ptr<Asset> {
        return loadAnimationClip(file, relative, error);
    });
    return rt.addSystem<Animation>();
}

} // namespace stage
