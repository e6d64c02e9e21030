/*
 * Turns a canvas's object tree into a flat list of nodes with screen rectangles, then answers hit
 * tests and paints from that list. build() makes the root node and visit() adds the descendants
 * depth first, carrying the parent's rectangle and the accumulated scale down the tree. List order
 * is painting order, so hit tests read it backwards. Hit tests and drawing use the rectangles of
 * the last build, which must therefore run again after elements move.
 */
#include "engine/ui/canvas_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/painter.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"

namespace stage {

bool CanvasLayout::build(Canvas& canvas, const UiView& view) {
    nodes_.clear();
    // Only toScreen() reads this pointer, during the build, so `view` has to live until build()
    // returns.
    view_ = &view;
    SceneObject& o = canvas.object();
    UiRect* r = o.getComponent<UiRect>();
    Rect root;
    if (canvas.renderMode == CanvasRenderMode::ScreenSpace) {
        world_ = false;
        scale_ = canvasScaleFactor(view.screenSize, view.referenceResolution, canvas.match);
        canvas.scaleFactor_ = scale_;
        screenHeight_ = view.screenSize.y;
        root = {0, 0, view.screenSize.x / scale_, view.screenSize.y / scale_};
    } else {
        if (!view.worldToScreen) return false;
        world_ = true;
        // Canvas units are art pixels: project.pixelsPerUnit of them make one world unit.
        const float k = 1.f / (view.pixelsPerUnit > 0 ? view.pixelsPerUnit : 100.f);
        canvasToWorld_ = o.transform().localToWorld() * Affine{k, 0, 0, k, 0, 0};
        const Vec2 size = r ? r->sizeDelta : view.referenceResolution;
        const Vec2 pivot = r ? r->pivot : Vec2{0.5f, 0.5f};
        // The origin lies at the pivot, so the object's position is where the pivot lands: 240 x
        // 140 with a pivot of (0.5, 0.5) gives {-120, -70, 240, 140}.
        root = {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
    }
    UiNode n;
    n.object = &o;
    n.rect = r;
    n.graphic = o.getComponent<UiGraphic>();
    n.selectable = o.getComponent<Selectable>();
    n.screen = toScreen(root);
    n.pixelsPerUnit = root.height > 0 ? n.screen.h / root.height : 1;
    if (r) {
        r->rect_ = root;
        r->screenRect_ = n.screen;
    }
    nodes_.push_back(n);
    // The root is node 0, and its children start from an identity mapping because `root` is
    // already in canvas units.
    for (Transform* ch : o.transform().children()) visit(ch->object(), 0, root, Mapping{});
    return true;
}

void CanvasLayout::visit(SceneObject& o, int parent, const Rect& parentRect, const Mapping& m) {
    // Leaving here drops the whole subtree, so an inactive parent hides active children.
    if (!o.activeSelf() || !o.alive()) return;
    UiRect* r = o.getComponent<UiRect>();
    const Rect local = r ? layoutInParent(parentRect, r->layout()) : parentRect;
    Mapping cm = m;
    if (r) {
        const Vec3 ls = o.transform().localScale();
        if (ls.x != 1 || ls.y != 1) {
            // Scaling about the pivot: canvas = m(p + s * (x - p)).
            const Vec2 p{local.x + local.width * r->pivot.x, local.y + local.height * r->pivot.y};
            // `local` stays unscaled and children are laid out inside it; the scale lives only in
            // the mapping. With an identity `m`, a scale of 2 and x from 100 to 200 about a pivot
            // of 0.5, p.x is 150 and the offset 150 - 300 = -150, so the edges land at 50 and 250.
            cm.scale = {m.scale.x * ls.x, m.scale.y * ls.y};
            cm.offset = {m.scale.x * (p.x - ls.x * p.x) + m.offset.x, m.scale.y * (p.y - ls.y * p.y) + m.offset.y};
        }
    }
    const Vec2 a{local.x * cm.scale.x + cm.offset.x, local.y * cm.scale.y + cm.offset.y};
    const Vec2 b{(local.x + local.width) * cm.scale.x + cm.offset.x, (local.y + local.height) * cm.scale.y + cm.offset.y};
    // A negative scale swaps the corners; taking the minimum and the absolute size keeps width and
    // height from going negative.
    const Rect inCanvas{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};

    UiNode n;
    n.object = &o;
    n.rect = r;
    n.graphic = o.getComponent<UiGraphic>();
    n.selectable = o.getComponent<Selectable>();
    n.parent = parent;
    n.screen = toScreen(inCanvas);
    // A height of 50 units shown on 75 pixels gives 1.5. A flat element uses its width instead,
    // and one with no size takes its parent's ratio, which avoids dividing by zero.
    if (local.height > 0) n.pixelsPerUnit = n.screen.h / local.height;
    else if (local.width > 0) n.pixelsPerUnit = n.screen.w / local.width;
    else n.pixelsPerUnit = nodes_[parent].pixelsPerUnit;
    if (r) {
        r->rect_ = local;
        r->screenRect_ = n.screen;
    }
    const int index = static_cast<int>(nodes_.size());
    // Added before the children are visited, so that a parent precedes them in the list and
    // `index` is valid as their parent.
    nodes_.push_back(n);
    // The fill and the knob are children of the slider: place them before they are laid out.
    if (auto* s = dynamic_cast<Slider*>(n.selectable)) s->applyValueToRects();
    for (Transform* ch : o.transform().children()) visit(ch->object(), index, local, cm);
}

ScreenRect CanvasLayout::toScreen(const Rect& c) const {
    // Canvas y runs up from the bottom and screen y down from the top, so the top edge is what
    // gets flipped: at scale 1 on a 1080 pixel screen, y = 0 with height 100 starts at 980.
    if (!world_)
        return {c.x * scale_, screenHeight_ - (c.y + c.height) * scale_, c.width * scale_, c.height * scale_};
    // Two opposite corners are enough for an axis-aligned result; the minimum and absolute values
    // below absorb the flip of y.
    const Vec2 p0 = view_->worldToScreen(canvasToWorld_.apply({c.x, c.y}));
    const Vec2 p1 = view_->worldToScreen(canvasToWorld_.apply({c.x + c.width, c.y + c.height}));
    return {std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)};
}

int CanvasLayout::hitTest(Vec2 p) const {
    // Backwards, because later nodes are painted over earlier ones. Alpha plays no part: an
    // enabled raycast target that is fully transparent still takes the hit.
    for (int i = static_cast<int>(nodes_.size()) - 1; i >= 0; --i) {
        const UiNode& n = nodes_[i];
        if (!n.graphic || !n.graphic->raycastTarget || !n.graphic->enabled()) continue;
        if (n.screen.contains(p)) return i;
    }
    return -1;
}

Selectable* CanvasLayout::selectableOf(int node) const {
    // A label inside a button resolves to the button. Disabled selectables are passed over, but
    // whether the one found is interactable is left to the caller.
    for (int i = node; i >= 0; i = nodes_[i].parent)
        if (nodes_[i].selectable && nodes_[i].selectable->enabled()) return nodes_[i].selectable;
    return nullptr;
}

void CanvasLayout::applyStateTints() const {
    // Every tint is reset before any is set: a selectable may tint a graphic elsewhere in the
    // list, and a single pass could wipe a tint already given.
    for (const UiNode& n : nodes_)
        if (n.graphic) n.graphic->stateTint = Color{};
    for (const UiNode& n : nodes_)
        if (n.selectable && n.selectable->enabled())
            if (UiGraphic* g = n.selectable->tintTarget()) g->stateTint = n.selectable->stateTint();
}

bool CanvasLayout::paints(const UiNode& n) {
    // drawColor() is read with the current state tint, so applyStateTints() has to run before
    // this.
    if (!n.graphic || !n.graphic->enabled() || n.graphic->drawColor().a <= 0) return false;
    if (auto* img = dynamic_cast<UiImage*>(n.graphic)) return img->fillAmount > 0;
    if (auto* t = dynamic_cast<Text*>(n.graphic)) return !t->text.empty();
    return false;
}

bool CanvasLayout::firstPaintCoversScreen(UiPainter& painter) const {
    applyStateTints();
    for (const UiNode& n : nodes_) {
        if (!paints(n)) continue;
        auto* img = dynamic_cast<UiImage*>(n.graphic);
        // The first painted node decides, whatever follows it. Text, an image without a sprite, a
        // partly filled one and a sliced one all answer false.
        return img && img->sprite && img->fillAmount >= 1 && img->imageType != ImageType::Sliced &&
               painter.spriteCoversScreen(*img->sprite, n.screen, n.graphic->drawColor());
    }
    return false;
}

void CanvasLayout::draw(UiPainter& painter) const {
    applyStateTints();
    for (const UiNode& n : nodes_) {
        if (!paints(n)) continue;
        const Color c = n.graphic->drawColor();
        if (auto* img = dynamic_cast<UiImage*>(n.graphic)) {
            // Without a sprite the fill cuts a plain rectangle from the right: a fill of 0.25 on
            // 200 pixels paints the left 50.
            if (img->sprite)
                painter.drawSprite(*img->sprite, n.screen, c, img->fillAmount,
                                   img->imageType == ImageType::Sliced ? n.pixelsPerUnit : 0.f);
            else
                painter.fillRect({n.screen.x, n.screen.y, n.screen.w * img->fillAmount, n.screen.h}, c);
        } else if (auto* t = dynamic_cast<Text*>(n.graphic)) {
            // Font sizes are in canvas units: 24 at 1.5 pixels per unit is drawn at 36 pixels.
            TextRun run{t->text, t->fontSize * n.pixelsPerUnit, c, t->alignment, t->bold, t->wrap};
            painter.drawText(t, run, n.screen);
        }
    }
}

} // namespace stage
