#pragma once
// What the game benchmarks' rooms share: a plain 100 x 100 pixel sprite, the main camera the
// item mover converts touches with, and a grounded floor for drops.
#include <memory>

#include "engine/scene/math.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/runtime.h"

namespace bench_room {

inline std::shared_ptr<stage::Sprite> boxSprite() {
    auto sprite = std::make_shared<stage::Sprite>();
    sprite->pixelSize = {100, 100};
    return sprite;
}

// The camera of a 1920 x 1080 view at 100 pixels a unit.
inline void addMainCamera(stage::Runtime& rt) {
    auto* cam = rt.scenes().createObject("Main Camera");
    cam->tag = "MainCamera";
    cam->addComponent<stage::Camera>()->orthographicSize = 5.4f;
}

// A floor tagged "Ground" at y = -4 whose box is `size` world units.
inline stage::SceneObject* addFloor(stage::Runtime& rt, stage::Vec2 size) {
    auto* floor = rt.scenes().createObject("Floor");
    floor->tag = "Ground";
    floor->transform().setPosition({0, -4, 0});
    floor->addComponent<stage::BoxCollider2D>()->setSize(size);
    return floor;
}

}  // namespace bench_room
