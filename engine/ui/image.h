#pragma once
#include <memory>

#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

namespace stage {

enum class ImageType {
    Simple,  // the sprite stretched over the rectangle
    Sliced,  // nine-slice: the sprite's borders keep their size (1 art pixel = 1 canvas unit)
};

// A UI image ("Image" in scene files): a sprite, or a plain rectangle of its colour when
// there is none, tinted by its colour and drawn over its UiRect.
class UiImage : public UiGraphic {
public:
    std::shared_ptr<Sprite> sprite;
    ImageType imageType = ImageType::Simple;
    // How much is drawn, 0..1, filling horizontally from the left; kept within 0..1.
    float fillAmount = 1;

    void setFillAmount(float f);
    // Sizes the rectangle to the sprite's natural size (1 art pixel = 1 canvas unit); the
    // upper-right anchor moves onto the lower-left one. Nothing happens without a sprite
    // or a UiRect.
    void SetNativeSize();

    template <class B> static void describe(B& b);
};

} // namespace stage
