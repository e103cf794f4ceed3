/*
 * Breaks furniture apart hit by hit, with _period as the progress through _failParts that is kept
 * between hits. Start picks the sound clip and checks both part lists, and a fault there freezes
 * the game and throws. Break then launches the next batch, or the destroy parts once _period has
 * reached the end, and reports full destruction through fullDestroyAction. Parts at even indices
 * also get a Shrink task, which runs on after Break returns, so later hits must expect deleted
 * parts.
 */
#include "game/destruction/BreakAnimation.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "engine/core/Registration.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/destruction/BreakableRecorder.h"
#include "game/level/Level.h"
#include "game/level/SoundList.h"

HS_DEFINE(BreakAnimation, "BreakAnimation") {
    c.Field("_particles", &BreakAnimation::_particles)
        .Field("_failParts", &BreakAnimation::_failParts)
        .Field("_destroyParts", &BreakAnimation::_destroyParts)
        .Field("_tempBreak", &BreakAnimation::_tempBreak)
        .Field("_upForce", &BreakAnimation::_upForce)
        .Field("isDecor", &BreakAnimation::isDecor)
        .Field("_crashForce", &BreakAnimation::_crashForce)
        .Field("_audio", &BreakAnimation::_audio)
        .Field("_audioType", &BreakAnimation::_audioType)
        .Method("Break", &BreakAnimation::Break);
}

namespace {

using Quillfence::GameMeta::Level;

// Shrink delay drawn per part, milliseconds: [2500, 4000).
constexpr int kShrinkDelayMinMs = 2500;
constexpr int kShrinkDelayEndMs = 4000;
constexpr int kShrinkSteps = 35;
constexpr float kShrinkDivisor = 40.0f;
constexpr int kFirstShrinkWaitMs = 30;
constexpr int kShortestShrinkWaitMs = 10;

// A null part counts as having no collider, so empty list entries fail the same check.
bool HasCollider(const engine::Transform* part) {
    return part != nullptr && part->GetComponent<engine::Collider>() != nullptr;
}

// The level's break clips by AudioBreakType value.
constexpr engine::Ref<engine::AudioClip> SoundClips::*kBreakClips[] = {
    &SoundClips::Wood,       &SoundClips::Glass,   &SoundClips::Metal, &SoundClips::Ceramic,
    &SoundClips::Fortepiano, &SoundClips::Cushion, &SoundClips::Bead,  &SoundClips::Dishes,
    &SoundClips::Electronic, &SoundClips::Stone,   &SoundClips::Listwa};

// Without a current level this is false, so debris still shrinks and is deleted.
bool LevelHasEnded() {
    const Level* level = Level::CurrentLevel.get();
    return level != nullptr && level->IsGameEnded();
}

}  // namespace

BreakAnimation::BreakAnimation() = default;

// Mirrors the checks of Start and Break without freezing or throwing. A part listed three times
// gives two duplicate faults, while each null entry gives a collider fault and never a duplicate.
std::vector<BreakAnimation::SetUpFault> BreakAnimation::FindSetUpFaults() const {
    std::vector<SetUpFault> faults;
    std::vector<const engine::Transform*> seen;
    std::vector<engine::Transform*> withoutCollider;
    for (const auto* list : {&_failParts, &_destroyParts}) {
        for (const engine::Ref<engine::Transform>& entry : *list) {
            engine::Transform* part = entry.get();
            if (part != nullptr && std::find(seen.begin(), seen.end(), part) != seen.end()) {
                faults.push_back({part, kDuplicate});
                continue;
            }
            seen.push_back(part);
            if (!HasCollider(part)) {
                withoutCollider.push_back(part);
            }
        }
    }
    // Must be chosen before collider faults are added, because at this point the list holds only
    // duplicates. With one present, Start would throw on it and leave the missing colliders for a
    // hit to find.
    const char* colliderMessage = faults.empty() ? kNullCollider : kNullColliderOnBreak;
    for (engine::Transform* part : withoutCollider) {
        faults.push_back({part, colliderMessage});
    }
    return faults;
}

// The duplicate check comes before the collider check, and Freeze throws, so only the first fault
// is met. FindSetUpFaults relies on this order.
void BreakAnimation::Start() {
    // A value outside the known kinds leaves the clip as it is.
    const auto type = static_cast<size_t>(_audioType);
    const Level* level = Level::CurrentLevel.get();
    const SoundList* sounds = level != nullptr ? level->GetSoundList() : nullptr;
    // The cast to size_t turns a negative type into a huge number, so this one bound rejects
    // values on both sides of the table.
    if (_audio && sounds != nullptr && type < std::size(kBreakClips)) {
        _audio->SetClip((sounds->*kBreakClips[type]).get());
    }
    if (engine::Transform* repeated = FindDuplicate()) {
        Freeze(repeated, kDuplicate);
    }
    if (_particles) {
        _particles->Stop();
    }
    for (const auto* list : {&_failParts, &_destroyParts}) {
        for (const engine::Ref<engine::Transform>& part : *list) {
            if (!HasCollider(part.get())) {
                Freeze(part.get(), kNullCollider);
            }
        }
    }
}

// The search stops at the first repeat, so _transforms then holds only the parts before it. It is
// cleared first so that a second call does not take every part for a repeat.
engine::Transform* BreakAnimation::FindDuplicate() {
    _transforms.clear();
    for (const auto* list : {&_failParts, &_destroyParts}) {
        for (const engine::Ref<engine::Transform>& part : *list) {
            // Entries that name nothing are the collider check's to report.
            if (!part) {
                continue;
            }
            if (std::find(_transforms.begin(), _transforms.end(), part) != _transforms.end()) {
                return part.get();
            }
            _transforms.push_back(part);
        }
    }
    return nullptr;
}

// The time scale has to be set before the throw, since nothing after it runs. A null part leaves
// _transform as it was.
void BreakAnimation::Freeze(engine::Transform* part, const char* message) {
    if (part != nullptr) {
        _transform = part;
    }
    engine::Time::SetTimeScale(0.0f);
    throw std::runtime_error(message);
}

// The hit point is given in world space, and pieces fly away from it. Particles start before the
// parts are checked, but the sound plays last, so a hit that throws stays silent.
void BreakAnimation::Break(engine::Vector3 directionBreak) {
    if (!isDecor) {
        // Contact breakables never count: the hook only tells the recorder about the hit.
        const Level* level = Level::CurrentLevel.get();
        if (Quillfence::Environment::BreakableRecorder* recorder =
                level != nullptr ? level->GetRecorder() : nullptr) {
            recorder->HandleKickEmpty();
        }
    }
    if (_particles) {
        _particles->Play();
    }
    const auto failCount = static_cast<int32_t>(_failParts.size());
    // With 5 fail parts and _tempBreak 2, _period goes 0, 2, 4, 5 over three hits, and the fourth
    // hit takes the other branch. An empty list goes there on the first hit. _tempBreak must be
    // positive, or _period never advances.
    if (_period < failCount) {
        // A batch never runs past the last fail part.
        const int32_t end = std::min(_period + _tempBreak, failCount);
        while (_period < end) {
            const engine::Ref<engine::Transform>& part = _failParts[static_cast<size_t>(_period)];
            // A part that was already deleted (by the camera, say) has nothing left to launch.
            if (!part.isMissing()) {
                // Throwing here leaves _period on the faulty part, and unlike Freeze it does not
                // record the part in _transform.
                if (!HasCollider(part.get())) {
                    engine::Time::SetTimeScale(0.0f);
                    throw std::runtime_error(kNullColliderOnBreak);
                }
                Launch(*part, directionBreak);
                // Parity follows the index in the whole list, not the place in the batch: of parts
                // 0 to 4, parts 0, 2 and 4 shrink while 1 and 3 stay as debris.
                if (_period % 2 == 0) {
                    StartShrink(*part);
                }
            }
            // Deleted parts advance the index too, so each uses up a place in its batch and a hit
            // may launch fewer than _tempBreak pieces.
            ++_period;
        }
    } else {
        // Launched parts stay in the list, so a further hit launches again those that still exist.
        for (size_t i = 0; i < _destroyParts.size(); ++i) {
            const engine::Ref<engine::Transform>& part = _destroyParts[i];
            // Parts deleted by their shrink after an earlier hit are skipped.
            if (part.isMissing()) {
                continue;
            }
            if (!HasCollider(part.get())) {
                Freeze(part.get(), kNullColliderOnBreak);
            }
            Launch(*part, directionBreak);
            if (i % 2 == 0) {
                StartShrink(*part);
            }
        }
        fullDestroyAction.Invoke();
    }
    // Without destroy parts, the hit that removes the last fail part already completes the
    // destruction. With 4 fail parts in batches of 2, that is the second hit, where _period
    // reaches 4.
    if (_period >= failCount && _destroyParts.empty()) {
        fullDestroyAction.Invoke();
    }
    if (_audio) {
        _audio->Play();
    }
}

void BreakAnimation::SetFullDestroyAction(std::function<void()> action) {
    // Adds to the actions already registered instead of replacing them, so several owners can
    // listen to one animation.
    fullDestroyAction.Add(std::move(action));
}

// Pushes the part along the unit vector from the hit to its body, so distance does not weaken the
// impulse. For direction (0.6, 0.8, 0), _crashForce 10 and _upForce 3 the impulse is (6, 11, 0). A
// part without a rigidbody is only detached.
void BreakAnimation::Launch(engine::Transform& part, const engine::Vector3& directionBreak) {
    if (engine::Rigidbody* body = part.GetComponent<engine::Rigidbody>()) {
        // A kinematic body does not respond to forces, so this must come before AddForce.
        body->SetKinematic(false);
        const engine::Vector3 d = (body->position() - directionBreak).normalized();
        body->AddForce({d.x * _crashForce, d.y * _crashForce + _upForce, d.z * _crashForce},
                       engine::ForceMode::Impulse);
    }
    // A top-level piece is no longer below the furniture's outline.
    part.SetParent(nullptr, true);
}

// Call after Launch has detached the part: Shrink takes its step from the world scale but
// subtracts it from the local one, and the two agree only for a part without a parent.
void BreakAnimation::StartShrink(engine::Transform& part) {
    Shrink(engine::Ref<engine::Transform>(&part),
           _random.Range(kShrinkDelayMinMs, kShrinkDelayEndMs));
}

// Static and working on its own reference, so it uses no member of the BreakAnimation, which may
// be deleted during the waits.
engine::Task BreakAnimation::Shrink(engine::Ref<engine::Transform> part, int delayMs) {
    co_await engine::Delay(delayMs);
    // Once the level is won or lost the debris stays where it lies.
    if (LevelHasEnded() || !part) {
        // The level is checked only here: a shrink already under way runs to its end even if the
        // level finishes meanwhile.
        co_return;
    }
    // A fixed step, not a factor, so the scale falls evenly. From scale 2 each step takes 0.05,
    // and 35 steps take 1.75, leaving 0.25. Keeping the steps below the divisor stops the scale
    // from reaching zero or turning negative.
    const engine::Vector3 delta = part->lossyScale() / kShrinkDivisor;
    int wait = kFirstShrinkWaitMs;
    for (int step = 0; step < kShrinkSteps; ++step) {
        // The waits run from 30 down to 10 ms over 21 steps, 420 ms in all, and the other 14 steps
        // wait 10 ms each, giving about 560 ms.
        if (wait >= kShortestShrinkWaitMs) {
            co_await engine::Delay(wait);
            --wait;
        } else {
            co_await engine::Delay(kShortestShrinkWaitMs);
        }
        // The part can be deleted by other code during each wait, so it is checked again before
        // every use.
        if (!part) {
            co_return;
        }
        part->SetLocalScale(part->localScale() - delta);
    }
    if (part) {
        engine::Object::Destroy(part->gameObject());
    }
}
