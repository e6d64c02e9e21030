/*
 * Runs the operations that scene files bind to UI events, and converts those bindings to and from
 * JSON. Loading checks the shape and the component type, but whether the operation exists shows
 * only when it is invoked; a failure then is logged with the owner's path and returned as false.
 */
#include "engine/ui/ui_event.h"

#include "engine/content/registry.h"
#include "engine/device/log.h"

namespace stage {

bool invokeBinding(const UiBinding& b, const nlohmann::json* arg, Log& log, const std::string& owner) {
    SceneObject* target = b.target.get();
    if (!target) {
        log.write("UI: " + quoteForLog(owner) + ": the target of '" + b.operation + "' is gone");
        return false;
    }
    // The event's own argument wins over the stored one: a slider at 0.5 passes 0.5 even if the
    // binding holds 1. A null stored argument counts as none.
    const nlohmann::json* a = arg ? arg : (b.argument.is_null() ? nullptr : &b.argument);
    int called = 0;
    if (b.component.empty()) {
        called = callOperationOnObject(*target, b.operation, a);
    } else {
        // Only the first live component of the named type is tried, even if the object has
        // several.
        for (auto& c : target->components())
            if (c->alive() && c->typeName() == b.component) { called = callOperation(*c, b.operation, a) ? 1 : 0; break; }
    }
    if (called == 0)
        log.write("UI: " + quoteForLog(owner) + ": " + quoteForLog(objectPath(target)) + " has no operation '" +
                  (b.component.empty() ? "" : b.component + ".") + b.operation + "'");
    return called > 0;
}

nlohmann::json Codec<UiBinding>::save(const UiBinding& b) {
    nlohmann::json j = {{"target", Codec<Ref<SceneObject>>::save(b.target)}, {"operation", b.operation}};
    // Optional keys are written only when set, which keeps scene files short.
    if (!b.component.empty()) j["component"] = b.component;
    if (!b.argument.is_null()) j["argument"] = b.argument;
    return j;
}

// Returns an empty string on success, otherwise a message that mostly starts with the path of the
// bad key.
std::string Codec<UiBinding>::load(UiBinding& b, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_object()) return "expected a binding {\"target\", \"operation\"}, got " + jsonKind(j);
    // Unknown keys are refused, so a misspelt "argument" is reported and not silently ignored.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "operation" && it.key() != "component" && it.key() != "argument")
            return "/" + it.key() + ": unknown key of a binding";
    if (!j.contains("target")) return "/target: missing";
    if (!j.contains("operation") || !j["operation"].is_string() || j["operation"].get<std::string>().empty())
        return "/operation: expected an operation name";
    b.operation = j["operation"].get<std::string>();
    if (j.contains("component")) {
        if (!j["component"].is_string()) return "/component: expected a type name";
        b.component = j["component"].get<std::string>();
        if (!Registry::global().byName(b.component)) return "/component: unknown component type '" + b.component + "'";
    }
    b.argument = j.contains("argument") ? j["argument"] : nlohmann::json();
    if (auto e = Codec<Ref<SceneObject>>::load(b.target, j["target"], ctx); !e.empty()) return "/target: " + e;
    return "";
}

} // namespace stage
