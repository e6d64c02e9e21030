#include "engine/runtime.h"

#include "engine/scene/lifecycle.h"

namespace stage {

Runtime::Runtime() : scenes_(std::make_unique<SceneManager>(*this)) {
    scenes_->onSceneLoaded = [this](Scene&) {
        for (auto& s : systems_) s->sceneLoaded(*this);
    };
    scenes_->onSceneUnloading = [this](Scene&) {
        for (auto& s : systems_) s->sceneUnloading(*this);
    };
}

Runtime::~Runtime() {
    // Scenes go before systems: components unregister from systems as they die.
    scenes_->onSceneLoaded = nullptr;
    scenes_->shutdown();
    scenes_.reset();
    systems_.clear();
}

void Runtime::queueStart(Component* c) { startQueue_.push_back(c->weak_from_this()); }

void Runtime::runStarts() {
    // onStart may enable more components; they start in this same pass.
    while (!startQueue_.empty()) {
        startBatch_.swap(startQueue_);
        startQueue_.clear();
        for (auto& w : startBatch_) {
            auto c = w.lock();
            if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            c->onStart();
        }
        startBatch_.clear();
    }
}

void Runtime::wire() {
    if (wired_) return;
    wired_ = true;
    for (auto& s : systems_) s->wire(*this);
}

void Runtime::runPhase(Phase p) {
    for (System* s : byPhase_[static_cast<std::size_t>(p)]) s->run(p, *this);
}

void Runtime::runUpdates() {
    walk_.clear();
    scenes_->collectAll(walk_);
    updateList_.clear();
    for (SceneObject* o : walk_) {
        if (!o->activeSelf() || !o->alive()) continue;
        for (auto& c : o->components())
            if (c->wantsUpdate()) updateList_.push_back(c.get());
    }
    // Objects are freed only at the end of the frame, so these pointers stay valid; each is
    // checked again because an earlier call may have disabled or destroyed it.
    for (Component* c : updateList_)
        if (c->alive() && c->started_ && c->isActiveAndEnabled()) c->onUpdate();
}

void Runtime::frame(float realSeconds) {
    wire();
    clock.advance(realSeconds);
    runPhase(Phase::Input);
    runPhase(Phase::UI);
    runStarts();
    runPhase(Phase::Physics);
    runUpdates();
    runPhase(Phase::Timers);
    runPhase(Phase::Tweens);
    runPhase(Phase::Animation);
    runPhase(Phase::Particles);
    scenes_->applyEndOfFrame();
    runPhase(Phase::Draw);
}

} // namespace stage
