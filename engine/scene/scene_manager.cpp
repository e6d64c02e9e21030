/*
 * Creates, copies, finds and removes objects, and swaps one scene for another. Each object is
 * owned by the owned_ list of its scene; other pointers only borrow it. Destroy, load and install
 * requests are queued, and applyEndOfFrame carries them out: destroys until the queues are empty,
 * then at most one scene change. Removal keeps one order throughout: disable hooks, destroy hooks,
 * dead marks, then the release of memory.
 */
#include "engine/scene/scene_manager.h"

#include <algorithm>
#include <unordered_set>

#include "engine/content/registry.h"
#include "engine/runtime.h"
#include "engine/scene/lifecycle.h"

namespace stage {

SceneManager::SceneManager(Runtime& rt)
    : rt_(rt), active_(std::make_unique<Scene>("")), kept_(std::make_unique<Scene>("(kept)")) {
    // Both scenes are live from the start, so components attached before the first load get their
    // hooks at once.
    active_->live_ = true;
    kept_->live_ = true;
}

SceneManager::~SceneManager() { shutdown(); }

void SceneManager::shutdown() {
    // With hooks, so that components unregister from the systems that still stand.
    pendingLoad_.reset();
    // Requests already made are dropped first, so the end-of-frame pass below does not build or
    // install them.
    pendingScene_.reset();
    applyEndOfFrame();
    unloadActive();
    // unloadActive works on active_ only, so the swap sends the kept objects through the same
    // teardown. If shutdown runs again from the destructor, both pointers are null and
    // unloadActive returns at once.
    std::swap(active_, kept_);
    unloadActive();
    active_.reset();
    kept_.reset();
}

SceneObject* SceneManager::createObjectIn(Scene& scene, std::string name, Transform* parent) {
    auto obj = std::make_shared<SceneObject>(rt_, std::move(name));
    SceneObject* raw = obj.get();
    // The object knows its scene and is owned by it before attach links it into the hierarchy.
    raw->scene_ = &scene;
    scene.owned_.push_back(std::move(obj));
    raw->transform_.attach(parent, -1);
    return raw;
}

SceneObject* SceneManager::createObject(std::string name, Transform* parent) {
    // A child joins its parent's scene, so an object created under a kept one is kept too.
    Scene& s = parent ? *parent->object().scene() : *active_;
    return createObjectIn(s, std::move(name), parent);
}

namespace {

// First pass of clone: builds objects and components pre-order and records each original with its
// copy in `map`. Registered fields are not copied yet, because one may refer to an object that the
// walk has not reached.
SceneObject* copyTree(SceneManager& sm, const SceneObject& src, Scene& scene, Transform* parent,
                      RemapContext& map, std::vector<std::pair<Component*, const Component*>>& pairs, Log& log) {
    SceneObject* dst = sm.createObjectIn(scene, src.name, parent);
    dst->tag = src.tag;
    dst->layer = src.layer;
    dst->transform().setLocalPosition(src.transform().localPosition());
    dst->transform().setLocalRotation(src.transform().localRotation());
    dst->transform().setLocalScale(src.transform().localScale());
    map.objects[&src] = dst;
    for (const auto& c : src.components()) {
        if (!c->alive()) continue;
        const TypeDesc* d = c->typeDesc();
        if (!d) {
            log.write("Cannot clone a component of an unregistered type on '" + src.name + "'");
            continue;
        }
        auto copy = d->create();
        copy->setEnabled(c->enabled());
        Component* raw = copy.get();
        dst->attachComponent(std::move(copy));
        map.components[c.get()] = raw;
        pairs.emplace_back(raw, c.get());
    }
    for (Transform* ch : src.transform().children()) {
        SceneObject* childCopy = copyTree(sm, ch->object(), scene, &dst->transform(), map, pairs, log);
        // Runs no hooks, since the holder above is inactive both before and after the change. The
        // top copy's own flag is left to clone.
        childCopy->setActive(ch->object().activeSelf());
    }
    return dst;
}

} // namespace

SceneObject* SceneManager::clone(const SceneObject& original, Transform* parent) {
    Scene& scene = parent ? *parent->object().scene() : *active_;
    // Built under a hidden, inactive holder so that no hook runs before every field is set.
    SceneObject* holder = createObjectIn(scene, "(clone)", parent);
    holder->activeSelf_ = false;
    RemapContext map;
    std::vector<std::pair<Component*, const Component*>> pairs;
    SceneObject* dst = copyTree(*this, original, scene, &holder->transform(), map, pairs, rt_.log);
    // Second pass: every copy exists now, so a reference to any object of the subtree can be
    // mapped, whatever its place in the walk.
    for (auto& [copy, src] : pairs)
        for (const FieldDesc& f : copy->typeDesc()->fields) f.copy(*copy, *src, map);
    if (!parent) {
        // A root copy keeps the original's world values.
        dst->transform().setLocalPosition(original.transform().position());
        dst->transform().setLocalRotation(original.transform().rotation());
        dst->transform().setLocalScale(original.transform().lossyScale());
    }
    // Set before the move out of the holder, so the copy of an inactive original runs no hooks
    // until it is activated.
    dst->activeSelf_ = original.activeSelf();
    dst->transform().setParent(parent, false);  // runs onCreate / onEnable when active
    // The holder is empty now; drop it without hooks.
    holder->transform_.detach();
    holder->alive_ = false;
    std::erase_if(scene.owned_, [&](const auto& p) { return p.get() == holder; });
    return dst;
}

void SceneManager::destroy(SceneObject* obj) {
    if (!obj || !obj->alive_ || obj->destroyQueued_) return;
    // The flag makes repeated requests in one frame queue a single entry. The object stays alive
    // and usable until the end of the frame.
    obj->destroyQueued_ = true;
    pendingDestroy_.push_back(obj->weak_from_this());
}

void SceneManager::destroy(Component* c) {
    if (!c || !c->alive() || c->destroyQueued_) return;
    c->destroyQueued_ = true;
    pendingComponentDestroy_.push_back(c->weak_from_this());
}

void SceneManager::keepAcrossLoads(SceneObject* obj) {
    if (!obj || !obj->alive_) return;
    // The whole tree moves: keeping a child also keeps its root and all its siblings.
    Transform* root = obj->transform().root();
    root->object().moveToScene(kept_.get());
}

static void runDestroyHooks(SceneObject& o) { Lifecycle::destroyTree(o); }

// Marks the subtree dead and gathers it in `set`, which the sweep in destroyNow uses to pick what
// to free.
static void markDead(SceneObject& o, std::unordered_set<const SceneObject*>& set) {
    Lifecycle::markDead(o);
    set.insert(&o);
    for (Transform* ch : o.transform().children()) markDead(ch->object(), set);
}

void SceneManager::destroyNow(SceneObject* obj) {
    if (!obj->alive_) return;
    bool live = Lifecycle::live(*obj);
    // The whole subtree is disabled before the first onDestroy runs, so no destroy hook meets a
    // component of it that is still enabled from before.
    if (live && obj->activeInHierarchy()) Lifecycle::deactivateTree(*obj);
    if (live) runDestroyHooks(*obj);
    // Tested again because a hook may have installed another scene, which marks this object dead.
    // applyEndOfFrame holds a shared_ptr, so the object can still be read here.
    if (!obj->alive_) return;
    Scene* scene = obj->scene_;
    std::unordered_set<const SceneObject*> dead;
    markDead(*obj, dead);
    obj->transform_.detach();
    if (scene) {
        // Free in one sweep; keep the objects alive until the sweep ends so destructors of
        // children do not run while their parent's list is being read.
        std::vector<std::shared_ptr<SceneObject>> doomed;
        // Survivors keep their order and the dead move to the tail: A, x, B, y becomes A, B, x, y,
        // with `it` at x.
        auto it = std::stable_partition(scene->owned_.begin(), scene->owned_.end(),
                                        [&](const auto& p) { return !dead.count(p.get()); });
        std::move(it, scene->owned_.end(), std::back_inserter(doomed));
        scene->owned_.erase(it, scene->owned_.end());
    }
}

void SceneManager::applyEndOfFrame() {
    // Destroys may queue more destroys (onDestroy hooks): run until none are left.
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        // The queue is moved to a local because hooks may push to the member during the loop.
        // Objects queued by these component hooks are still taken in this same round, below.
        auto comps = std::move(pendingComponentDestroy_);
        pendingComponentDestroy_.clear();
        for (auto& w : comps) {
            auto c = w.lock();
            if (!c || !c->alive()) continue;
            SceneObject* o = c->object_;
            if (o && Lifecycle::live(*o)) Lifecycle::destroyComponent(*c);
            // Covers a component in a scene that is not live, where destroyComponent was not
            // called.
            c->alive_ = false;
            if (o) {
                // The local `c` still holds a reference, so the component is freed after the list
                // has been edited.
                std::erase_if(o->components_, [&](const auto& p) { return p == c; });
                o->subtreeChanged();
            }
        }
        auto objs = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (auto& w : objs)
            if (auto o = w.lock()) destroyNow(o.get());
    }
    if (pendingLoad_) {
        std::string name = std::move(*pendingLoad_);
        // Cleared before loading, so a load requested by a hook during this one survives to the
        // next end of frame.
        pendingLoad_.reset();
        lastLoadError_ = loadNow(name);
        if (lastLoadError_) {
            rt_.log.write("Scene load failed: " + lastLoadError_->text());
            if (!firstLoadError_) firstLoadError_ = lastLoadError_;
        }
    } else if (pendingScene_) {
        lastLoadError_.reset();
        install(std::move(pendingScene_));
    }
}

void SceneManager::requestLoad(std::string nameOrFile) {
    pendingScene_.reset();
    pendingLoad_ = std::move(nameOrFile);
}

void SceneManager::requestInstall(std::unique_ptr<Scene> scene) {
    // A null scene is ignored and leaves an earlier request standing.
    if (!scene) return;
    pendingLoad_.reset();
    pendingScene_ = std::move(scene);
}

std::unique_ptr<Scene> SceneManager::build(std::string_view nameOrFile, std::optional<ContentError>& error) {
    if (!builder_) {
        error = ContentError{std::string(nameOrFile), "", "no scene loader is set"};
        return nullptr;
    }
    std::unique_ptr<Scene> scene = builder_(nameOrFile, error);
    // A null result always comes with an error, the builder's own or this general one.
    if (!scene && !error) error = ContentError{std::string(nameOrFile), "", "scene could not be built"};
    return scene;
}

std::optional<ContentError> SceneManager::loadNow(std::string_view nameOrFile) {
    std::optional<ContentError> err;
    // Building comes first, so a failure returns before install has touched the active scene.
    std::unique_ptr<Scene> scene = build(nameOrFile, err);
    if (!scene) return err;
    install(std::move(scene));
    return std::nullopt;
}

void SceneManager::unloadActive() {
    if (!active_) return;
    if (onSceneUnloading) onSceneUnloading(*active_);
    // Roots in order; each destroy hook sees the rest of the scene still standing.
    std::vector<Transform*> roots = active_->roots();
    for (Transform* r : roots) {
        SceneObject& o = r->object();
        if (!o.alive_) continue;
        if (o.activeInHierarchy()) Lifecycle::deactivateTree(o);
    }
    for (Transform* r : roots)
        if (r->object().alive_) runDestroyHooks(r->object());
    // Objects made by those hooks (an effect spawned in onDisable or onDestroy) were created
    // and enabled in the still-live scene: they go with it, hooks included, so that none
    // stays registered with a system. Index loop: their own hooks may make more.
    for (std::size_t i = 0; i < active_->owned_.size(); ++i) {
        std::shared_ptr<SceneObject> o = active_->owned_[i];
        for (std::size_t k = 0; k < o->components_.size(); ++k) {
            std::shared_ptr<Component> c = o->components_[k];
            // Components destroyed by the walk above are dead already and return at once, so no
            // hook runs twice.
            Lifecycle::destroyComponent(*c);
        }
    }
    // Only marks the objects; their memory goes when the Scene itself is released by install or
    // shutdown.
    for (auto& p : active_->owned_) {
        p->alive_ = false;
        for (auto& c : p->components_) c->alive_ = false;
    }
}

void SceneManager::install(std::unique_ptr<Scene> scene) {
    unloadActive();
    std::unique_ptr<Scene> old = std::move(active_);
    active_ = std::move(scene);
    // Freed only after active_ holds the new scene, so a destructor that asks for the active scene
    // does not find a null pointer.
    old.reset();
    ++installs_;
    // Must come before the walk, since activateTree does nothing in a scene that is not live.
    active_->live_ = true;
    // A root added by a hook is missing from this copy but needs no visit: its components are
    // activated as they are attached.
    std::vector<Transform*> roots = active_->roots();
    for (Transform* r : roots)
        if (r->object().alive_ && r->object().activeSelf()) Lifecycle::activateTree(r->object());
    if (onSceneLoaded) onSceneLoaded(*active_);
}

// Returns the first match in hierarchy order. Each call lists the whole scene, so its cost grows
// with the object count. An object queued for destruction still matches until the end of the
// frame.
static SceneObject* findIn(const Scene& s, const std::function<bool(const SceneObject&)>& pred) {
    std::vector<SceneObject*> all;
    s.collect(all);
    for (SceneObject* o : all)
        if (o->alive() && o->activeInHierarchy() && pred(*o)) return o;
    return nullptr;
}

SceneObject* SceneManager::find(std::string_view name) const {
    auto pred = [&](const SceneObject& o) { return o.name == name; };
    // When both scenes hold the name, the active scene wins over the kept one.
    if (auto* o = findIn(*active_, pred)) return o;
    return findIn(*kept_, pred);
}

SceneObject* SceneManager::findWithTag(std::string_view tag) const {
    auto pred = [&](const SceneObject& o) { return o.tag == tag; };
    if (auto* o = findIn(*active_, pred)) return o;
    return findIn(*kept_, pred);
}

std::vector<SceneObject*> SceneManager::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> all, out;
    collectAll(all);
    for (SceneObject* o : all)
        if (o->alive() && o->activeInHierarchy() && o->tag == tag) out.push_back(o);
    return out;
}

void SceneManager::collectAll(std::vector<SceneObject*>& out) const {
    active_->collect(out);
    kept_->collect(out);
}

} // namespace stage
