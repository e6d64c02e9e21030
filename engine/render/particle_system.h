#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/codecs.h"
#include "engine/render/drawable.h"
#include "engine/render/sprite.h"
#include "engine/scene/component.h"

namespace stage {

class Random;

enum class ParticleShape {
    Cone = 0,    // from a line of length 2 * shapeRadius across the object's local x axis,
                 // towards local +y, spread up to shapeAngle degrees either side
    Circle = 1,  // from a disc of radius shapeRadius, straight outwards
};

// `count` particles emitted when the cycle time reaches `time` (seconds), every cycle.
// In scene files {"time": 0, "count": 30} or [0, 30].
struct ParticleBurst {
    float time = 0;
    int count = 10;
    constexpr bool operator==(const ParticleBurst&) const = default;
};

template <> struct Codec<ParticleBurst> {
    static nlohmann::json save(const ParticleBurst& b) { return {{"time", b.time}, {"count", b.count}}; }
    static std::string load(ParticleBurst& b, const nlohmann::json& j, LoadContext&);
};

// A particle effect. Particles are emitted in world space at the object (with its rotation
// and scale applied to the shape) and then move on their own: start speed along the
// shape's direction, gravity (9.81 world units/s² times gravityModifier, downwards), a
// size of startSize world units, a colour going from startColor to endColor over their
// lifetime of startLifetime seconds. They are simulated in game time at the particle phase
// (see ParticleSimulator) with the run's seeded random source, so a seeded run repeats.
//
// A cycle lasts `duration` seconds: during it particles are emitted at rateOverTime per
// second plus the bursts; a looping system starts a new cycle, a non-looping one stops
// emitting and stops playing once its last particle has died. Play starts a cycle (it
// does nothing while playing); Stop ends emission and lets the live particles finish;
// Clear removes them. playOnAwake plays whenever the component is enabled; disabling it
// stops and clears it. Particles are drawn as squares (the sprite, or plain colour) in one
// batch, in the world sort by sortingLayerName and sortingOrder.
class ParticleSystem : public Component, public Drawable {
public:
    // No system holds more particles than this, whatever maxParticles says.
    static constexpr int kParticleCap = 100000;

    // Main module
    float duration = 5;        // seconds
    bool looping = true;
    bool playOnAwake = true;
    float startLifetime = 5;   // seconds
    float startSpeed = 5;      // world units per second
    float startSize = 1;       // world units
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 1};
    float gravityModifier = 0;
    int maxParticles = 1000;
    // Emission
    float rateOverTime = 10;   // particles per second
    std::vector<ParticleBurst> bursts;
    // Shape
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25;     // degrees
    float shapeRadius = 1;     // world units (local space of the object)
    // Renderer
    std::shared_ptr<Sprite> sprite;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    void Play();
    void Stop();
    void Clear();
    // Emits `count` particles now (also when not playing).
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Seconds into the current cycle.
    float time() const { return time_; }

    // Advances by `dt` seconds of game time.
    void simulate(float dt, Random& random);

    struct Particle {
        Vec2 position;   // world units
        Vec2 velocity;   // world units per second
        float age = 0;   // seconds
        float lifetime = 1;
        float size = 1;
    };
    const std::vector<Particle>& particles() const { return particles_; }

    void onEnable() override;
    void onDisable() override;

    const std::string& drawLayerName() const override { return sortingLayerName; }
    int drawOrder() const override { return sortingOrder; }
    const Component& drawOwner() const override { return *this; }
    void draw(RenderContext& ctx) override;

    template <class B> static void describe(B& b) {
        b.field("duration", &ParticleSystem::duration);
        b.field("looping", &ParticleSystem::looping);
        b.field("playOnAwake", &ParticleSystem::playOnAwake);
        b.field("startLifetime", &ParticleSystem::startLifetime);
        b.field("startSpeed", &ParticleSystem::startSpeed);
        b.field("startSize", &ParticleSystem::startSize);
        b.field("startColor", &ParticleSystem::startColor);
        b.field("endColor", &ParticleSystem::endColor);
        b.field("gravityModifier", &ParticleSystem::gravityModifier);
        b.field("maxParticles", &ParticleSystem::maxParticles);
        b.field("rateOverTime", &ParticleSystem::rateOverTime);
        b.field("bursts", &ParticleSystem::bursts);
        b.field("shape", &ParticleSystem::shape);
        b.field("shapeAngle", &ParticleSystem::shapeAngle);
        b.field("shapeRadius", &ParticleSystem::shapeRadius);
        b.field("sprite", &ParticleSystem::sprite);
        b.field("sortingLayerName", &ParticleSystem::sortingLayerName);
        b.field("sortingOrder", &ParticleSystem::sortingOrder);
        b.op("Play", &ParticleSystem::Play);
        b.op("Stop", &ParticleSystem::Stop);
        b.op("Clear", &ParticleSystem::Clear);
        b.op("Emit", &ParticleSystem::Emit);
    }

private:
    int particleLimit() const { return std::clamp(maxParticles, 0, kParticleCap); }
    void emit(int count, Random& random);
    void emitBursts(float from, float to, Random& random);

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0;
    float rateCarry_ = 0;  // fraction of a particle owed by the emission rate
};

} // namespace stage
