/*
 * Gives engine tests a component whose hooks leave a readable trace. Each hook adds an entry to
 * one static journal, which tests read and clear, while the described fields and operations let
 * scene text fill it in and calls by name reach it.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/content/describe.h"
#include "engine/runtime.h"

// A behaviour that records its lifecycle calls into a shared journal, as "name:hook".
struct Recorder : stage::Behaviour {
    // One list for the whole program, shared by all instances and runtimes; it grows until a test
    // clears it.
    static std::vector<std::string>& journal() {
        static std::vector<std::string> j;
        return j;
    }
    std::string label = "r";
    stage::Ref<stage::SceneObject> buddy;
    stage::Ref<Recorder> peer;
    std::vector<stage::Ref<stage::SceneObject>> friends;
    int hits = 0;
    int updates = 0;  // run state: counted by the behaviour, never set by a scene file
    // Reads the label at the time of the call, so it must be set before the first hook runs.
    void note(const char* hook) { journal().push_back(label + ":" + hook); }
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onStart() override { note("start"); }
    void onUpdate() override {
        ++updates;
        note("update");
    }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    void Hit() { ++hits; }
    void Add(int n) { hits += n; }
    // These strings are what scene text and callOperation use, such as "label" in JSON or "Add" in
    // a call; renaming one here breaks the tests that spell it out.
    template <class B> static void describe(B& b) {
        b.field("label", &Recorder::label);
        b.field("buddy", &Recorder::buddy);
        b.field("peer", &Recorder::peer);
        b.field("friends", &Recorder::friends);
        b.field("hits", &Recorder::hits);
        b.state("updates", &Recorder::updates);
        b.op("Hit", &Recorder::Hit);
        b.op("Add", &Recorder::Add);
    }
};
