/*
 * Turns a running game into one JSON object. dumpState writes the scene name and clock values,
 * then passes the objects of the active scene and of the kept scene through dumpObject, and adds
 * the log lines. The runtime's systems receive the same object last and add their own records.
 */
#include "engine/content/state_dump.h"

#include "engine/content/registry.h"
#include "engine/runtime.h"

namespace stage {

namespace {

nlohmann::json vec(Vec3 v) { return {v.x, v.y, v.z}; }

nlohmann::json dumpObject(const SceneObject& o) {
    const Transform& t = o.transform();
    nlohmann::json j;
    j["path"] = t.path();
    j["activeSelf"] = o.activeSelf();
    j["activeInHierarchy"] = o.activeInHierarchy();
    j["tag"] = o.tag;
    j["layer"] = o.layerName();
    j["siblingIndex"] = t.siblingIndex();
    // Braces holding only pairs that start with a string become a JSON object; the three bare
    // numbers in vec become an array.
    j["local"] = {{"position", vec(t.localPosition())}, {"rotation", t.localRotation()}, {"scale", vec(t.localScale())}};
    j["world"] = {{"position", vec(t.position())}, {"rotation", t.rotation()}, {"scale", vec(t.lossyScale())}};
    nlohmann::json comps = nlohmann::json::array();
    for (const auto& c : o.components()) {
        // A component that is no longer alive may still be in the list, so it is left out.
        if (!c->alive()) continue;
        nlohmann::json cj;
        cj["type"] = c->typeName().empty() ? std::string("(unregistered)") : c->typeName();
        cj["enabled"] = c->enabled();
        // Without a type description the entry has no "fields" key; a described type with no
        // fields gets an empty object.
        if (const TypeDesc* d = c->typeDesc()) {
            nlohmann::json fields = nlohmann::json::object();
            for (const FieldDesc& f : d->fields) fields[f.name] = f.save(*c);
            cj["fields"] = std::move(fields);
        }
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    return j;
}

} // namespace

nlohmann::json dumpState(Runtime& rt) {
    nlohmann::json out;
    out["scene"] = rt.scenes().activeSceneName();
    out["frame"] = rt.clock.frameCount;
    out["time"] = rt.clock.time;
    out["unscaledTime"] = rt.clock.unscaledTime;
    out["timeScale"] = rt.clock.timeScale;
    std::vector<SceneObject*> all;
    rt.scenes().active().collect(all);
    nlohmann::json objects = nlohmann::json::array();
    for (SceneObject* o : all) objects.push_back(dumpObject(*o));
    out["objects"] = std::move(objects);
    // Emptied before reuse so that objects of the active scene cannot show up under "keptObjects".
    all.clear();
    rt.scenes().kept().collect(all);
    nlohmann::json kept = nlohmann::json::array();
    for (SceneObject* o : all) kept.push_back(dumpObject(*o));
    out["keptObjects"] = std::move(kept);
    out["log"] = rt.log.lines();
    // A long run keeps only its latest lines; the count tells how many came before them.
    if (rt.log.dropped() > 0) out["logDropped"] = rt.log.dropped();
    rt.dumpSystems(out);
    return out;
}

} // namespace stage
