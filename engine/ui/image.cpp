#include "engine/ui/image.h"

#include <algorithm>

#include "engine/content/describe.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/ui_rect.h"

namespace stage {

void Image::setFillAmount(float f) { fillAmount = std::clamp(f, 0.f, 1.f); }

void Image::SetNativeSize() {
    if (!sprite) return;
    UiRect* r = object().getComponent<UiRect>();
    if (!r) return;
    // The anchors' span would add to the size, so a stretched element is pinned to its
    // lower-left anchor.
    r->anchorMax = r->anchorMin;
    r->sizeDelta = sprite->pixelSize;
}

template <class B> void Image::describe(B& b) {
    UiGraphic::describe(b);
    b.field("sprite", &Image::sprite);
    b.field("type", &Image::type);
    b.template property<float>(
        "fillAmount", [](const Image& i) { return i.fillAmount; }, [](Image& i, const float& f) { i.setFillAmount(f); });
    b.op("SetNativeSize", &Image::SetNativeSize);
}

STAGE_REGISTER(Image)

} // namespace stage
