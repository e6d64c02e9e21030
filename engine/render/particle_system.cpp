/*
 * Each step ages and moves the live particles first and emits afterwards, so a new particle stays
 * at its birth place until the next step. The live ones sit packed in particles_ in order of
 * birth, and both the timed emission in simulate and a direct Emit go through emit, which keeps
 * the limit. At the end of a cycle that does not loop emitting_ goes false, while playing_ stays
 * set until the last particle dies. Drawing adds one square a particle to the context's shared
 * buffers, which a single drawGeometry call uses up.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/content/describe.h"
#include "engine/render/particle_simulator.h"
#include "engine/render/render_context.h"
#include "engine/render/renderer.h"
#include "engine/runtime.h"

namespace stage {

STAGE_REGISTER(ParticleSystem)

std::string Codec<ParticleBurst>::load(ParticleBurst& b, const nlohmann::json& j, LoadContext&) {
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number_integer()) {
        b = {j[0].get<float>(), j[1].get<int>()};
    } else if (j.is_object() && j.contains("time") && j["time"].is_number() && j.contains("count") &&
               j["count"].is_number_integer() && j.size() == 2) {
        b = {j["time"].get<float>(), j["count"].get<int>()};
    } else {
        return "expected a burst {\"time\": <seconds>, \"count\": <int>} or [time, count], got " + j.dump();
    }
    // Both spellings meet this range check after b has been assigned, so b already holds the
    // rejected values when the message is returned.
    if (b.time < 0 || b.count < 0) return "a burst needs a time and a count of at least 0";
    return "";
}

void ParticleSystem::onEnable() {
    if (auto* s = runtime().system<ParticleSimulator>()) s->add(this);
    if (auto* r = runtime().system<Renderer>()) r->addDrawable(this);
    if (playOnAwake) Play();
}

void ParticleSystem::onDisable() {
    Stop();
    Clear();
    if (auto* s = runtime().system<ParticleSimulator>()) s->remove(this);
    if (auto* r = runtime().system<Renderer>()) r->removeDrawable(this);
}

void ParticleSystem::Play() {
    if (playing_) return;
    playing_ = true;
    emitting_ = true;
    time_ = 0;
    // The clock and the owed fraction start afresh, but particles left from an earlier play stay
    // alive and count towards the limit.
    rateCarry_ = 0;
    const int cap = particleLimit();
    if (particles_.capacity() < static_cast<std::size_t>(cap)) particles_.reserve(static_cast<std::size_t>(cap));
}

void ParticleSystem::Stop() {
    playing_ = false;
    emitting_ = false;
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) { emit(count, runtime().random); }

// Stops at the particle limit, and a count of zero or less adds nothing. The order of the random
// draws matters: changing it changes what a seeded run produces.
void ParticleSystem::emit(int count, Random& random) {
    const Affine& m = transform().localToWorld();
    const float radius = std::max(shapeRadius, 0.f);
    const int cap = particleLimit();
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < cap; ++i) {
        Vec2 localPos, localDir;
        if (shape == ParticleShape::Circle) {
            float a = random.range(0.f, 360.f) * kDegToRad;
            // The square root spreads particles evenly over the disc's area: a draw of 0.25 lands
            // at half the radius, which encloses a quarter of the area.
            float r = radius * std::sqrt(random.value());
            localDir = {std::cos(a), std::sin(a)};
            localPos = localDir * r;
        } else {
            localPos = {random.range(-radius, radius), 0};
            float a = (90.f + random.range(-shapeAngle, shapeAngle)) * kDegToRad;
            localDir = {std::cos(a), std::sin(a)};
        }
        Vec2 dir = m.applyVector(localDir);
        float len = dir.length();
        // Normalised after the transform, so the object's scale changes the shape but not the
        // speed. A scale that flattens the direction to nothing sends the particle straight up.
        dir = len > 1e-9f ? dir / len : Vec2{0, 1};
        Particle p;
        p.position = m.apply(localPos);
        p.velocity = dir * startSpeed;
        // The floor keeps the division by lifetime in draw finite.
        p.lifetime = std::max(startLifetime, 1e-4f);
        p.size = startSize;
        particles_.push_back(p);
    }
}

void ParticleSystem::emitBursts(float from, float to, Random& random) {
    for (const ParticleBurst& b : bursts)
        if (b.time >= from && b.time < to) emit(b.count, random);
}

void ParticleSystem::simulate(float dt, Random& random) {
    if (dt <= 0) return;
    // Age and move the live particles; the dead go, keeping the order of the others.
    const Vec2 gravity{0, -9.81f * gravityModifier};
    // Survivors are copied down over the dead in one pass; keep never passes i, so no unread
    // particle is overwritten.
    std::size_t keep = 0;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        particles_[keep++] = p;
    }
    particles_.resize(keep);

    if (emitting_) {
        const float cycle = std::max(duration, 1e-3f);
        float from = time_, to = time_ + dt;
        if (to >= cycle && !looping) to = cycle;
        // Bursts in [from, to), the interval split where a looping cycle wraps.
        if (to < cycle) {
            emitBursts(from, to, random);
        } else {
            emitBursts(from, cycle, random);
            if (looping) emitBursts(0, to - cycle, random);
        }
        // Needs `to` before it wraps below. At 25 a second and a dt of 0.1, 2.5 are owed: 2 are
        // emitted and 0.5 is carried, so the next step emits 3.
        rateCarry_ += std::max(rateOverTime, 0.f) * (to - from);
        // Beyond what fits, the owed particles are dropped (and a huge rate never overflows an int).
        const float owed = std::min(rateCarry_, static_cast<float>(particleLimit()));
        int n = static_cast<int>(owed);
        rateCarry_ = owed - static_cast<float>(n);
        emit(n, random);
        if (to >= cycle) {
            if (looping) to = std::fmod(to - cycle, cycle);
            else emitting_ = false;
        }
        time_ = to;
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::draw(RenderContext& ctx) {
    if (particles_.empty()) return;
    auto& verts = ctx.vertices();
    auto& idx = ctx.indices();
    const View& view = ctx.view();
    float largest = 0;
    for (const Particle& p : particles_) {
        SDL_Color c = toSdlColor(lerp(startColor, endColor, p.age / p.lifetime));
        Vec2 s = view.worldToScreen(p.position);
        float h = 0.5f * p.size * view.pixelsPerUnit;
        largest = std::max(largest, p.size);
        // Indices count from what the shared buffer already holds, four corners and two triangles
        // a particle.
        int k = static_cast<int>(verts.size());
        verts.push_back(SDL_Vertex{{s.x - h, s.y - h}, c, {0, 0}});
        verts.push_back(SDL_Vertex{{s.x + h, s.y - h}, c, {1, 0}});
        verts.push_back(SDL_Vertex{{s.x + h, s.y + h}, c, {1, 1}});
        verts.push_back(SDL_Vertex{{s.x - h, s.y + h}, c, {0, 1}});
        idx.insert(idx.end(), {k, k + 1, k + 2, k, k + 2, k + 3});
    }
    // One texture serves the whole batch, so its scale suits the largest particle: size 2 at 100
    // pixels a unit with a sprite 50 pixels high gives 4.
    float artScale = sprite && sprite->pixelSize.y > 0 ? largest * view.pixelsPerUnit / sprite->pixelSize.y : 1;
    ctx.drawGeometry(sprite.get(), artScale);
}

} // namespace stage
