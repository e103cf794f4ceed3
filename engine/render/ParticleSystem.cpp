/*
 * Emits particles, ages and moves them, and reports their colour and bounds. OnEnable registers
 * with the render system and may start play; Simulate then does the work for each time step,
 * emitting first and integrating afterwards. Emission state (the cycle time and the emission
 * clock) is separate from the particle list, so live particles go on moving after emission ends.
 * Positions are kept in local or world space according to simulationSpace, and WorldPosition hides
 * the difference.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/RenderSystem.h"

namespace engine {

HS_DEFINE_STRUCT(ParticleRange) {
    c.Field("min", &ParticleRange::min).Field("max", &ParticleRange::max);
}
HS_DEFINE_STRUCT(ParticleColorRange) {
    c.Field("a", &ParticleColorRange::a).Field("b", &ParticleColorRange::b);
}
HS_DEFINE_STRUCT(ParticleBurst) {
    c.Field("time", &ParticleBurst::time).Field("count", &ParticleBurst::count);
}

HS_DEFINE(ParticleSystem, "ParticleSystem") {
    c.Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("shape", &ParticleSystem::shape)
        .Field("shapeAngle", &ParticleSystem::shapeAngle)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("simulationSpace", &ParticleSystem::simulationSpace)
        .Field("randomSeed", &ParticleSystem::randomSeed)
        .Method("Play", &ParticleSystem::Play)
        .Method("Stop", &ParticleSystem::Stop)
        .Method("Clear", &ParticleSystem::Clear);
}

namespace {

constexpr float kGravity = 9.81f;
constexpr float kFadeShare = 0.2f;  // last part of a particle's life spent fading out
constexpr int kParticleLimit = 100000;

}  // namespace

ParticleSystem::ParticleSystem() = default;
ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::Awake() {
    if (GetComponent<ParticleSystemRenderer>() == nullptr) {
        gameObject()->AddComponent<ParticleSystemRenderer>();
    }
}

void ParticleSystem::OnEnable() {
    RenderSystem::Get().Add(this);
    if (playOnAwake)
        Play();
}

void ParticleSystem::OnDisable() {
    // Find may return null, unlike the reference used in OnEnable, so disabling copes with the
    // render system being gone.
    if (auto* system = RenderSystem::Find())
        system->Remove(this);
    Stop(true);
}

void ParticleSystem::Play() {
    // Calling Play during play doesn't restart the cycle. After Stop it starts from zero, and
    // particles left from before stay alive.
    if (playing_)
        return;
    playing_ = true;
    emitting_ = true;
    time_ = 0.0f;
    emitClock_ = 0.0;
    emitted_ = 0;
}

// Without clear, particles already out finish their lives, since Simulate moves them whether
// playing or not.
void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    emitting_ = false;
    if (clear)
        particles_.clear();
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    // Seeded once, at the first emission, so later changes to randomSeed have no effect. A seed of
    // 0 derives one from the instance id, which gives separate systems different sequences.
    if (!seeded_) {
        random_.Seed(randomSeed != 0 ? randomSeed
                                     : static_cast<uint32_t>(instanceId() * 2654435761u));
        seeded_ = true;
    }
    const int limit = std::clamp(maxParticles, 0, kParticleLimit);
    // Particles over the limit are dropped, not queued: with a limit of 100 and 98 alive, Emit(5)
    // adds 2. A zero or negative count adds none.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < limit; ++i)
        EmitOne();
}

void ParticleSystem::EmitOne() {
    Vector3 position, direction;
    if (shape == ParticleShape::Sphere) {
        position = random_.insideUnitSphere() * shapeRadius;
        // Particles fly outward from the centre; one born at the centre, as with radius 0, has no
        // outward direction and gets a random one.
        direction =
            position.sqrMagnitude() > 1e-12f ? position.normalized() : random_.onUnitSphere();
    } else {
        // One disc point sets both the offset and the tilt: the centre goes straight along +z and
        // the rim leans by shapeAngle. At 30 degrees a rim point has 0.5 sideways and about 0.866
        // forward.
        const Vector2 disc = random_.insideUnitCircle();
        const float spread = std::sin(std::clamp(shapeAngle, 0.0f, 90.0f) * Mathf::Deg2Rad);
        position = Vector3(disc.x * shapeRadius, disc.y * shapeRadius, 0.0f);
        direction = Vector3(disc.x * spread, disc.y * spread,
                            std::sqrt(std::max(0.0f, 1.0f - disc.sqrMagnitude() * spread * spread)))
                        .normalized();
    }
    Particle p;
    // The lower bound keeps FadedColor from dividing by zero.
    p.lifetime = std::max(random_.Range(startLifetime.min, startLifetime.max), 1e-3f);
    p.size = std::max(random_.Range(startSize.min, startSize.max), 0.0f);
    p.color = Color::Lerp(startColor.a, startColor.b, random_.value());
    p.velocity = direction * random_.Range(startSpeed.min, startSpeed.max);
    p.position = position;
    // World particles are converted once at birth, so they stay behind when the object moves;
    // local ones follow it.
    if (simulationSpace == ParticleSpace::World) {
        const Transform* t = transform();
        p.position = t->TransformPoint(position);
        p.velocity = t->TransformDirection(p.velocity);
    }
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f)
        return;
    if (playing_ && emitting_) {
        // A positive minimum keeps a zero duration from producing steps of length zero that never
        // use up the remaining time.
        const float cycle = std::max(duration, 0.01f);
        float remaining = dt;
        do {
            // Steps are cut at the end of the cycle. With a looping 5 s cycle at 4.9, a dt of 0.3
            // runs as 0.1 and then 0.2 from time 0, so early bursts fire again.
            const float step = std::min(remaining, cycle - time_);
            const float from = time_, to = time_ + step;
            for (const auto& burst : bursts) {
                // The interval includes its start and excludes its end, so a burst on the border
                // of two steps fires once.
                if (burst.time >= from && burst.time < to)
                    Emit(burst.count);
            }
            // Counting from the start of play (a thousandth of a particle of slack) keeps float
            // frame times from dropping one now and then.
            const float rate = std::max(rateOverTime, 0.0f);
            // A new rate restarts the count. Otherwise going from 10 to 100 per second after 10 s
            // would make 1000 due against 100 emitted and release 900 at once.
            if (rate != emitRate_) {
                emitRate_ = rate;
                emitClock_ = 0.0;
                emitted_ = 0;
            }
            emitClock_ += step;
            // At rate 10 and steps of 0.25 s, the total due is 2 and then 5, so the steps emit 2
            // and 3; the fraction carries over.
            const auto due = static_cast<int64_t>(std::floor(rate * emitClock_ + 1e-3));
            Emit(static_cast<int>(due - emitted_));
            emitted_ = due;
            time_ = to;
            remaining -= step;
            if (time_ >= cycle) {
                if (looping) {
                    time_ = 0.0f;
                } else {
                    time_ = cycle;
                    // Only emission ends here; playing_ stays set until the last particle has
                    // died.
                    emitting_ = false;
                    break;
                }
            }
        } while (remaining > 0.0f);
    }

    Vector3 gravity(0.0f, -kGravity * gravityModifier, 0.0f);
    if (simulationSpace == ParticleSpace::Local)
        gravity = transform()->InverseTransformDirection(gravity);
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // Overwrites the dead particle with the last one and doesn't advance i, so the moved
            // one is still processed this step. List order is therefore not stable.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        ++i;
    }
    if (playing_ && !emitting_ && particles_.empty())
        playing_ = false;
}

Vector3 ParticleSystem::WorldPosition(const Particle& particle) const {
    return simulationSpace == ParticleSpace::Local ? transform()->TransformPoint(particle.position)
                                                   : particle.position;
}

Color ParticleSystem::FadedColor(const Particle& particle) {
    const float left = 1.0f - particle.age / particle.lifetime;
    Color c = particle.color;
    // Full alpha until the last fifth of life, then linear to zero: at age 4.5 of 5, a tenth is
    // left and alpha is halved.
    c.a *= std::clamp(left / kFadeShare, 0.0f, 1.0f);
    return c;
}

Bounds ParticleSystem::bounds() const {
    if (particles_.empty())
        return Bounds(transform()->position(), Vector3::zero);
    Bounds box(WorldPosition(particles_.front()), Vector3::zero);
    float largest = 0.0f;
    for (const auto& p : particles_) {
        box.Encapsulate(WorldPosition(p));
        largest = std::max(largest, p.size);
    }
    // The box so far encloses centres only; half the largest size on each side makes room for the
    // particles' extent.
    box.extents += Vector3::one * (largest * 0.5f);
    return box;
}

}  // namespace engine
