#pragma once
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/content/codecs.h"
#include "engine/content/registry.h"

namespace stage {

// Logs that an operation was not called because its argument has the wrong type or range.
void logBadArgument(Component& c, const std::string& operation, const nlohmann::json& arg, const std::string& why);

// Fills a TypeDesc for component type T. Member pointers of a base class are accepted, so a
// subclass's describe can call its base's describe first. Two kinds of field:
//   b.field("speed", &T::speed)       scene files, prefabs and overrides may set it;
//   b.state("onTouchMove", &T::onTouchMove)
//                                     run state: what the behaviour takes on creation or
//                                     start, computes, or keeps for itself. A scene file that
//                                     sets it is refused; dumps still show it.
// Clones copy both kinds. `property` and `stateProperty` are the same pair for values reached
// through a getter and a setter.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeDesc& d) : d_(d) {}

    template <class C, class V>
    TypeBuilder& field(const char* name, V C::*member) {
        return addMember(name, member, true);
    }

    template <class C, class V>
    TypeBuilder& state(const char* name, V C::*member) {
        return addMember(name, member, false);
    }

    // A field whose scene-file value must also pass `check`, which returns "" for a good
    // value and otherwise why it is refused; the loader reports it with the file and the
    // JSON path of the field, and the field keeps its value.
    template <class C, class V>
    TypeBuilder& checkedField(const char* name, V C::*member, std::string (*check)(const V&)) {
        field(name, member);
        auto plainLoad = std::move(d_.fields.back().load);
        d_.fields.back().load = [member, check, plainLoad](Component& c, const nlohmann::json& j, LoadContext& ctx) {
            V& target = static_cast<T&>(c).*member;
            V before = target;
            if (auto e = plainLoad(c, j, ctx); !e.empty()) return e;
            if (auto e = check(target); !e.empty()) {
                target = before;
                return e;
            }
            return std::string();
        };
        return *this;
    }

    // A field reached through a getter and a setter (for values with side effects).
    template <class V>
    TypeBuilder& property(const char* name, std::function<V(const T&)> get, std::function<void(T&, const V&)> set) {
        return addProperty<V>(name, std::move(get), std::move(set), true);
    }

    // Run state reached through a getter and a setter (a static shared by every instance).
    template <class V>
    TypeBuilder& stateProperty(const char* name, std::function<V(const T&)> get, std::function<void(T&, const V&)> set) {
        return addProperty<V>(name, std::move(get), std::move(set), false);
    }

    // A check of a loaded component (see TypeDesc::loadChecks): returns the fault, or nothing
    // when the component is fine.
    TypeBuilder& loadCheck(std::function<std::optional<LoadFault>(const T&)> check) {
        d_.loadChecks.push_back([check = std::move(check)](const Component& c) { return check(static_cast<const T&>(c)); });
        return *this;
    }

    template <class C>
    TypeBuilder& op(const char* name, void (C::*fn)()) {
        static_assert(std::is_base_of_v<C, T>);
        d_.operations.push_back(OperationDesc{
            name, [fn](Component& c, const nlohmann::json*) { (static_cast<T&>(c).*fn)(); }, false});
        return *this;
    }

    // An operation with one argument (int, float, bool or string) taken from JSON.
    template <class C, class A>
    TypeBuilder& op(const char* name, void (C::*fn)(A)) {
        static_assert(std::is_base_of_v<C, T>);
        using Arg = std::decay_t<A>;
        d_.operations.push_back(OperationDesc{
            name,
            [fn, opName = std::string(name)](Component& c, const nlohmann::json* arg) {
                Arg a{};
                if (arg && !arg->is_null()) {
                    // A wrong argument from a replay or an animation event (a text for a
                    // number, 1e10 for an int) is reported, and the operation is not called
                    // with a made-up or wrapped value.
                    LoadContext ctx;
                    if (auto why = Codec<Arg>::load(a, *arg, ctx); !why.empty()) {
                        logBadArgument(c, opName, *arg, why);
                        return;
                    }
                }
                (static_cast<T&>(c).*fn)(a);
            },
            true});
        return *this;
    }

private:
    template <class C, class V>
    TypeBuilder& addMember(const char* name, V C::*member, bool sceneSettable) {
        static_assert(std::is_base_of_v<C, T>);
        d_.fields.push_back(FieldDesc{
            name,
            [member](const Component& c) { return Codec<V>::save(static_cast<const T&>(c).*member); },
            [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
                return Codec<V>::load(static_cast<T&>(c).*member, j, ctx);
            },
            [member](Component& dst, const Component& src, const RemapContext& m) {
                auto& v = static_cast<T&>(dst).*member;
                v = static_cast<const T&>(src).*member;
                remapValue(v, m);
            },
            sceneSettable});
        return *this;
    }

    template <class V>
    TypeBuilder& addProperty(const char* name, std::function<V(const T&)> get, std::function<void(T&, const V&)> set,
                             bool sceneSettable) {
        d_.fields.push_back(FieldDesc{
            name,
            [get](const Component& c) { return Codec<V>::save(get(static_cast<const T&>(c))); },
            [set](Component& c, const nlohmann::json& j, LoadContext& ctx) {
                V v{};
                auto e = Codec<V>::load(v, j, ctx);
                if (e.empty()) set(static_cast<T&>(c), v);
                return e;
            },
            [get, set](Component& dst, const Component& src, const RemapContext&) {
                set(static_cast<T&>(dst), get(static_cast<const T&>(src)));
            },
            sceneSettable});
        return *this;
    }

    TypeDesc& d_;
};

template <class T>
bool registerComponentType(const char* name) {
    TypeDesc d;
    d.name = name;
    d.type = typeid(T);
    d.create = [] { return std::static_pointer_cast<Component>(std::make_shared<T>()); };
    TypeBuilder<T> b(d);
    if constexpr (requires { T::describe(b); }) T::describe(b);
    Registry::global().add(std::move(d));
    return true;
}

} // namespace stage

// Registers a component type under its class name. Put it in the type's .cpp file; the type
// lists its fields and operations in `template <class B> static void describe(B&)`.
#define STAGE_REGISTER(T) \
    namespace { [[maybe_unused]] const bool stage_registered_##T = ::stage::registerComponentType<T>(#T); }
#define STAGE_REGISTER_AS(T, NAME) \
    namespace { [[maybe_unused]] const bool stage_registered_##T = ::stage::registerComponentType<T>(NAME); }
