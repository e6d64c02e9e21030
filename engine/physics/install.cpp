#include "engine/physics/install.h"

#include <typeinfo>

#include "engine/content/registry.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/circle_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace stage {

void installPhysics(Runtime& rt) {
    if (rt.system<PhysicsWorld>()) return;
    rt.addSystem<PhysicsWorld>(rt);
    // Naming the component types here links their files, and so their registrations, into
    // every program that installs physics, also when no code of its own mentions them.
    for (const std::type_info* t : {&typeid(BoxCollider2D), &typeid(CircleCollider2D), &typeid(Rigidbody2D)})
        if (!Registry::global().byType(*t)) rt.log.write(std::string("physics: component type not registered: ") + t->name());
}

} // namespace stage
