#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Task.h"
#include "engine/core/Transform.h"
#include "engine/math/RandomGenerator.h"
#include "engine/render/ParticleSystem.h"
#include "game/destruction/IBreakable.h"
#include "game/level/AudioBreakType.h"

// The loose pieces of a piece of furniture: each hit knocks off the next batch of fail parts;
// once they are gone a hit flings every destroy part and the furniture is fully destroyed.
// Pieces fly off with an impulse away from the hit, leave the furniture, and every second one
// shrinks away a few seconds later.
class BreakAnimation : public IBreakable {
    HS_OBJECT(BreakAnimation, IBreakable)

    // Set-up faults. Each freezes the game (time scale 0) and stops the call that met it.
    static constexpr const char* kDuplicate = "DUPLICATE";
    // A part without a collider, found by the first-frame check...
    static constexpr const char* kNullCollider = "Null collider";
    // ...or by a hit that reaches it.
    static constexpr const char* kNullColliderOnBreak = "Null Collider";

    struct SetUpFault {
        // The part at fault; null for a list entry that names nothing.
        engine::Transform* part = nullptr;
        const char* message = nullptr;
    };
    // Every fault the first-frame checks or later hits would stop on: each repeated part, then
    // each part without a collider (with the message of the check that would meet it: the
    // first-frame check never gets to the colliders when a part is repeated).
    std::vector<SetUpFault> FindSetUpFaults() const;

    BreakAnimation();

    void Start() override;
    void Break(engine::Vector3 directionBreak) override;
    void SetFullDestroyAction(std::function<void()> action) override;

    const std::vector<engine::Ref<engine::Transform>>& GetFailParts() const { return _failParts; }
    const std::vector<engine::Ref<engine::Transform>>& GetDestroyParts() const {
        return _destroyParts;
    }

protected:
    engine::Ref<engine::ParticleSystem> _particles;
    std::vector<engine::Ref<engine::Transform>> _failParts;
    std::vector<engine::Ref<engine::Transform>> _destroyParts;
    // Fail parts knocked off per hit.
    int32_t _tempBreak = 1;
    // Upward impulse added to each piece, newton-seconds.
    float _upForce = 0.0f;
    // Hits do not reach the recorder's hook.
    bool isDecor = false;
    // Impulse away from the hit per piece, newton-seconds.
    float _crashForce = 0.0f;
    // Fail parts knocked off so far: the index of the next one.
    int32_t _period = 0;
    // The part that failed a set-up check.
    engine::Ref<engine::Transform> _transform;
    std::vector<engine::Ref<engine::Transform>> _transforms;
    engine::RandomGenerator _random;
    engine::Ref<engine::AudioSource> _audio;
    AudioBreakType _audioType = AudioBreakType::Wood;

private:
    // The first part listed twice (fail parts first, then destroy parts); fills _transforms.
    engine::Transform* FindDuplicate();
    // Records `part` (when given), freezes the game and throws `message`.
    [[noreturn]] void Freeze(engine::Transform* part, const char* message);
    void Launch(engine::Transform& part, const engine::Vector3& directionBreak);
    void StartShrink(engine::Transform& part);
    // Waits `delayMs`, then shrinks the part to an eighth in about half a second and deletes it,
    // unless the level has ended by then.
    static engine::Task Shrink(engine::Ref<engine::Transform> part, int delayMs);
};
