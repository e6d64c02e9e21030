/*
 * Sets up drawing for a run, adding each part only where the runtime does not have it yet, so a
 * repeated call keeps the earlier ones. The sprite loader, particle simulator and draw preparation
 * are in place before a backend is opened, so they remain when opening fails. The link to physics
 * is made separately, in the wiring step, by looking the physics world up in the runtime.
 */
#include "engine/render/install.h"

#include <typeinfo>

#include "engine/content/registry.h"
#include "engine/physics/physics_world.h"
#include "engine/render/backend.h"
#include "engine/render/camera.h"
#include "engine/render/debug_view.h"
#include "engine/render/draw_prep.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_simulator.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/screen_overlay.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"

namespace stage {

namespace {
// Naming every component type of this folder here makes the linker keep their files, and so
// their registrations, when the engine is linked as a static library.
void checkRegistered(Runtime& rt) {
    static const std::type_info* const kTypes[] = {&typeid(SpriteRenderer), &typeid(LineRenderer), &typeid(ParticleSystem),
                                                   &typeid(Camera), &typeid(ScreenOverlay)};
    // A missing type is only logged, and the setup goes on.
    for (const std::type_info* t : kTypes)
        if (!Registry::global().byType(*t)) rt.log.write(std::string("render: component type not registered: ") + t->name());
}
} // namespace

void installSpriteLoader(Runtime& rt) {
    checkRegistered(rt);
    if (rt.assets.hasLoader<Sprite>()) return;
    // The loader holds a reference to the runtime, so it must not be used after the runtime is
    // gone. The pixels per unit are read at each load, not when the loader is set.
    rt.assets.setLoader<Sprite>([&rt](const std::filesystem::path& file, std::string_view, std::string& error) {
        return std::static_pointer_cast<Asset>(loadSprite(file, rt.project.pixelsPerUnit, error));
    });
}

bool installRender(Runtime& rt, const RenderOptions& options, std::string* error) {
    installSpriteLoader(rt);
    if (!rt.system<ParticleSimulator>()) rt.addSystem<ParticleSimulator>();
    if (!rt.system<DrawPrep>()) rt.addSystem<DrawPrep>();
    // A renderer that is already there stays as it is: the options of this call, debugDraw
    // included, are not applied to it.
    if (rt.system<Renderer>()) return true;
    // Both sides must be positive for the requested size to count, so (800, 0) takes the project's
    // size.
    Vec2 size = options.windowSize.x > 0 && options.windowSize.y > 0 ? options.windowSize : rt.project.windowSize;
    std::string err;
    auto backend = options.headless ? Backend::openHeadless(size, err)
                                    : Backend::openWindow(options.title, size, options.vsync, err);
    if (!backend) {
        rt.log.write("render: " + err + "; nothing will be drawn");
        if (error) *error = err;
        return false;
    }
    auto& r = rt.addSystem<Renderer>(rt, std::move(backend));
    r.debugDraw = options.debugDraw;
    return true;
}

void Renderer::wire(Runtime& rt) {
    // The callback keeps a plain pointer, so the physics world must stay alive for as long as the
    // debug view may call it.
    if (PhysicsWorld* physics = rt.system<PhysicsWorld>())
        debugView().setColliderSource([physics](std::vector<ColliderOutline>& out) { physics->collectOutlines(out); });
}

} // namespace stage
