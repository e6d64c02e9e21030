#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace stage {

class Component;
class SceneObject;
class Runtime;
class Assets;

// Resolves references and assets while a scene, prefab or clone is being built.
struct LoadContext {
    std::string file;
    Runtime* runtime = nullptr;
    Assets* assets = nullptr;
    // Resolves an id local to the file to an object or a component (null if unknown).
    std::function<SceneObject*(const std::string&)> findObject;
    std::function<Component*(const std::string&)> findComponent;
    // Prepended to ids of references read now (ids inside a prefab instance are scoped to it).
    std::string idPrefix;
    // Reference fields are resolved once every object exists; each returns an error or "".
    std::vector<std::function<std::string()>> deferred;
};

// Maps originals to copies while cloning a subtree.
struct RemapContext {
    std::unordered_map<const SceneObject*, SceneObject*> objects;
    std::unordered_map<const Component*, Component*> components;
};

// One described field of a component type. Scene files set the fields that are
// `sceneSettable`; run state (what the behaviour takes on creation or start, computes or
// keeps for itself) is listed too, so that dumps show it and clones copy it, but a scene
// file that sets it is refused.
struct FieldDesc {
    std::string name;
    // The value as JSON (references as object paths) for dumps.
    std::function<nlohmann::json(const Component&)> save;
    // Sets the value from scene-file JSON; returns an error message ("" when fine).
    std::function<std::string(Component&, const nlohmann::json&, LoadContext&)> load;
    // Copies the value from another component of the same type, remapping references.
    std::function<void(Component&, const Component&, const RemapContext&)> copy;
    bool sceneSettable = true;
};

// One public operation, callable by name (delayed calls, animation events, button bindings).
struct OperationDesc {
    std::string name;
    // arg is null for operations without an argument.
    std::function<void(Component&, const nlohmann::json* arg)> call;
    bool takesArgument = false;
};

// What a type's load check found wrong with a component: the field at fault ("" for the
// component as a whole) and why.
struct LoadFault {
    std::string field;
    std::string message;
};

// Everything the engine knows about a component type. Scene loading, cloning, state dumps
// and calls by operation name all read this one table.
struct TypeDesc {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<Component>()> create;
    std::vector<FieldDesc> fields;
    std::vector<OperationDesc> operations;
    // Checks of a component of a scene or prefab file once every field and reference of the
    // file is set (what no single value shows: a list too short for the entries the type
    // reads). A fault refuses the file.
    std::vector<std::function<std::optional<LoadFault>(const Component&)>> loadChecks;

    const FieldDesc* field(std::string_view n) const;
    const OperationDesc* operation(std::string_view n) const;
};

// The program-wide table of component types. It holds type descriptions only, no run state,
// so that static registration in each type's source file can fill it.
class Registry {
public:
    static Registry& global();
    void add(TypeDesc d);
    const TypeDesc* byName(std::string_view name) const;
    const TypeDesc* byType(std::type_index t) const;
    std::vector<std::string> names() const;

private:
    std::vector<std::unique_ptr<TypeDesc>> types_;
    std::unordered_map<std::string, TypeDesc*> byName_;
    std::unordered_map<std::type_index, TypeDesc*> byType_;
};

// Calls a public operation of a component by name. Returns false when it has none.
bool callOperation(Component& c, std::string_view name, const nlohmann::json* arg = nullptr);
// Calls the operation on every component of the object that has it; returns how many did.
int callOperationOnObject(SceneObject& o, std::string_view name, const nlohmann::json* arg = nullptr);

} // namespace stage
