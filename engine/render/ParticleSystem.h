#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/RandomGenerator.h"
#include "engine/math/Vector3.h"
#include "engine/render/Bounds.h"

namespace engine {

/// A value picked uniformly between `min` and `max` for each new particle.
struct ParticleRange {
    HS_STRUCT(ParticleRange)
    float min = 0.0f;
    float max = 0.0f;
    ParticleRange() = default;
    ParticleRange(float value) : min(value), max(value) {}
    ParticleRange(float min_, float max_) : min(min_), max(max_) {}
};

/// A colour picked between `a` and `b` (one random blend) for each new particle.
struct ParticleColorRange {
    HS_STRUCT(ParticleColorRange)
    Color a{1.0f, 1.0f, 1.0f, 1.0f};
    Color b{1.0f, 1.0f, 1.0f, 1.0f};
    ParticleColorRange() = default;
    ParticleColorRange(const Color& color) : a(color), b(color) {}
    ParticleColorRange(const Color& a_, const Color& b_) : a(a_), b(b_) {}
};

/// `count` particles at once when the playback time reaches `time` (seconds into each cycle).
struct ParticleBurst {
    HS_STRUCT(ParticleBurst)
    float time = 0.0f;
    int count = 30;
};

/// Where new particles start and which way they fly (in the object's frame).
enum class ParticleShape {
    Cone = 0,    ///< from a disc of `shapeRadius` around the origin, within `shapeAngle` of +z
    Sphere = 1,  ///< from inside a ball of `shapeRadius`, straight outward
};

/// In which frame live particles move.
enum class ParticleSpace {
    Local = 0,  ///< they move along with the object
    World = 1,  ///< they stay where they were emitted
};

/// Emits, moves and ages camera-facing particles in game time (the render system steps every
/// playing system once a frame, before drawing; a time scale of 0 freezes them). Drawn by the
/// ParticleSystemRenderer of the same object (one is added at Awake if missing). Particles fade
/// out over the last fifth of their life.
class ParticleSystem : public Component {
    HS_OBJECT(ParticleSystem, Component)

    ParticleSystem();
    ~ParticleSystem() override;

    // ---- settings ----
    /// Length of one emission cycle, seconds; >= 0.01.
    float duration = 5.0f;
    /// Start a new cycle after each one instead of stopping emission.
    bool looping = true;
    /// Play when the object becomes active.
    bool playOnAwake = true;
    /// Seconds each particle lives; > 0.
    ParticleRange startLifetime{5.0f};
    /// Metres per second along the emission direction.
    ParticleRange startSpeed{5.0f};
    /// Edge of the particle's square, metres; >= 0.
    ParticleRange startSize{1.0f};
    ParticleColorRange startColor;
    /// Multiplies the standard gravity of 9.81 m/s² pulling down (world -y); 0 floats.
    float gravityModifier = 0.0f;
    /// Live particles never exceed this; further emission is dropped. 0..100000.
    int maxParticles = 1000;
    /// Particles per second while emitting; >= 0.
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
    ParticleShape shape = ParticleShape::Cone;
    /// Cone half angle in degrees, 0..90.
    float shapeAngle = 25.0f;
    /// Metres; >= 0.
    float shapeRadius = 1.0f;
    ParticleSpace simulationSpace = ParticleSpace::Local;
    /// Seed of this system's random stream; 0 picks one from the object's id.
    uint32_t randomSeed = 0;

    // ---- playback ----
    /// Starts a cycle from time 0 (live particles stay). Does nothing while already playing.
    void Play();
    /// Stops emitting; live particles finish their lives unless `clear` removes them at once.
    void Stop(bool clear = false);
    /// Removes every live particle.
    void Clear();
    /// Emits `count` particles now, playing or not.
    void Emit(int count);
    /// Advances the system by `dt` seconds; the render system calls this every frame.
    void Simulate(float dt);

    /// Between Play and Stop, and until the last particle of a finished one-shot cycle dies.
    bool isPlaying() const { return playing_; }
    /// Playing and still in its emission cycle.
    bool isEmitting() const { return playing_ && emitting_; }
    /// Not playing and no particle left.
    bool isStopped() const { return !playing_ && particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    /// Seconds into the current cycle.
    float time() const { return time_; }

    struct Particle {
        Vector3 position;  ///< in simulationSpace
        Vector3 velocity;
        float age = 0.0f;
        float lifetime = 1.0f;
        float size = 1.0f;
        Color color;
    };
    const std::vector<Particle>& particles() const { return particles_; }
    /// World position of a particle.
    Vector3 WorldPosition(const Particle& particle) const;
    /// Colour with the end-of-life fade applied.
    static Color FadedColor(const Particle& particle);
    /// World box around the live particles (an empty box at the object without any).
    Bounds bounds() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void EmitOne();

    std::vector<Particle> particles_;
    RandomGenerator random_;
    bool seeded_ = false;
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0.0f;
    double emitClock_ = 0.0;  // seconds of emission at emitRate_
    int64_t emitted_ = 0;     // particles the rate has asked for in that time
    float emitRate_ = 0.0f;
};

}  // namespace engine
