/*
 * Holds the anchors, pivot and size as plain fields but keeps no anchored position of its own:
 * getter, setter, layout and the described property all go through the transform's local position.
 */
#include "engine/ui/ui_rect.h"

#include "engine/content/describe.h"
#include "engine/scene/scene_object.h"

namespace stage {

Vec2 UiRect::anchoredPosition() const { return transform().localPosition().xy(); }

void UiRect::setAnchoredPosition(Vec2 p) {
    // z is read first and passed back unchanged, so placing an element keeps its depth.
    Vec3 lp = transform().localPosition();
    transform().setLocalPosition({p.x, p.y, lp.z});
}

AnchoredLayout UiRect::layout() const { return {anchorMin, anchorMax, pivot, anchoredPosition(), sizeDelta}; }

template <class B> void UiRect::describe(B& b) {
    b.field("anchorMin", &UiRect::anchorMin);
    b.field("anchorMax", &UiRect::anchorMax);
    b.field("pivot", &UiRect::pivot);
    b.field("sizeDelta", &UiRect::sizeDelta);
    b.template property<Vec2>(
        "anchoredPosition", [](const UiRect& r) { return r.anchoredPosition(); },
        [](UiRect& r, const Vec2& p) { r.setAnchoredPosition(p); });
}

STAGE_REGISTER(UiRect)

} // namespace stage
