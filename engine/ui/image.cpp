#include "engine/ui/image.h"

#include <algorithm>

#include "engine/content/describe.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/ui_rect.h"

namespace stage {

void UiImage::setFillAmount(float f) { fillAmount = std::clamp(f, 0.f, 1.f); }

void UiImage::SetNativeSize() {
    if (!sprite) return;
    UiRect* r = object().getComponent<UiRect>();
    if (!r) return;
    // The anchors' span would add to the size, so a stretched element is pinned to its
    // lower-left anchor.
    r->anchorMax = r->anchorMin;
    r->sizeDelta = sprite->pixelSize;
}

template <class B> void UiImage::describe(B& b) {
    UiGraphic::describe(b);
    b.field("sprite", &UiImage::sprite);
    b.field("imageType", &UiImage::imageType);  // "type" names the component in scene files
    b.template property<float>(
        "fillAmount", [](const UiImage& i) { return i.fillAmount; }, [](UiImage& i, const float& f) { i.setFillAmount(f); });
    b.op("SetNativeSize", &UiImage::SetNativeSize);
}

// Scene files name it "Image" (the C++ name UiImage keeps clear of the renderer's pixel Image).
STAGE_REGISTER_AS(UiImage, "Image")

} // namespace stage
