/*
 * Keeps the table of component types and runs component operations by name through it. Registry
 * owns the descriptions and finds them by name or by C++ type; callOperation goes from a component
 * to its description and runs the function stored there.
 */
#include "engine/content/registry.h"

#include "engine/content/describe.h"
#include "engine/device/log.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"

namespace stage {

const FieldDesc* TypeDesc::field(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OperationDesc* TypeDesc::operation(std::string_view n) const {
    // Later entries win: a subclass that re-registers an operation overrides its base's.
    for (auto it = operations.rbegin(); it != operations.rend(); ++it)
        if (it->name == n) return &*it;
    return nullptr;
}

Registry& Registry::global() {
    // Built on the first call, so static initialisers in other source files can register types in
    // whatever order they run.
    static Registry r;
    return r;
}

// Each description has its own heap block, so the raw pointers in both maps stay valid when
// `types_` grows. For a repeated name or type the maps point to the latest entry.
void Registry::add(TypeDesc d) {
    auto p = std::make_unique<TypeDesc>(std::move(d));
    byName_[p->name] = p.get();
    byType_[p->type] = p.get();
    types_.push_back(std::move(p));
}

const TypeDesc* Registry::byName(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeDesc* Registry::byType(std::type_index t) const {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> Registry::names() const {
    std::vector<std::string> out;
    for (auto& t : types_) out.push_back(t->name);
    return out;
}

void logBadArgument(Component& c, const std::string& operation, const nlohmann::json& arg, const std::string& why) {
    std::string shown = arg.dump();
    if (shown.size() > 60) shown = shown.substr(0, 60) + "...";
    c.runtime().log.write("Operation \"" + operation + "\" of " + c.typeName() + " on " + quoteForLog(c.object().name) +
                          " was not called: its argument " + shown + " is refused (" + why + ")");
}

bool callOperation(Component& c, std::string_view name, const nlohmann::json* arg) {
    if (!c.alive() || !c.typeDesc()) return false;
    const OperationDesc* op = c.typeDesc()->operation(name);
    if (!op) return false;
    op->call(c, arg);
    return true;
}

int callOperationOnObject(SceneObject& o, std::string_view name, const nlohmann::json* arg) {
    int n = 0;
    // A copy: the operation may add or remove components.
    auto comps = o.components();
    // Alive and enabled are tested right before each call, so a component that an earlier call
    // switched off is skipped and not counted.
    for (auto& c : comps)
        if (c->alive() && c->enabled() && callOperation(*c, name, arg)) ++n;
    return n;
}

} // namespace stage
