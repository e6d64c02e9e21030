/*
 * Connects curves to live scene objects. resolveCurveTarget finds the object, and for a field the
 * component, that a curve names; capturePose saves the value found there, applyCurve overwrites it
 * as a clip plays, and restorePose puts the saved value back. Writes return their fault as a
 * string, empty on success, so the caller decides how to log it. Objects and components are looked
 * up through their Ref at each use, and a null result turns the write into a silent no-op.
 */
#include "engine/anim/anim_binding.h"

#include "engine/content/registry.h"
#include "engine/runtime.h"

namespace stage {

namespace {

std::string writeField(Runtime& rt, const CurveTarget& t, const nlohmann::json& value) {
    Component* c = t.component.get();
    if (!c || !t.field) return "";
    LoadContext ctx;
    ctx.runtime = &rt;
    ctx.assets = &rt.assets;
    std::string e = t.field->load(*c, value, ctx);
    // load may queue further work in ctx, which lives only as long as this call, so that work runs
    // here at once. The first fault ends the loop and is the one returned.
    for (auto& d : ctx.deferred) {
        if (!e.empty()) break;
        e = d();
    }
    return e;
}

} // namespace

// Judge the outcome by the return value, not by `out`: when the object exists but its component or
// field doesn't, out.object is already set.
bool resolveCurveTarget(SceneObject& root, const AnimationCurve& c, CurveTarget& out, std::string& why) {
    out = {};
    SceneObject* o = &root;
    if (!c.path.empty()) {
        Transform* t = root.transform().find(c.path);
        if (!t) { why = "no object '" + c.path + "'"; return false; }
        o = &t->object();
    }
    out.object = o;
    if (c.property != AnimProperty::Field) return true;
    for (auto& comp : o->components()) {
        // The first live component of the named type decides. If it lacks the field the search
        // fails there, without trying a second one of the same type.
        if (!comp->alive() || comp->typeName() != c.component) continue;
        const FieldDesc* f = comp->typeDesc() ? comp->typeDesc()->field(c.field) : nullptr;
        if (!f) { why = c.component + " has no field '" + c.field + "'"; return false; }
        out.component = comp.get();
        out.field = f;
        return true;
    }
    why = "no " + c.component + " on '" + (c.path.empty() ? o->name : c.path) + "'";
    return false;
}

PoseValue capturePose(const AnimationCurve& c, const CurveTarget& t) {
    PoseValue v;
    v.property = c.property;
    v.target = t;
    SceneObject* o = t.object.get();
    if (!o) return v;
    switch (c.property) {
        case AnimProperty::Position: v.vector = o->transform().localPosition(); break;
        case AnimProperty::Rotation: v.number = o->transform().localRotation(); break;
        case AnimProperty::Scale: v.vector = o->transform().localScale(); break;
        case AnimProperty::Active: v.flag = o->activeSelf(); break;
        case AnimProperty::Field:
            // resolveCurveTarget sets component and field together, so a non-null component
            // implies a usable field.
            if (Component* comp = t.component.get()) v.saved = t.field->save(*comp);
            break;
    }
    return v;
}

std::string restorePose(Runtime& rt, PoseValue& v) {
    SceneObject* o = v.target.object.get();
    if (!o) return "";
    switch (v.property) {
        // Restores the whole captured vector, z included, whereas applyCurve writes only x and y.
        case AnimProperty::Position: o->transform().setLocalPosition(v.vector); break;
        case AnimProperty::Rotation: o->transform().setLocalRotation(v.number); break;
        case AnimProperty::Scale: o->transform().setLocalScale(v.vector); break;
        case AnimProperty::Active: o->setActive(v.flag); break;
        case AnimProperty::Field: return writeField(rt, v.target, v.saved);
    }
    return "";
}

std::string applyCurve(Runtime& rt, CurveBinding& b, float t) {
    const AnimationCurve& c = *b.curve;
    SceneObject* o = b.target.object.get();
    if (!b.bound || !o) return "";
    if (c.stepped()) {
        std::size_t k = c.stepAt(t);
        // A stepped curve writes only when its key changes: with keys at 0 and 0.5, t = 0.2 writes
        // key 0 and t = 0.3 writes nothing. lastStep is set before the write, so a failed write
        // isn't tried again until another key comes into force.
        if (k == b.lastStep) return "";
        b.lastStep = k;
        if (c.property == AnimProperty::Active) {
            o->setActive(c.steps[k].get<bool>());
            return "";
        }
        return writeField(rt, b.target, c.steps[k]);
    }
    // sample fills `width` floats, so width must not exceed 4, and position and scale curves need
    // at least 2.
    float v[4];
    c.sample(t, v);
    Transform& tr = o->transform();
    switch (c.property) {
        case AnimProperty::Position: {
            Vec3 p = tr.localPosition();
            tr.setLocalPosition({v[0], v[1], p.z});
            return "";
        }
        case AnimProperty::Rotation: tr.setLocalRotation(v[0]); return "";
        case AnimProperty::Scale: {
            Vec3 s = tr.localScale();
            tr.setLocalScale({v[0], v[1], s.z});
            return "";
        }
        // The active flag is written only by the stepped branch above; an interpolated curve on it
        // has no effect.
        case AnimProperty::Active: return "";
        case AnimProperty::Field: break;
    }
    // The scratch value keeps its shape, so writing numbers into it allocates nothing.
    if (c.width == 1) {
        b.scratch = v[0];
    } else {
        // A curve of width 1 passes a bare number, wider ones an array. The array is built on
        // first use and afterwards only its elements are overwritten.
        if (!b.scratch.is_array() || b.scratch.size() != static_cast<std::size_t>(c.width)) {
            b.scratch = nlohmann::json::array();
            for (int i = 0; i < c.width; ++i) b.scratch.push_back(0.0);
        }
        for (int i = 0; i < c.width; ++i) b.scratch[static_cast<std::size_t>(i)] = v[i];
    }
    return writeField(rt, b.target, b.scratch);
}

} // namespace stage
