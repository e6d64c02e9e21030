// Drawing order of overlapping sprites, read back from the pixels.
#include <nlohmann/json.hpp>

#include "render_fixture.h"

using namespace stage;
using render_test::rgb;

namespace {

// The two sorting keys a case gives one renderer: the layer counts first, the order only between
// renderers of equal layer.
struct Layering {
    const char* layer;
    int order;
};

struct OrderCase {
    const char* what;
    Layering first;   // created first, red
    Layering second;  // created second, green
    bool sameObject;  // both renderers on one object (component order decides ties)
    bool secondIsFirstSibling;  // hierarchy order must not matter, only creation
    bool firstOnTop;
};

// Stage lists the layers as Default, Default_Layer, Character_Layer, Drag_Layer, and later ones
// are in front. So Drag_Layer at -10 beats Character_Layer at 100, and Character_Layer beats
// Default_Layer, where sorting by name would give the reverse.
const OrderCase kCases[] = {
    {"equal keys: the later creation is in front", {"Default", 0}, {"Default", 0}, false, false, false},
    {"higher order in front", {"Default", 5}, {"Default", 2}, false, false, true},
    {"negative orders", {"Default", -1}, {"Default", -3}, false, false, true},
    {"a later layer beats a higher order", {"Drag_Layer", -10}, {"Character_Layer", 100}, false, false, true},
    {"layer order is the project's, not the name's", {"Default_Layer", 0}, {"Character_Layer", 0}, false, false, false},
    {"an unknown layer draws as Default", {"Default", 1}, {"No Such Layer", 0}, false, false, true},
    {"an unknown layer ties with Default by creation", {"Default", 0}, {"No Such Layer", 0}, false, false, false},
    {"creation order, not sibling order", {"Default", 0}, {"Default", 0}, false, true, false},
    {"two components of one object: component order", {"Default", 0}, {"Default", 0}, true, false, false},
};

TEST(RenderOrder, OverlappingSpritesByLayerThenOrderThenCreation) {
    for (const OrderCase& c : kCases) {
        SCOPED_TRACE(c.what);
        render_test::Stage s;
        // First spans -0.5 to 0.5 and Second, moved by 0.3, spans -0.2 to 0.8: both cover 0.1,
        // only First covers -0.4 and only Second 0.7. Two renderers on one object share a
        // position, so that case has just the overlap to check.
        SpriteRenderer* a = s.square("First", {0, 0}, {1, 0, 0, 1});
        SpriteRenderer* b = nullptr;
        if (c.sameObject) {
            b = a->object().addComponent<SpriteRenderer>();
            b->sprite = a->sprite;
            b->color = {0, 1, 0, 1};
        } else {
            b = s.square("Second", {0.3f, 0}, {0, 1, 0, 1});
            // Moves Second ahead of First in the hierarchy once both exist, so a sort by sibling
            // order would put First in front and fail the case.
            if (c.secondIsFirstSibling) b->transform().setAsFirstSibling();
        }
        a->sortingLayerName = c.first.layer;
        a->sortingOrder = c.first.order;
        b->sortingLayerName = c.second.layer;
        b->sortingOrder = c.second.order;

        Image img = s.capture();
        // A point where both overlap shows the one in front; each one's own part shows it.
        EXPECT_EQ(s.at(img, {0.1f, 0}), c.firstOnTop ? rgb(255, 0, 0) : rgb(0, 255, 0));
        if (!c.sameObject) {
            EXPECT_EQ(s.at(img, {-0.4f, 0}), rgb(255, 0, 0));
            EXPECT_EQ(s.at(img, {0.7f, 0}), rgb(0, 255, 0));
        }
        if (std::string(c.second.layer) == "No Such Layer") {
            EXPECT_TRUE(s.rt.log.contains("render: unknown sorting layer \"No Such Layer\", drawn as \"Default\""));
        }
    }
}

TEST(RenderOrder, ChangesToOrderAndLayerApplyNextFrame) {
    render_test::Stage s;
    SpriteRenderer* a = s.square("A", {0, 0}, {1, 0, 0, 1});
    SpriteRenderer* b = s.square("B", {0, 0}, {0, 1, 0, 1});
    // Both squares fill the same place, so a capture shows just the one in front: B at first, as
    // the later creation.
    EXPECT_EQ(s.at(s.capture(), {0, 0}), rgb(0, 255, 0));
    a->sortingOrder = 1;
    EXPECT_EQ(s.at(s.capture(), {0, 0}), rgb(255, 0, 0));
    // The dump lists the world in the order it was drawn.
    nlohmann::json dump;
    // Taken after the capture that put A in front. The list runs from back to front, so B is at 0
    // and A at 1. The size is asserted first because indexing this json array past its end would
    // add null entries instead of failing.
    s.renderer->dump(dump);
    ASSERT_EQ(dump["render"]["drawOrder"].size(), 2u);
    EXPECT_EQ(dump["render"]["drawOrder"][0]["path"], "B");
    EXPECT_EQ(dump["render"]["drawOrder"][1]["path"], "A");
    EXPECT_EQ(dump["render"]["drawOrder"][1]["order"], 1);
    EXPECT_EQ(dump["render"]["drawOrder"][1]["type"], "SpriteRenderer");
    EXPECT_EQ(dump["render"]["mainCamera"], "Main Camera");
    // B's order is still untouched while A's is 1, so B comes to the front by its layer alone.
    b->sortingLayerName = "Drag_Layer";
    EXPECT_EQ(s.at(s.capture(), {0, 0}), rgb(0, 255, 0));
    // Disabled and inactive renderers are not drawn.
    b->setEnabled(false);
    EXPECT_EQ(s.at(s.capture(), {0, 0}), rgb(255, 0, 0));
    a->object().setActive(false);
    EXPECT_EQ(s.at(s.capture(), {0, 0}), rgb(0, 0, 0));
    EXPECT_EQ(s.renderer->lastFrame().worldDrawables, 0);
}

// Three frames draw with the same unknown layer, and each log line holding the message adds 1 to
// the count, so a warning per frame would give 3.
TEST(RenderOrder, LogsAnUnknownLayerOnce) {
    render_test::Stage s;
    s.square("A", {0, 0}, {1, 1, 1, 1})->sortingLayerName = "Ghost";
    for (int i = 0; i < 3; ++i) s.rt.frame(0.02f);
    int n = 0;
    for (const auto& line : s.rt.log.lines()) n += line.find("unknown sorting layer \"Ghost\"") != std::string::npos;
    EXPECT_EQ(n, 1);
}

} // namespace
