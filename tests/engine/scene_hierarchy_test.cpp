// Walking an object's hierarchy: depth first in sibling order, inactive branches skipped only
// when asked; the highest and lowest sorting order found that way; the subtree version that
// tells what such a walk finds may have changed.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/sorting_orders.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"

using namespace stage;

namespace {

struct Tree {
    Runtime rt;
    SceneObject* root = nullptr;
    SceneObject* hidden = nullptr;
    // root (order 5) > hidden (inactive, 9) > deep (-3); root > last (7)
    Tree() {
        root = rt.scenes().createObject("root");
        hidden = rt.scenes().createObject("hidden", &root->transform());
        SceneObject* deep = rt.scenes().createObject("deep", &hidden->transform());
        SceneObject* last = rt.scenes().createObject("last", &root->transform());
        for (auto [o, order] : {std::pair{root, 5}, {hidden, 9}, {deep, -3}, {last, 7}})
            o->addComponent<SpriteRenderer>()->sortingOrder = order;
        hidden->setActive(false);
    }
    std::vector<int> walk(const SceneObject& from, Include include) {
        std::vector<int> orders;
        from.forEachComponentInChildren<SpriteRenderer>(include, [&](SpriteRenderer& r) { orders.push_back(r.sortingOrder); });
        return orders;
    }
};

} // namespace

TEST(Hierarchy, DepthFirstInSiblingOrderInactiveBranchesOnlyWhenAsked) {
    Tree t;
    EXPECT_EQ(t.walk(*t.root, Include::Inactive), (std::vector<int>{5, 9, -3, 7}));
    EXPECT_EQ(t.walk(*t.root, Include::ActiveOnly), (std::vector<int>{5, 7}));
    EXPECT_TRUE(t.walk(*t.hidden, Include::ActiveOnly).empty()) << "an inactive start visits nothing";
    EXPECT_EQ(t.root->getComponentsInChildren<SpriteRenderer>().size(), 2u);
}

TEST(Hierarchy, SortingOrdersCountInactiveSpritesAndAreZeroWithoutAny) {
    Tree t;
    EXPECT_EQ(highestSortingOrder(*t.root), 9);
    EXPECT_EQ(lowestSortingOrder(*t.root), -3);
    EXPECT_EQ(highestSortingOrder(*t.hidden), 9);
    SceneObject* bare = t.rt.scenes().createObject("bare");
    EXPECT_EQ(highestSortingOrder(*bare), 0);
    EXPECT_EQ(lowestSortingOrder(*bare), 0);
}

// What a component search from an object finds changes only with the object's subtree
// version: each change below moves it on (a grandchild's, so the walk up is shown), while
// moves and renumbering leave it.
TEST(Hierarchy, SubtreeVersionMovesWithWhatASearchFinds) {
    struct Case {
        const char* change;
        bool moves;
        void (*apply)(Tree&, SceneObject& deep);
    };
    const Case cases[] = {
        {"component added", true, [](Tree&, SceneObject& deep) { deep.addComponent<SpriteRenderer>(); }},
        {"component destroyed", true,
         [](Tree& t, SceneObject& deep) {
             t.rt.scenes().destroy(deep.getComponent<SpriteRenderer>());
             t.rt.scenes().applyEndOfFrame();
         }},
        {"object hidden", true, [](Tree&, SceneObject& deep) { deep.setActive(false); }},
        {"object destroyed", true,
         [](Tree& t, SceneObject& deep) {
             t.rt.scenes().destroy(&deep);
             t.rt.scenes().applyEndOfFrame();
         }},
        {"moved out", true, [](Tree&, SceneObject& deep) { deep.transform().setParent(nullptr); }},
        {"child added", true, [](Tree& t, SceneObject& deep) { t.rt.scenes().createObject("new", &deep.transform()); }},
        {"moved among siblings", true, [](Tree&, SceneObject& deep) { deep.transform().setAsLastSibling(); }},
        {"moved in space", false, [](Tree&, SceneObject& deep) { deep.transform().setPosition({3, 4, 0}); }},
        {"renumbered", false, [](Tree&, SceneObject& deep) { deep.getComponent<SpriteRenderer>()->sortingOrder = 40; }},
    };
    for (const Case& c : cases) {
        Tree t;
        SceneObject& deep = t.hidden->transform().child(0)->object();
        t.rt.scenes().createObject("sibling", &t.hidden->transform());
        const std::uint64_t before = t.root->subtreeVersion();
        c.apply(t, deep);
        EXPECT_EQ(t.root->subtreeVersion() != before, c.moves) << c.change;
    }
}
