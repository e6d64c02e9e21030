/*
 * Turns field values into JSON and back through one Codec specialisation per kind of type, chosen
 * at compile time; a type with none does not compile. References load in two steps: load checks
 * the JSON and queues a lookup in ctx.deferred, which must run once the objects can be found and
 * while the fields still stand where they were. For a clone the value is copied first, and
 * remapValue then turns references to originals into references to their clones.
 */
#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/content/assets.h"
#include "engine/content/registry.h"
#include "engine/scene/handle.h"
#include "engine/scene/math.h"
#include "engine/scene/scene_object.h"

namespace stage {

// How a field value is read from a scene file, written to a dump and remapped when cloned.
// Each returns "" on success or an error message.
template <class V, class Enable = void> struct Codec;

std::string jsonKind(const nlohmann::json& j);
// A codec's message about a nested value starts with the value's own sub-path
// ("/2: expected ..."); this moves that sub-path onto `path`.
void splitSubPath(std::string& path, std::string& message);
std::string objectPath(const SceneObject* o);

template <> struct Codec<bool> {
    static nlohmann::json save(const bool& v) { return v; }
    static std::string load(bool& v, const nlohmann::json& j, LoadContext&) {
        if (!j.is_boolean()) return "expected a boolean, got " + jsonKind(j);
        v = j.get<bool>(); return "";
    }
};

// True when the JSON integer `j` fits in V without wrapping.
template <class V> bool integerFits(const nlohmann::json& j) {
    using Limits = std::numeric_limits<V>;
    // Unsigned values are tested first, because one above the int64 maximum would not survive the
    // signed read below. For an 8-bit unsigned V, 300 fails against 255.
    if (j.is_number_unsigned()) return j.get<std::uint64_t>() <= static_cast<std::uint64_t>(Limits::max());
    const std::int64_t n = j.get<std::int64_t>();
    // The sign is tested before the cast: -1 cast to uint64 equals its maximum and would pass for
    // a 64-bit V.
    if constexpr (std::is_unsigned_v<V>) return n >= 0 && static_cast<std::uint64_t>(n) <= static_cast<std::uint64_t>(Limits::max());
    else return n >= static_cast<std::int64_t>(Limits::min()) && n <= static_cast<std::int64_t>(Limits::max());
}

// "expected an integer from <min> to <max>, got <j>".
template <class V> std::string integerRangeError(const nlohmann::json& j) {
    return "expected an integer from " + std::to_string(std::numeric_limits<V>::min()) + " to " +
           std::to_string(std::numeric_limits<V>::max()) + ", got " + j.dump();
}

// Reads a JSON number into a float or double; a value that is not finite there (1e300 in a
// float) is refused instead of becoming infinity.
std::string loadReal(float& out, const nlohmann::json& j);
std::string loadReal(double& out, const nlohmann::json& j);

template <class V> struct Codec<V, std::enable_if_t<std::is_arithmetic_v<V> && !std::is_same_v<V, bool>>> {
    // A float is widened to double in the JSON, so 0.1f dumps as 0.10000000149011612.
    static nlohmann::json save(const V& v) { return v; }
    static std::string load(V& v, const nlohmann::json& j, LoadContext&) {
        if (!j.is_number()) return "expected a number, got " + jsonKind(j);
        if constexpr (std::is_integral_v<V>) {
            // A number written with a fraction or an exponent is held as floating point, so 2.0 is
            // refused for an integer field.
            if (!j.is_number_integer()) return "expected an integer, got " + j.dump();
            if (!integerFits<V>(j)) return integerRangeError<V>(j);
            v = j.get<V>();
            return "";
        } else {
            return loadReal(v, j);
        }
    }
};

// Enums travel as their int value, so renumbering the enumerators changes what existing scene
// files mean. The range test is that of int and does not look at which values have a name.
template <class V> struct Codec<V, std::enable_if_t<std::is_enum_v<V>>> {
    static nlohmann::json save(const V& v) { return static_cast<int>(v); }
    static std::string load(V& v, const nlohmann::json& j, LoadContext&) {
        if (!j.is_number_integer()) return "expected an integer, got " + jsonKind(j);
        if (!integerFits<int>(j)) return integerRangeError<int>(j);
        v = static_cast<V>(j.get<int>()); return "";
    }
};

template <> struct Codec<std::string> {
    static nlohmann::json save(const std::string& v) { return v; }
    static std::string load(std::string& v, const nlohmann::json& j, LoadContext&) {
        if (!j.is_string()) return "expected a string, got " + jsonKind(j);
        v = j.get<std::string>(); return "";
    }
};

// Reads minCount to maxCount numbers into out, which must have room for maxCount. Entries the
// array does not supply keep what the caller put there, and a failure can leave earlier ones
// written; the codecs therefore read into a local array and copy it only on success.
std::string loadFloats(float* out, int minCount, int maxCount, const nlohmann::json& j, const char* what);

template <> struct Codec<Vec2> {
    static nlohmann::json save(const Vec2& v) { return {v.x, v.y}; }
    static std::string load(Vec2& v, const nlohmann::json& j, LoadContext&) {
        float f[2] = {0, 0};
        auto e = loadFloats(f, 2, 2, j, "[x, y]");
        if (e.empty()) v = {f[0], f[1]};
        return e;
    }
};
template <> struct Codec<Vec3> {
    static nlohmann::json save(const Vec3& v) { return {v.x, v.y, v.z}; }
    static std::string load(Vec3& v, const nlohmann::json& j, LoadContext&) {
        float f[3] = {0, 0, 0};
        // With two numbers z comes from the local array, not from the field's earlier value: [1,
        // 2] loaded over (5, 5, 5) gives (1, 2, 0).
        auto e = loadFloats(f, 2, 3, j, "[x, y] or [x, y, z]");
        if (e.empty()) v = {f[0], f[1], f[2]};
        return e;
    }
};
// Colours are [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <> struct Codec<Color> {
    static nlohmann::json save(const Color& c) { return {c.r, c.g, c.b, c.a}; }
    static std::string load(Color& c, const nlohmann::json& j, LoadContext&);
};
template <> struct Codec<Rect> {
    static nlohmann::json save(const Rect& r) { return {r.x, r.y, r.width, r.height}; }
    static std::string load(Rect& r, const nlohmann::json& j, LoadContext&) {
        float f[4] = {0, 0, 0, 0};
        auto e = loadFloats(f, 4, 4, j, "[x, y, width, height]");
        if (e.empty()) r = {f[0], f[1], f[2], f[3]};
        return e;
    }
};

// References: {"ref": "<local id>"} or null. An id of an object given for a component field
// means that object's first component of the field's type.
std::string parseRefId(const nlohmann::json& j, std::string& id);

template <> struct Codec<Ref<SceneObject>> {
    // A dump shows the target's scene path as a plain string, not the {"ref": ...} form that load
    // reads.
    static nlohmann::json save(const Ref<SceneObject>& r) {
        return r ? nlohmann::json(objectPath(r.get())) : nlohmann::json(nullptr);
    }
    static std::string load(Ref<SceneObject>& r, const nlohmann::json& j, LoadContext& ctx) {
        std::string id;
        // Null, an empty id and malformed JSON all clear the reference here; only the last returns
        // an error.
        if (auto e = parseRefId(j, id); !e.empty() || id.empty()) { r.reset(); return e; }
        id = ctx.idPrefix + id;
        // The target may stand later in the file, so the lookup waits. The closure holds r and ctx
        // by reference and copies the id: both must stay alive and in place until the queue has
        // run, and an unknown id is reported only then.
        ctx.deferred.push_back([&r, id, &ctx]() -> std::string {
            SceneObject* o = ctx.findObject(id);
            if (!o) return "no object with id '" + id + "'";
            r.reset(o);
            return "";
        });
        return "";
    }
};

template <class T> struct Codec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static nlohmann::json save(const Ref<T>& r) {
        return r ? nlohmann::json(objectPath(&r->object())) : nlohmann::json(nullptr);
    }
    static std::string load(Ref<T>& r, const nlohmann::json& j, LoadContext& ctx) {
        std::string id;
        if (auto e = parseRefId(j, id); !e.empty() || id.empty()) { r.reset(); return e; }
        id = ctx.idPrefix + id;
        ctx.deferred.push_back([&r, id, &ctx]() -> std::string {
            T* target = nullptr;
            // A component id wins over an object id: once a component is found, a wrong type is an
            // error and the object lookup is not tried. The dynamic_cast lets a field of a base
            // type take a derived component.
            if (Component* c = ctx.findComponent(id)) {
                target = dynamic_cast<T*>(c);
                if (!target) return "component '" + id + "' has the wrong type";
            } else if (SceneObject* o = ctx.findObject(id)) {
                target = o->getComponent<T>();
                if (!target) return "object '" + id + "' has no component of the field's type";
            } else {
                return "no object or component with id '" + id + "'";
            }
            r.reset(target);
            return "";
        });
        return "";
    }
};

// Assets: a content path string, or null for none.
template <class A> struct Codec<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
    static nlohmann::json save(const std::shared_ptr<A>& a) { return a ? nlohmann::json(a->path) : nlohmann::json(nullptr); }
    static std::string load(std::shared_ptr<A>& a, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_null()) { a.reset(); return ""; }
        if (!j.is_string()) return "expected an asset path, got " + jsonKind(j);
        if (!ctx.assets) return "no asset loader";
        std::string err;
        // The asset is loaded at once, unlike a reference. A failed load leaves the field null
        // instead of keeping its old asset.
        a = ctx.assets->load<A>(j.get<std::string>(), err);
        return a ? "" : err;
    }
};

template <class V> struct Codec<std::vector<V>> {
    static nlohmann::json save(const std::vector<V>& v) {
        nlohmann::json a = nlohmann::json::array();
        for (const auto& e : v) a.push_back(Codec<V>::save(e));
        return a;
    }
    static std::string load(std::vector<V>& v, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_array()) return "expected an array, got " + jsonKind(j);
        v.clear();
        v.resize(j.size());  // sized once: deferred references point into this storage
        for (std::size_t i = 0; i < j.size(); ++i) {
            // The index goes in front of the element's own message, so nested arrays build "/1:
            // /2: expected ...", the form splitSubPath takes apart. After a failure the vector
            // keeps its new size, with the elements before this one loaded and those after it at
            // their defaults.
            if (auto e = Codec<V>::load(v[i], j[i], ctx); !e.empty()) return "/" + std::to_string(i) + ": " + e;
        }
        return "";
    }
};

// Remapping references of a copied value into the clone.
template <class V> void remapValue(V&, const RemapContext&) {}
// A reference to an object outside the cloned set is not in the map and goes on pointing at the
// original.
inline void remapValue(Ref<SceneObject>& r, const RemapContext& m) {
    if (auto it = m.objects.find(r.get()); it != m.objects.end()) r.reset(it->second);
}
template <class T> void remapValue(Ref<T>& r, const RemapContext& m) {
    // The static_cast relies on the map pairing each component with a clone of the same type.
    if (auto it = m.components.find(r.get()); it != m.components.end()) r.reset(static_cast<T*>(it->second));
}
template <class V> void remapValue(std::vector<V>& v, const RemapContext& m) {
    // Each call picks the overload for the element type, so vectors of vectors are remapped down
    // to the references, and plain numbers fall to the empty template.
    for (auto& e : v) remapValue(e, m);
}

} // namespace stage
