/*
 * Drives scenes by hand and compares the exact order in which component hooks run. Recorder
 * components append "label:hook" to one shared journal; a test builds objects from JSON text or in
 * code, steps the runtime with frame(), then empties the journal with take() and compares it with
 * a literal list. Since take() clears what it returns, each expectation covers only the hooks
 * since the previous take(). Activation, destruction, scene changes, cloning, mid-frame disabling
 * and calls by name are covered this way, with physics queries added where a collider must vanish.
 */
#include <gtest/gtest.h>

#include "engine/content/scene_loader.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/install.h"
#include "engine/physics/physics_world.h"
#include "tests/engine/scene_test_support.h"

using namespace stage;

STAGE_REGISTER(Recorder)

namespace {

// Each test gets its own Runtime, but the journal is static and outlives it, so SetUp empties what
// an earlier test, or the teardown of its runtime, left there.
struct LifecycleTest : ::testing::Test {
    Runtime rt;
    void SetUp() override { Recorder::journal().clear(); }
    // Copies before clearing, because journal() returns a reference to the one shared list.
    std::vector<std::string> take() {
        auto j = Recorder::journal();
        Recorder::journal().clear();
        return j;
    }
    // The object keeps the component alive through the shared pointer; the raw pointer returned is
    // good only until that component is destroyed.
    Recorder* add(SceneObject* o, const std::string& label) {
        auto r = std::make_shared<Recorder>();
        r->label = label;  // set before attaching: onCreate runs inside attachComponent
        o->attachComponent(r);
        return r.get();
    }
    // Installs at once instead of at the end of a frame, so the hooks of the change are in the
    // journal when this returns. ASSERT_TRUE leaves only this helper, not the calling test.
    void load(const std::string& text) {
        std::optional<ContentError> err;
        auto scene = SceneLoader(rt).loadText(text, "fixture.json", "Fixture", err);
        ASSERT_TRUE(scene) << err->text();
        rt.scenes().install(std::move(scene));
    }
};

using J = std::vector<std::string>;

// Create and enable run as a pair for each component, parent before child, while starts wait for
// the next frame and all come before the first update. "off" is created because its object is
// active, but being disabled it gets no enable, start or update; "h" sits on an inactive object
// and gets nothing at all.
TEST_F(LifecycleTest, LoadedSceneRunsCreateEnableThenStartThenUpdate) {
    load(R"({"objects": [
        {"name": "A", "components": [{"type": "Recorder", "label": "a"}],
         "children": [{"name": "B", "components": [{"type": "Recorder", "label": "b"}]}]},
        {"name": "Hidden", "active": false, "components": [{"type": "Recorder", "label": "h"}]},
        {"name": "Off", "components": [{"type": "Recorder", "label": "off", "enabled": false}]}]})");
    EXPECT_EQ(take(), (J{"a:create", "a:enable", "b:create", "b:enable", "off:create"}));
    rt.frame(0.02f);
    EXPECT_EQ(take(), (J{"a:start", "b:start", "a:update", "b:update"}));
    rt.frame(0.02f);
    EXPECT_EQ(take(), (J{"a:update", "b:update"}));
}

// C is active itself, yet stays silent because its parent P is not. The first activation brings
// create and enable; the second brings enable alone, since create runs once in a component's life.
TEST_F(LifecycleTest, ActivationLaterCreatesOnceAndDisablesWithParent) {
    load(R"({"objects": [{"name": "P", "active": false, "children": [
        {"name": "C", "components": [{"type": "Recorder", "label": "c"}]}]}]})");
    EXPECT_TRUE(take().empty());
    SceneObject* p = &rt.scenes().active().roots()[0]->object();
    p->setActive(true);
    EXPECT_EQ(take(), (J{"c:create", "c:enable"}));
    p->setActive(false);
    EXPECT_EQ(take(), (J{"c:disable"}));
    // C was enabled once but P went inactive before any frame ran, so its start is still owed. It
    // comes in the first frame in which C is active, just before the update.
    rt.frame(0.02f);
    EXPECT_TRUE(take().empty()) << "an inactive object neither starts nor updates";
    p->setActive(true);
    rt.frame(0.02f);
    EXPECT_EQ(take(), (J{"c:enable", "c:start", "c:update"}));
}

// The child is destroyed with its parent. All disables of the subtree come before its first
// destroy, parent first in both rounds.
TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
    SceneObject* o = rt.scenes().createObject("O");
    Recorder* r = add(o, "o");
    SceneObject* child = rt.scenes().createObject("Child", &o->transform());
    add(child, "k");
    rt.frame(0.02f);
    // Drops create, enable, start and the first update, so that the list below holds only the
    // frame of the destruction.
    take();
    Ref<Recorder> weak(r);
    Ref<SceneObject> weakChild(child);
    rt.scenes().destroy(o);
    EXPECT_TRUE(weak) << "still there until the end of the frame";
    rt.frame(0.02f);
    // Both components still update in the frame after destroy() was called; their disable and
    // destroy hooks follow the updates.
    EXPECT_EQ(take(), (J{"o:update", "k:update", "o:disable", "k:disable", "o:destroy", "k:destroy"}));
    EXPECT_FALSE(weak);
    EXPECT_FALSE(weakChild);
    EXPECT_EQ(rt.scenes().find("Child"), nullptr);
}

// The old scene is torn down before the first hook of the new one. "stay" gets no disable, enable
// or second start: it simply goes on updating, after the objects of the new scene.
TEST_F(LifecycleTest, SceneChangeDestroysOldObjectsButKeepsTheKeptOnes) {
    load(R"({"objects": [{"name": "Stay", "components": [{"type": "Recorder", "label": "stay"}]},
                         {"name": "Go", "components": [{"type": "Recorder", "label": "go"}]}]})");
    rt.frame(0.02f);
    rt.scenes().keepAcrossLoads(rt.scenes().find("Stay"));
    take();
    load(R"({"objects": [{"name": "New", "components": [{"type": "Recorder", "label": "new"}]}]})");
    EXPECT_EQ(take(), (J{"go:disable", "go:destroy", "new:create", "new:enable"}));
    rt.frame(0.02f);
    EXPECT_EQ(take(), (J{"new:start", "new:update", "stay:update"}));
    EXPECT_NE(rt.scenes().find("Stay"), nullptr);
    EXPECT_EQ(rt.scenes().find("Go"), nullptr);
}

// Objects that the old scene's onDisable and onDestroy hooks make while it unloads go with
// it, hooks included: a component enabled there and never disabled would stay registered
// with its system after being freed.
// A's onCreate moves its later sibling B to an active object outside the subtree being
// activated: B stays active, so its components are created and enabled all the same.
TEST_F(LifecycleTest, ObjectMovedOutOfASubtreeBeingActivatedIsActivated) {
    struct Mover : Behaviour {
        Ref<SceneObject> what, to;
        void onCreate() override { what->transform().setParent(&to->transform()); }
    };
    SceneObject* q = rt.scenes().createObject("Q");
    SceneObject* p = rt.scenes().createObject("P");
    // P goes inactive before its children exist, so no hook of theirs runs until P is activated
    // further down.
    p->setActive(false);
    SceneObject* a = rt.scenes().createObject("A", &p->transform());
    SceneObject* b = rt.scenes().createObject("B", &p->transform());
    add(b, "b");
    // With P inactive, onCreate has not run yet, which leaves time to fill in both references that
    // it dereferences.
    auto* m = a->addComponent<Mover>();
    m->what = b;
    m->to = q;
    // A was made first, so its onCreate runs first and takes B out of P's children while they are
    // being activated.
    p->setActive(true);
    EXPECT_EQ(take(), (J{"b:create", "b:enable"}));
    b->transform().setParent(&p->transform());
    EXPECT_TRUE(take().empty()) << "moving an active object between active parents runs no hook";
}

// A's hook moves A itself out of P while P is deactivated or destroyed: its later sibling B
// still gets its hooks, and B's collider is no longer found while B is inactive.
TEST_F(LifecycleTest, ObjectLeavingASubtreeBeingDeactivatedOrDestroyedSkipsNoSibling) {
    // Changes the parent from inside onDisable, so the list of children shrinks while the engine
    // is going through it. An engine stepping by index would then pass over B, which slides into
    // A's place.
    struct Leaver : Behaviour {
        Ref<SceneObject> to;
        void leave() { transform().setParent(to ? &to->transform() : nullptr); }
        void onDisable() override { leave(); }
    };
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroy" : "deactivate");
        // A fresh runtime for each round, since physics is installed and the tree is changed by
        // both. The journal is static, so take() works for this runtime too.
        Runtime local;
        installPhysics(local);
        SceneObject* q = local.scenes().createObject("Q");
        SceneObject* p = local.scenes().createObject("P");
        SceneObject* a = local.scenes().createObject("A", &p->transform());
        SceneObject* b = local.scenes().createObject("B", &p->transform());
        b->transform().setPosition({3, 0, 0});
        b->addComponent<BoxCollider2D>();
        auto r = std::make_shared<Recorder>();
        r->label = "b";
        b->attachComponent(r);
        a->addComponent<Leaver>()->to = q;
        local.frame(0.02f);
        Recorder::journal().clear();
        std::vector<Collider2D*> hits;
        // Shows that the collider is found while B is active; without this, the empty result at
        // the end would prove nothing.
        local.system<PhysicsWorld>()->overlapCircleAll(hits, {3, 0}, 0.1f);
        ASSERT_EQ(hits.size(), 1u);

        if (destroy) {
            // Applies the destruction directly instead of through frame(), which would put a
            // "b:update" in front of the expected hooks.
            local.scenes().destroy(p);
            local.scenes().applyEndOfFrame();
            EXPECT_EQ(take(), (J{"b:disable", "b:destroy"}));
        } else {
            p->setActive(false);
            EXPECT_EQ(take(), (J{"b:disable"}));
        }
        // A left in its onDisable, before the destroy round, so it survives under Q even when P is
        // destroyed; that is why it can still be dereferenced here.
        EXPECT_EQ(a->transform().parent(), &q->transform());
        local.frame(0.02f);
        local.system<PhysicsWorld>()->overlapCircleAll(hits, {3, 0}, 0.1f);
        EXPECT_TRUE(hits.empty());
    }
}

// Unloading has to go on until no object is left, as both teardown hooks of S add a new one. Each
// spawned Recorder is created and enabled at once, and must then get its own disable and destroy
// before "Next" takes over.
TEST_F(LifecycleTest, ObjectsSpawnedWhileASceneUnloadsGoWithIt) {
    struct Spawner : Behaviour {
        void spawn(const char* label) {
            auto r = std::make_shared<Recorder>();
            r->label = label;
            runtime().scenes().createObject(label)->attachComponent(r);
        }
        void onDisable() override { spawn("fromDisable"); }
        void onDestroy() override { spawn("fromDestroy"); }
    };
    rt.scenes().createObject("S")->addComponent<Spawner>();
    rt.scenes().install(std::make_unique<Scene>("Next"));
    EXPECT_EQ(take(), (J{"fromDisable:create", "fromDisable:enable", "fromDestroy:create", "fromDestroy:enable",
                         "fromDisable:disable", "fromDisable:destroy", "fromDestroy:disable", "fromDestroy:destroy"}));
    EXPECT_EQ(rt.scenes().active().objectCount(), 0u);
}

TEST_F(LifecycleTest, AFailedRequestedLoadKeepsTheSceneAndIsRemembered) {
    // The builder reports failure by returning null and filling err. The log line joins the
    // error's parts in order: file, path, message.
    rt.scenes().setBuilder([](std::string_view name, std::optional<ContentError>& err) -> std::unique_ptr<Scene> {
        if (name == "Good") return std::make_unique<Scene>("Good");
        err = ContentError{"broken.json", "/objects/0", "bad"};
        return nullptr;
    });
    rt.scenes().createObject("Here");
    rt.scenes().requestLoad("Broken");
    rt.frame(0.02f);
    EXPECT_NE(rt.scenes().find("Here"), nullptr) << "the scene it had stays";
    EXPECT_TRUE(rt.log.contains("Scene load failed: broken.json: /objects/0: bad"));
    rt.scenes().requestLoad("Good");
    rt.frame(0.02f);
    EXPECT_EQ(rt.scenes().activeSceneName(), "Good");
    // The last error is cleared by the good load, while the first one stays for the rest of the
    // run.
    EXPECT_FALSE(rt.scenes().lastLoadError());
    ASSERT_TRUE(rt.scenes().firstLoadError()) << "a later good load does not hide the failure";
    EXPECT_EQ(rt.scenes().firstLoadError()->file, "broken.json");
}

// A scene built ahead (a loading screen builds the next one while its bar fills) runs no
// hook until it is installed at the end of a frame, and then the same hooks in the same
// order as a requested load of the same file; a later request of either kind wins.
TEST_F(LifecycleTest, ASceneBuiltAheadGoesLiveAtTheEndOfTheFrameLikeARequestedLoad) {
    const std::string text = R"({"objects": [
        {"name": "A", "components": [{"type": "Recorder", "label": "a"}],
         "children": [{"name": "B", "components": [{"type": "Recorder", "label": "b"}]}]},
        {"name": "Hidden", "active": false, "components": [{"type": "Recorder", "label": "h"}]}]})";
    // The name only labels the scene: every name gives the same objects, so the journals of the
    // two ways of loading can be compared entry by entry.
    rt.scenes().setBuilder([&](std::string_view name, std::optional<ContentError>& err) {
        return SceneLoader(rt).loadText(text, "fixture.json", std::string(name), err);
    });
    rt.scenes().requestLoad("Loaded");
    // The first frame ends with the change, giving create and enable; the second gives start and
    // update. That makes 8 entries for the two components, the hidden one adding none.
    rt.frame(0.02f);
    rt.frame(0.02f);
    const J loaded = take();

    std::optional<ContentError> err;
    std::unique_ptr<Scene> ahead = rt.scenes().build("Ahead", err);
    ASSERT_TRUE(ahead) << err->text();
    rt.frame(0.02f);
    EXPECT_EQ(take(), (J{"a:update", "b:update"})) << "built, not live";
    rt.scenes().requestInstall(std::move(ahead));
    EXPECT_TRUE(rt.scenes().loadPending());
    rt.frame(0.02f);
    EXPECT_EQ(rt.scenes().activeSceneName(), "Ahead");
    rt.frame(0.02f);
    J installed = take();
    // The frame of the change still updates the leaving scene, then it goes.
    ASSERT_GE(installed.size(), 4u);
    EXPECT_EQ(J(installed.begin(), installed.begin() + 4), (J{"a:update", "b:update", "a:disable", "b:disable"}));
    // Two updates, two disables and two destroys belong to the leaving scene. Of 14 entries, the 8
    // left must equal the requested load's.
    installed.erase(installed.begin(), installed.begin() + 6);  // the two destroys
    EXPECT_EQ(installed, J(loaded.begin(), loaded.end()));

    // A load asked after the install replaces it, and the other way round.
    rt.scenes().requestInstall(rt.scenes().build("Dropped", err));
    // Only one request is pending at a time, whichever kind it is, so the scene handed over just
    // before is never installed.
    rt.scenes().requestLoad("Later");
    rt.frame(0.02f);
    EXPECT_EQ(rt.scenes().activeSceneName(), "Later");
    rt.scenes().requestLoad("Dropped");
    rt.scenes().requestInstall(rt.scenes().build("Kept", err));
    rt.frame(0.02f);
    EXPECT_EQ(rt.scenes().activeSceneName(), "Kept");
    EXPECT_FALSE(rt.scenes().loadPending());
}

// Copies carry the same labels as their originals, so their hooks read alike. The labels must be
// copied before onCreate runs, or the journal would show the default "r:create".
TEST_F(LifecycleTest, CloneRunsHooksAndRemapsInnerReferences) {
    SceneObject* outside = rt.scenes().createObject("Outside");
    SceneObject* root = rt.scenes().createObject("Root");
    SceneObject* leaf = rt.scenes().createObject("Leaf", &root->transform());
    Recorder* a = add(root, "a");
    Recorder* b = add(leaf, "b");
    a->buddy = leaf;
    a->peer = b;
    b->buddy = outside;
    b->hits = 7;
    rt.frame(0.02f);
    take();
    SceneObject* copy = rt.scenes().clone(*root);
    EXPECT_EQ(take(), (J{"a:create", "a:enable", "b:create", "b:enable"}));
    auto* ca = copy->getComponent<Recorder>();
    auto* cb = copy->transform().child(0)->object().getComponent<Recorder>();
    ASSERT_TRUE(ca && cb);
    EXPECT_EQ(ca->buddy.get(), &copy->transform().child(0)->object()) << "inner object reference points to the copy";
    EXPECT_EQ(ca->peer.get(), cb) << "inner component reference points to the copy";
    EXPECT_EQ(cb->buddy.get(), outside) << "outer reference stays";
    EXPECT_EQ(cb->hits, 7);
    rt.frame(0.02f);
    // Only the copies start, as the originals did so in the earlier frame; the four updates are
    // one for each original and each copy.
    EXPECT_EQ(take(), (J{"a:start", "b:start", "a:update", "b:update", "a:update", "b:update"}));
}

TEST_F(LifecycleTest, ComponentsAddedAtRunTimeAndDisabledMidFrame) {
    SceneObject* o = rt.scenes().createObject("O");
    Recorder* first = add(o, "first");
    EXPECT_EQ(take(), (J{"first:create", "first:enable"}));
    struct Disabler : Behaviour {
        Ref<Recorder> target;
        void onUpdate() override { if (target) target->setEnabled(false); }
    };
    // The order of creation matters: D comes after O and before Late, so its update runs between
    // those of "first" and "late".
    auto* d = rt.scenes().createObject("D")->addComponent<Disabler>();
    d->target = add(rt.scenes().createObject("Late"), "late");
    take();
    rt.frame(0.02f);
    // "late" started but was disabled by an earlier update of the same frame: no update call.
    EXPECT_EQ(take(), (J{"first:start", "late:start", "first:update", "late:disable"}));
    (void)first;
}

// The result tells whether the operation exists, not whether it ran: a refused argument still
// gives true, an unknown name false. Hit makes 1 and Add with 5 makes 6, where hits must stay.
TEST_F(LifecycleTest, OperationsAreCalledByName) {
    SceneObject* o = rt.scenes().createObject("O");
    Recorder* r = add(o, "r");
    EXPECT_TRUE(callOperation(*r, "Hit"));
    nlohmann::json five = 5;
    EXPECT_TRUE(callOperation(*r, "Add", &five));
    EXPECT_FALSE(callOperation(*r, "Missing"));
    EXPECT_EQ(r->hits, 6);
    nlohmann::json word = "five";
    EXPECT_TRUE(callOperation(*r, "Add", &word));
    EXPECT_EQ(r->hits, 6) << "a wrong argument is not turned into 0 and used";
    EXPECT_TRUE(rt.log.contains("Operation \"Add\" of Recorder on \"O\" was not called: its argument \"five\" is refused "
                                "(expected a number, got a string)"));
    // 10000000000 is above 2147483647, the largest 32-bit int, so it is refused like the word,
    // although it is a number.
    nlohmann::json tooLarge = 10000000000LL;
    EXPECT_TRUE(callOperation(*r, "Add", &tooLarge));
    EXPECT_EQ(r->hits, 6) << "an argument beyond an int is not wrapped and used";
}

} // namespace
