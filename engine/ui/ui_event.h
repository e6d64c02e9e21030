#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/content/codecs.h"
#include "engine/scene/event.h"
#include "engine/scene/handle.h"
#include "engine/scene/scene_object.h"

namespace stage {

class Log;

// A call set up in a scene file: an operation by name on a target object. With a
// component type name only that component's operation is called, otherwise every
// enabled component of the target that has the operation.
// Scene form: {"target": {"ref": "id"}, "component": "Type", "operation": "Name", "argument": 3}
// ("component" and "argument" are optional).
struct UiBinding {
    Ref<SceneObject> target;
    std::string component;
    std::string operation;
    nlohmann::json argument;  // null: none (a slider passes its value instead)
};

// Calls one binding; `arg` overrides the binding's own argument when not null. Returns
// false, with a log line naming `owner` (an object path), when nothing was called.
bool invokeBinding(const UiBinding& b, const nlohmann::json* arg, Log& log, const std::string& owner);

// The listeners of a UI event: the bindings from the scene file, then the listeners added
// in code, called in that order. Copying (as a clone does) copies the bindings only: code
// listeners belong to whoever subscribed them.
template <class... Args>
class UiEvent {
public:
    std::vector<UiBinding> bindings;
    Event<Args...> listeners;

    UiEvent() = default;
    UiEvent(const UiEvent& o) : bindings(o.bindings) {}
    UiEvent& operator=(const UiEvent& o) { bindings = o.bindings; return *this; }

    // Adds a code listener until the returned subscription goes.
    Subscription subscribe(typename Event<Args...>::Listener fn) { return listeners.subscribe(std::move(fn)); }
    std::size_t listenerCount() const { return bindings.size() + listeners.listenerCount(); }
};

template <> struct Codec<UiBinding> {
    static nlohmann::json save(const UiBinding& b);
    static std::string load(UiBinding& b, const nlohmann::json& j, LoadContext& ctx);
};

template <class... Args> struct Codec<UiEvent<Args...>> {
    static nlohmann::json save(const UiEvent<Args...>& e) { return Codec<std::vector<UiBinding>>::save(e.bindings); }
    static std::string load(UiEvent<Args...>& e, const nlohmann::json& j, LoadContext& ctx) {
        return Codec<std::vector<UiBinding>>::load(e.bindings, j, ctx);
    }
};

inline void remapValue(UiBinding& b, const RemapContext& m) { remapValue(b.target, m); }
template <class... Args> void remapValue(UiEvent<Args...>& e, const RemapContext& m) {
    for (auto& b : e.bindings) remapValue(b, m);
}

} // namespace stage
