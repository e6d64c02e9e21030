#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/install.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_rect.h"

namespace ui_test {

// A run with the UI's event system, a screen of a chosen size and pointers set by the test.
struct UiScene {
    stage::Runtime rt;
    stage::EventSystem& es;
    stage::Vec2 screen{1920, 1080};
    std::vector<stage::PointerState> pointers;
    std::vector<stage::Subscription> clickCounters;
    stage::SceneObject* canvas = nullptr;

    UiScene() : es(stage::installUi(rt)) {
        es.platform.readPointers = [this](std::vector<stage::PointerState>& out) { out = pointers; };
        es.platform.screenSize = [this] { return screen; };
        canvas = rt.scenes().createObject("Canvas");
        canvas->addComponent<stage::Canvas>();
    }

    // An element under `parent` (the canvas when null) anchored at one point.
    stage::SceneObject* element(const std::string& name, stage::Vec2 anchor, stage::Vec2 pivot, stage::Vec2 pos,
                                stage::Vec2 size, stage::SceneObject* parent = nullptr) {
        auto* o = rt.scenes().createObject(name, &(parent ? parent : canvas)->transform());
        auto* r = o->addComponent<stage::UiRect>();
        r->anchorMin = r->anchorMax = anchor;
        r->pivot = pivot;
        r->sizeDelta = size;
        r->setAnchoredPosition(pos);
        return o;
    }
    // A 200 x 100 unit button with an image, centred at `pos` from the canvas centre.
    stage::Button* button(const std::string& name, stage::Vec2 pos, int* clicks) {
        auto* o = element(name, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, {200, 100});
        o->addComponent<stage::UiImage>();
        auto* b = o->addComponent<stage::Button>();
        if (clicks) clickCounters.push_back(b->onClick.subscribe([clicks] { ++*clicks; }));
        return b;
    }

    // One frame with the given pointer (finger 0 unless told), in screen pixels.
    void frame() { rt.frame(0.02f); }
    void press(stage::Vec2 px, int finger = 0) { set(px, true, finger); frame(); }
    void move(stage::Vec2 px, int finger = 0) { set(px, true, finger); frame(); }
    void release(stage::Vec2 px, int finger = 0) { set(px, false, finger); frame(); }
    void tap(stage::Vec2 px, int finger = 0) { press(px, finger); release(px, finger); }
    void set(stage::Vec2 px, bool down, int finger) {
        for (auto& p : pointers)
            if (p.fingerId == finger) { p.position = px; p.pressed = down; return; }
        pointers.push_back({finger, px, down});
    }
    // The screen centre of an element after the last layout.
    stage::Vec2 centre(stage::SceneObject* o) {
        es.layout();
        return o->getComponent<stage::UiRect>()->screenRect().center();
    }
};

} // namespace ui_test
