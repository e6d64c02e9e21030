/*
 * Builds scenes and prefab instances from JSON. One Build carries the state of one load: its
 * methods recurse through objects, components, children and prefabs, creating objects and
 * recording ids on the way. References are left as deferred functions, since an id may belong to
 * an object further on in the file. When the whole tree stands, resolveReferences runs those
 * functions and runLoadChecks then runs the types' checks, which need the references set. The
 * first fault ends the load and reaches the caller as a ContentError with a file and a JSON path.
 */
#include "engine/content/scene_loader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "engine/content/codecs.h"
#include "engine/content/json_text.h"
#include "engine/content/registry.h"
#include "engine/runtime.h"

namespace stage {

namespace fs = std::filesystem;
using nlohmann::json;

std::optional<json> readJsonFile(const std::string& file, std::optional<ContentError>& error) {
    std::error_code ec;
    // A path that does not exist passes this test and is reported by the open below; this one is
    // for folders and other things that exist but are not regular files.
    if (fs::exists(file, ec) && !fs::is_regular_file(file, ec)) {
        error = ContentError{file, "", fs::is_directory(file, ec) ? "is a folder, not a file" : "is not a regular file"};
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) { error = ContentError{file, "", "cannot open the file"}; return std::nullopt; }
    std::stringstream ss;
    // An empty file inserts nothing and sets the fail state of `ss`, not of `in`. The text is then
    // empty, and the parser is what refuses it.
    ss << in.rdbuf();
    if (in.bad()) { error = ContentError{file, "", "cannot read the file"}; return std::nullopt; }
    std::string why;
    auto j = parseJsonText(ss.str(), why);
    if (!j) error = ContentError{file, "", why};
    return j;
}

namespace {

// Escapes a key for use in a JSON Pointer: "a/b~c" becomes "a~1b~0c". Going character by character
// keeps the "~" of a fresh "~1" from being escaped again.
std::string escapePointer(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

// The working state of one load. `deferredPaths` and `deferredTargets` run parallel to
// `ctx.deferred`: entry i in each belongs to function i. Code that adds to one must add to all
// three, and entries are emptied, not erased.
struct Build {
    Build(Runtime& r, Scene& s, std::string f) : rt(r), scene(s), file(std::move(f)) {}
    Runtime& rt;
    Scene& scene;
    std::string file;
    LoadContext ctx;
    // Both maps are keyed by the full id, with the prefixes of the enclosing prefab instances.
    std::unordered_map<std::string, SceneObject*> objects;
    std::unordered_map<std::string, Component*> components;
    std::vector<std::string> deferredPaths;
    // The prefabs whose roots are being built right now, innermost last; a prefab that turns up
    // here again contains itself.
    std::vector<std::string> prefabStack;
    // Numbers the prefab instances that have no id, so that their inner ids still get a scope of
    // their own: "#1/", "#2/".
    int anonymous = 0;
    std::optional<ContentError> error;
    // The component and field each deferred reference writes to. A field set again (by a
    // prefab instance's overrides) drops the references its earlier value left pending:
    // they would overwrite the new value, or write into a list that has been reallocated.
    std::vector<std::pair<const Component*, const FieldDesc*>> deferredTargets;
    bool overriding = false;  // applying a prefab instance's overrides
    int depth = 0;            // objects being built, one inside the other (prefab roots count)
    // Every component built, where it stands in the file and the fields its node sets, for
    // the types' load checks once everything is set.
    struct Built {
        Component* component;
        std::string path;
        // Only the keys of the component's own node; fields set by a prefab override are not
        // added.
        std::vector<std::string> keys;
    };
    std::vector<Built> built;

    // Always returns false, so that callers can write `return fail(...)`. The first error is kept
    // and later ones are dropped. splitSubPath works on copies of the path and message, and may
    // change both.
    bool fail(const std::string& path, std::string message) {
        std::string p = path;
        splitSubPath(p, message);
        if (!error) error = ContentError{file, p, message};
        return false;
    }

    // Objects and components share one id space, so an object and a component in the same scope
    // cannot both be called "door". Callers pass either `o` or `c` and leave the other null.
    bool registerId(const std::string& id, const std::string& path, SceneObject* o, Component* c) {
        if (objects.count(id) || components.count(id)) return fail(path + "/id", "duplicate id '" + id + "'");
        if (o) objects[id] = o;
        if (c) components[id] = c;
        return true;
    }

    bool buildObject(const json& node, Transform* parent, const std::string& path, const std::string& idPrefix,
                     SceneObject** out = nullptr);
    bool buildObjectNode(const json& node, Transform* parent, const std::string& path, const std::string& idPrefix,
                         SceneObject** out);
    bool applyProperties(SceneObject& o, const json& node, const std::string& path);
    bool buildComponent(SceneObject& o, const json& node, const std::string& path, const std::string& idPrefix);
    bool applyFields(Component& c, const json& node, const std::string& path, const std::string& idPrefix);
    bool buildPrefabInstance(const json& node, Transform* parent, const std::string& path, const std::string& idPrefix,
                             SceneObject** out);
};

const std::unordered_set<std::string> kObjectKeys{"id", "name", "tag", "layer", "active", "position", "rotation",
                                                  "scale", "components", "children", "prefab", "overrides", "comment"};
// Object keys that make no sense on an object inside a prefab instance.
const std::unordered_set<std::string> kNotOverridable{"id", "components", "children", "prefab", "overrides"};

// Touches only the properties that the node contains. That lets it serve three uses: a new object,
// an instance's own keys laid over its prefab's root, and overrides of an object inside a prefab.
bool Build::applyProperties(SceneObject& o, const json& node, const std::string& path) {
    if (node.contains("name")) {
        if (!node["name"].is_string()) return fail(path + "/name", "expected a string, got " + jsonKind(node["name"]));
        o.name = node["name"].get<std::string>();
    }
    if (node.contains("tag")) {
        const json& t = node["tag"];
        if (!t.is_string()) return fail(path + "/tag", "expected a string, got " + jsonKind(t));
        if (!rt.project.hasTag(t.get<std::string>())) return fail(path + "/tag", "unknown tag '" + t.get<std::string>() + "'");
        o.tag = t.get<std::string>();
    }
    if (node.contains("layer")) {
        const json& l = node["layer"];
        if (!l.is_string()) return fail(path + "/layer", "expected a layer name, got " + jsonKind(l));
        int idx = rt.project.physicsLayer(l.get<std::string>());
        if (idx < 0) return fail(path + "/layer", "unknown physics layer '" + l.get<std::string>() + "'");
        o.layer = idx;
    }
    if (node.contains("active")) {
        if (!node["active"].is_boolean()) return fail(path + "/active", "expected a boolean, got " + jsonKind(node["active"]));
        o.setActive(node["active"].get<bool>());
    }
    if (node.contains("position")) {
        // Starts from the current position and not from zero, so a coordinate that the codec
        // leaves alone keeps its value.
        Vec3 p = o.transform().localPosition();
        if (auto e = Codec<Vec3>::load(p, node["position"], ctx); !e.empty()) return fail(path + "/position", e);
        o.transform().setLocalPosition(p);
    }
    if (node.contains("rotation")) {
        float r = 0;
        if (auto e = Codec<float>::load(r, node["rotation"], ctx); !e.empty()) return fail(path + "/rotation", e);
        o.transform().setLocalRotation(r);
    }
    if (node.contains("scale")) {
        const json& s = node["scale"];
        Vec3 v{1, 1, 1};
        // A single number scales all three axes: 2 gives (2, 2, 2).
        if (s.is_number()) {
            float f = 1;
            if (auto e = loadReal(f, s); !e.empty()) return fail(path + "/scale", e);
            v = {f, f, f};
        } else {
            if (auto e = Codec<Vec3>::load(v, s, ctx); !e.empty()) return fail(path + "/scale", e);
            // A flat scale leaves depth alone: [2, 3] gives (2, 3, 1).
            if (s.size() == 2) v.z = 1;
        }
        o.transform().setLocalScale(v);
    }
    return true;
}

// Sets the fields named in `node`, for a new component as well as for an override. References that
// a field leaves pending are noted with the field's path, so that an error found much later can
// still point to the right place.
bool Build::applyFields(Component& c, const json& node, const std::string& path, const std::string& idPrefix) {
    const TypeDesc& d = *c.typeDesc();
    // The context is shared by the whole load, and building a nested prefab leaves its own prefix
    // here, so it is set again for each component.
    ctx.idPrefix = idPrefix;
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        if (key == "type" || key == "id" || key == "comment") continue;
        std::string fpath = path + "/" + escapePointer(key);
        if (key == "enabled") {
            if (!it->is_boolean()) return fail(fpath, "expected a boolean, got " + jsonKind(*it));
            c.setEnabled(it->get<bool>());
            continue;
        }
        const FieldDesc* f = d.field(key);
        if (!f) return fail(fpath, "unknown field '" + key + "' of " + d.name);
        if (!f->sceneSettable)
            return fail(fpath, "'" + key + "' of " + d.name + " is run state and cannot be set by a scene file");
        // The old functions are emptied, not erased, since erasing would shift the later indices
        // away from `deferredPaths` and `deferredTargets`. If a prefab's list field left functions
        // 4 and 5 pending, an override empties both and its own references go to the end.
        if (overriding)
            for (std::size_t i = 0; i < deferredTargets.size(); ++i)
                if (deferredTargets[i].first == &c && deferredTargets[i].second == f) ctx.deferred[i] = nullptr;
        std::size_t before = ctx.deferred.size();
        if (auto e = f->load(c, *it, ctx); !e.empty()) return fail(fpath, e);
        // A field may defer no reference, one or several. If the list held 3 functions and load
        // added 2, entries 3 and 4 both get this field's path and target.
        for (std::size_t i = before; i < ctx.deferred.size(); ++i) {
            deferredPaths.push_back(fpath);
            deferredTargets.emplace_back(&c, f);
        }
    }
    return true;
}

bool Build::buildComponent(SceneObject& o, const json& node, const std::string& path, const std::string& idPrefix) {
    if (!node.is_object()) return fail(path, "expected a component object, got " + jsonKind(node));
    if (!node.contains("type") || !node["type"].is_string()) return fail(path + "/type", "missing component type");
    std::string type = node["type"].get<std::string>();
    const TypeDesc* d = Registry::global().byName(type);
    if (!d) return fail(path + "/type", "unknown component type '" + type + "'");
    auto c = d->create();
    // Kept because the next line moves ownership to the object.
    Component* raw = c.get();
    o.attachComponent(std::move(c));
    // Only types with load checks are recorded. The checks themselves wait until the whole file is
    // built, when overrides and references have had their effect.
    if (!d->loadChecks.empty()) {
        Built entry{raw, path, {}};
        for (auto it = node.begin(); it != node.end(); ++it) entry.keys.push_back(it.key());
        built.push_back(std::move(entry));
    }
    if (node.contains("id")) {
        if (!node["id"].is_string()) return fail(path + "/id", "expected a string id");
        if (!registerId(idPrefix + node["id"].get<std::string>(), path, nullptr, raw)) return false;
    }
    return applyFields(*raw, node, path, idPrefix);
}

bool Build::buildObject(const json& node, Transform* parent, const std::string& path, const std::string& idPrefix,
                        SceneObject** out) {
    // Each level is a few frames of this recursion; a file made to nest deeper would run out
    // of stack.
    if (depth >= kMaxObjectDepth)
        return fail(path, "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels of children and prefabs");
    // Counted around the whole node and taken back on failure too. A prefab instance uses two
    // levels, one for its own node and one for the prefab's root.
    ++depth;
    bool ok = buildObjectNode(node, parent, path, idPrefix, out);
    --depth;
    return ok;
}

bool Build::buildObjectNode(const json& node, Transform* parent, const std::string& path, const std::string& idPrefix,
                            SceneObject** out) {
    if (!node.is_object()) return fail(path, "expected an object, got " + jsonKind(node));
    // Every key is checked before the object is created or a prefab is read.
    for (auto it = node.begin(); it != node.end(); ++it)
        if (!kObjectKeys.count(it.key())) return fail(path + "/" + escapePointer(it.key()), "unknown key '" + it.key() + "'");
    if (node.contains("prefab")) return buildPrefabInstance(node, parent, path, idPrefix, out);
    if (node.contains("overrides")) return fail(path + "/overrides", "overrides need a prefab");

    // "Object" is the name that stays when the node gives none.
    SceneObject* o = rt.scenes().createObjectIn(scene, "Object", parent);
    if (out) *out = o;
    if (node.contains("id")) {
        if (!node["id"].is_string()) return fail(path + "/id", "expected a string id");
        if (!registerId(idPrefix + node["id"].get<std::string>(), path, o, nullptr)) return false;
    }
    if (!applyProperties(*o, node, path)) return false;
    if (node.contains("components")) {
        const json& comps = node["components"];
        if (!comps.is_array()) return fail(path + "/components", "expected an array");
        for (std::size_t i = 0; i < comps.size(); ++i)
            if (!buildComponent(*o, comps[i], path + "/components/" + std::to_string(i), idPrefix)) return false;
    }
    if (node.contains("children")) {
        const json& ch = node["children"];
        if (!ch.is_array()) return fail(path + "/children", "expected an array");
        for (std::size_t i = 0; i < ch.size(); ++i)
            if (!buildObject(ch[i], &o->transform(), path + "/children/" + std::to_string(i), idPrefix)) return false;
    }
    return true;
}

// Works in layers, each over the one before: the prefab's root as its file describes it, the
// instance's own properties, the overrides, and last the extra components and children. Overrides
// come before the extras, so they can reach only what the prefab itself brought.
bool Build::buildPrefabInstance(const json& node, Transform* parent, const std::string& path, const std::string& idPrefix,
                                SceneObject** out) {
    if (!node["prefab"].is_string()) return fail(path + "/prefab", "expected a prefab path");
    std::string rel = node["prefab"].get<std::string>();
    std::string why;
    fs::path pf = rt.paths.resolve(rel, &why);
    if (pf.empty()) return fail(path + "/prefab", why);
    // Catches a direct loop and a longer one: when A holds B and B holds A, the second A finds the
    // first still on the stack.
    for (auto& s : prefabStack)
        if (s == rel) return fail(path + "/prefab", "prefab '" + rel + "' contains itself");
    std::optional<ContentError> perr;
    auto pj = readJsonFile(pf.string(), perr);
    // The error stays at the "prefab" key of the file being loaded; the prefab's path and its own
    // fault go into the message.
    if (!pj) return fail(path + "/prefab", "prefab " + rel + ": " + perr->message);
    if (!pj->is_object() || !pj->contains("root")) return fail(path + "/prefab", "prefab '" + rel + "' has no \"root\" object");

    // Ids inside the prefab are local to the instance: "<instance id>/<inner id>".
    std::string instanceId = node.contains("id") && node["id"].is_string() ? node["id"].get<std::string>()
                                                                            : "#" + std::to_string(++anonymous);
    // With `idPrefix` "room/" and instance id "door" this is "room/door/", so the inner id
    // "handle" is registered as "room/door/handle". Two instances of one prefab do not clash as
    // long as their ids differ.
    std::string innerPrefix = idPrefix + instanceId + "/";
    prefabStack.push_back(rel);
    SceneObject* o = nullptr;
    bool ok = buildObject((*pj)["root"], parent, path + "/prefab(" + rel + ")/root", innerPrefix, &o);
    // Popped before the extra children are built, so an instance may hold another instance of the
    // same prefab as a child without counting as a loop.
    prefabStack.pop_back();
    if (!ok) return false;
    if (out) *out = o;
    // The instance's id names the prefab's root object in the outer scope, without the trailing
    // slash. If the root has an id of its own, both lead to the same object.
    if (node.contains("id") && !registerId(idPrefix + instanceId, path, o, nullptr)) return false;

    // A copy, because `node` is const and its "overrides" are still needed below. Once the
    // structural keys are erased, what remains are plain properties to lay over the root.
    json own = node;
    own.erase("prefab");
    own.erase("overrides");
    own.erase("id");
    json extraComps = own.contains("components") ? own["components"] : json::array();
    json extraChildren = own.contains("children") ? own["children"] : json::array();
    own.erase("components");
    own.erase("children");
    if (!applyProperties(*o, own, path)) return false;

    if (node.contains("overrides")) {
        const json& ov = node["overrides"];
        if (!ov.is_object()) return fail(path + "/overrides", "expected an object of paths");
        // This JSON type iterates objects in sorted key order, not in the order of the file, so
        // the empty key, which stands for the root, comes first.
        for (auto it = ov.begin(); it != ov.end(); ++it) {
            std::string opath = path + "/overrides/" + escapePointer(it.key());
            Transform* target = it.key().empty() ? &o->transform() : o->transform().find(it.key());
            if (!target) return fail(opath, "the prefab has no object at '" + it.key() + "'");
            if (!it->is_object()) return fail(opath, "expected an object");
            // Object properties are gathered here and applied after the loop, so component fields
            // of this object are set first. A key that is not an object key must be the name of a
            // component type.
            json props = json::object();
            for (auto f = it->begin(); f != it->end(); ++f) {
                if (kObjectKeys.count(f.key())) {
                    if (kNotOverridable.count(f.key()))
                        return fail(opath + "/" + escapePointer(f.key()),
                                    "an override cannot set '" + f.key() + "' (add components and children on the instance)");
                    props[f.key()] = *f;
                    continue;
                }
                const TypeDesc* d = Registry::global().byName(f.key());
                if (!d) return fail(opath + "/" + escapePointer(f.key()), "unknown component type '" + f.key() + "'");
                Component* c = nullptr;
                // Takes the first component of exactly this type; an override does not reach a
                // second one of the same type on the object.
                for (auto& comp : target->object().components())
                    if (comp->typeDesc() == d) { c = comp.get(); break; }
                if (!c) return fail(opath + "/" + escapePointer(f.key()), "the object has no " + f.key());
                if (!f->is_object()) return fail(opath + "/" + escapePointer(f.key()), "expected an object of fields");
                // Tells applyFields to drop the pending references of each field it sets again.
                // Cleared before the result is looked at, so that a failure cannot leave it on.
                overriding = true;
                // Uses the outer prefix, not `innerPrefix`: ids in an override are read in the
                // scope of the file that places the instance, where an inner object is
                // "door/handle".
                bool applied = applyFields(*c, *f, opath + "/" + escapePointer(f.key()), idPrefix);
                overriding = false;
                if (!applied) return false;
            }
            if (!applyProperties(target->object(), props, opath)) return false;
        }
    }
    // Checked only here, as the extras were copied out above without a look at their kind.
    if (!extraComps.is_array()) return fail(path + "/components", "expected an array");
    for (std::size_t i = 0; i < extraComps.size(); ++i)
        if (!buildComponent(*o, extraComps[i], path + "/components/" + std::to_string(i), idPrefix)) return false;
    if (!extraChildren.is_array()) return fail(path + "/children", "expected an array");
    for (std::size_t i = 0; i < extraChildren.size(); ++i)
        if (!buildObject(extraChildren[i], &o->transform(), path + "/children/" + std::to_string(i), idPrefix)) return false;
    return true;
}

// A bare ".json" has no name in front and does not count, hence more than 5 characters.
bool isFileName(std::string_view s) { return s.size() > 5 && s.substr(s.size() - 5) == ".json"; }

// Runs the pending functions in the order in which the fields were read. An error is reported at
// the path of the field that holds the reference, not at the object it looks for.
bool resolveReferences(Build& b) {
    for (std::size_t i = 0; i < b.ctx.deferred.size(); ++i) {
        if (!b.ctx.deferred[i]) continue;  // superseded by an override
        std::string e = b.ctx.deferred[i]();
        if (!e.empty()) return b.fail(b.deferredPaths[i], e);
    }
    return true;
}

// The types' checks of each component built, once every field and reference is set. A fault
// names the field's place in the file when the component's node sets it, else the component.
bool runLoadChecks(Build& b) {
    for (const Build::Built& entry : b.built) {
        const TypeDesc& d = *entry.component->typeDesc();
        for (const auto& check : d.loadChecks) {
            std::optional<LoadFault> fault = check(*entry.component);
            if (!fault) continue;
            // A field that the node leaves out has no place in the file to point to. The error
            // then goes to the component's path, and the message names the field and the type.
            const bool inNode = std::find(entry.keys.begin(), entry.keys.end(), fault->field) != entry.keys.end();
            if (inNode) return b.fail(entry.path + "/" + escapePointer(fault->field), fault->message);
            return b.fail(entry.path, (fault->field.empty() ? "" : "'" + fault->field + "' of " + d.name + ": ") + fault->message);
        }
    }
    return true;
}

// The two lookups hold a reference to `b`, so the Build must stay at the same address for as long
// as its context is used; do not copy or move it after this call.
void wireContext(Build& b) {
    b.ctx.file = b.file;
    b.ctx.runtime = &b.rt;
    b.ctx.assets = &b.rt.assets;
    // Looks up the id exactly as given; it adds no prefix itself, so the caller must pass the full
    // id. The same holds for findComponent below.
    b.ctx.findObject = [&b](const std::string& id) -> SceneObject* {
        auto it = b.objects.find(id);
        return it == b.objects.end() ? nullptr : it->second;
    };
    b.ctx.findComponent = [&b](const std::string& id) -> Component* {
        auto it = b.components.find(id);
        return it == b.components.end() ? nullptr : it->second;
    };
}

} // namespace

// `file` is not opened: it labels errors and is stored in the scene. Prefabs that the text names
// are still read from disk.
std::unique_ptr<Scene> SceneLoader::loadText(const std::string& text, const std::string& file,
                                             const std::string& sceneName, std::optional<ContentError>& error) {
    std::string why;
    auto j = parseJsonText(text, why);
    if (!j) { error = ContentError{file, "", why}; return nullptr; }
    return build(*j, file, sceneName, error);
}

std::unique_ptr<Scene> SceneLoader::build(const json& j, const std::string& file, const std::string& sceneName,
                                          std::optional<ContentError>& error) {
    // Held by a local pointer until the end, so a failed load drops the half-built scene and the
    // caller gets only the error.
    auto scene = std::make_unique<Scene>(sceneName);
    scene->file = file;
    Build b(rt_, *scene, file);
    wireContext(b);
    bool ok = true;
    if (!j.is_object()) ok = b.fail("", "expected a JSON object with \"objects\"");
    else if (!j.contains("objects") || !j["objects"].is_array()) ok = b.fail("/objects", "expected an array of objects");
    else {
        // Refuses unknown top-level keys before the first object is built; `ok` then keeps the
        // second loop from starting.
        for (auto it = j.begin(); ok && it != j.end(); ++it)
            if (it.key() != "objects" && it.key() != "name" && it.key() != "comment")
                ok = b.fail("/" + escapePointer(it.key()), "unknown key '" + it.key() + "'");
        const json& objs = j["objects"];
        for (std::size_t i = 0; ok && i < objs.size(); ++i)
            ok = b.buildObject(objs[i], nullptr, "/objects/" + std::to_string(i), "");
        if (ok) ok = resolveReferences(b) && runLoadChecks(b);
    }
    if (!ok) {
        error = b.error;
        return nullptr;
    }
    return scene;
}

std::unique_ptr<Scene> SceneLoader::load(std::string_view nameOrFile, std::optional<ContentError>& error) {
    std::string file;
    std::string sceneName;
    // A name ending in ".json" is used as a path as it stands. Any other name goes through the
    // path resolver, so "intro" is looked for as "scenes/intro.json".
    if (isFileName(nameOrFile)) {
        file = std::string(nameOrFile);
        sceneName = fs::path(file).stem().string();
    } else {
        std::string why;
        fs::path p = rt_.paths.resolve("scenes/" + std::string(nameOrFile) + ".json", &why);
        if (p.empty()) {
            error = ContentError{"scenes/" + std::string(nameOrFile) + ".json", "", "no scene named '" + std::string(nameOrFile) + "' (" + why + ")"};
            return nullptr;
        }
        file = p.string();
        sceneName = std::string(nameOrFile);
    }
    std::optional<ContentError> perr;
    auto j = readJsonFile(file, perr);
    if (!j) { error = perr; return nullptr; }
    // A "name" in the file wins over the name taken from the argument. One that is not a string is
    // ignored here and does not stop the load.
    if (j->is_object() && j->contains("name") && (*j)["name"].is_string()) sceneName = (*j)["name"].get<std::string>();
    return build(*j, file, sceneName, error);
}

// Returns the new root object, placed under `parent`, or in the active scene when `parent` is
// null. On a fault it returns null with `error` set, and nothing has been moved out of the scratch
// scene.
SceneObject* SceneLoader::instantiatePrefab(std::string_view prefabPath, Transform* parent, std::optional<ContentError>& error) {
    // Built in a scratch scene, then moved into place so that hooks run once it is complete.
    Scene scratch("(prefab)");
    Build b(rt_, scratch, std::string(prefabPath));
    wireContext(b);
    // The braces make an object with the one key "prefab", so the instance takes the same path as
    // one written in a scene file. It has no id, so its inner ids start with "#1/".
    json node = {{"prefab", std::string(prefabPath)}};
    SceneObject* o = nullptr;
    // The id maps belong to this Build alone, so references in the prefab can find only objects
    // and components built here, not those of the scene it is going to.
    if (!b.buildObject(node, nullptr, "", "", &o) || !resolveReferences(b) || !runLoadChecks(b)) {
        error = b.error;
        return nullptr;
    }
    // Remembered because the root is switched off for the move. Putting the old state back, and
    // not simply true, keeps a prefab inactive if its file says so.
    bool wasActive = o->activeSelf();
    o->setActive(false);
    o->moveToScene(parent ? parent->object().scene() : &rt_.scenes().active());
    o->transform().setParent(parent, false);
    o->setActive(wasActive);
    return o;
}

void SceneLoader::install(Runtime& rt) {
    // The function holds `rt` by reference, so the runtime must outlive its use. A new loader for
    // each call is enough, since the state of a load lives in Build.
    rt.scenes().setBuilder([&rt](std::string_view name, std::optional<ContentError>& err) {
        SceneLoader l(rt);
        return l.load(name, err);
    });
}

} // namespace stage
