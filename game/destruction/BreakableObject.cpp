#include "game/destruction/BreakableObject.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/math/Quaternion.h"
#include "game/destruction/EntityStats.h"
#include "game/level/Level.h"
#include "game/level/ObjectPooler.h"
#include "game/level/ResourceManager.h"
#include "game/ui/RewardView.h"

HS_DEFINE(BreakableObject, "BreakableObject") {
    c.Field("OnDamageTaken", &BreakableObject::OnDamageTaken)
        .Field("OnDestroyed", &BreakableObject::OnDestroyed)
        .Field("_standartModel", &BreakableObject::_standartModel)
        .Field("_cuttedModel", &BreakableObject::_cuttedModel)
        .Field("_ignoreRecorded", &BreakableObject::_ignoreRecorded)
        .Field("_rewardPerHit", &BreakableObject::_rewardPerHit)
        .Field("_audioType", &BreakableObject::_audioType)
        .Field("_rewardLabel", &BreakableObject::_rewardLabel);
}

namespace {
constexpr const char* kRewardTag = "Reward";

// Truncation toward zero, saturating instead of overflowing (NaN counts as 0).
int32_t TruncatedDamage(float damage) {
    // Converting NaN or an out-of-range float to an integer is undefined in C++, so those cases
    // are settled before the cast. For example 2.9 gives 2, -2.9 gives -2 and 3e9 gives
    // 2147483647.
    if (std::isnan(damage)) {
        return 0;
    }
    constexpr float kMax = 2147483520.0f;  // the largest float below 2^31
    if (damage >= kMax) {
        return std::numeric_limits<int32_t>::max();
    }
    if (damage <= -2147483648.0f) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(damage);
}
}  // namespace

void BreakableObject::Start() {
    _audioSource = GetComponent<engine::AudioSource>();
    engine::AudioClip* clip = ResourceManager::Instance->GetAudioByType(_audioType);
    if (_audioSource) {
        _audioSource->SetClip(clip);
    }
    // The pool of labels grows with the furniture that shows them, so that it is there wherever
    // counted pieces stand and no scene has to list it.
    ObjectPooler* pooler = ObjectPooler::Instance.get();
    if (_rewardLabel && pooler != nullptr &&
        pooler->GetPooledObjectsCount(kRewardTag) < kRewardLabels) {
        pooler->AddPoolForced(kRewardTag, _rewardLabel.get(), 1);
    }
}

void BreakableObject::HandleDamageTaken(EntityStats* stats) {
    _standartModel->SetActive(false);
    _cuttedModel->SetActive(true);
    OnDamageTaken.Invoke(TruncatedDamage(stats->LastAttack().Damage));

    // The label and the score are decoration around the hit: a scene without a pooler or a
    // level still lets the object break.
    if (ObjectPooler* pooler = ObjectPooler::Instance.get()) {
        engine::GameObject* label = pooler->SpawnObjectFromPool(kRewardTag, transform()->position(),
                                                                engine::Quaternion::identity);
        if (label != nullptr) {
            if (RewardView* view = label->GetComponentInChildren<RewardView>()) {
                view->UpdateView(_rewardPerHit);
            } else {
                engine::Log::Error("Reward label '" + label->name() + "' has no RewardView");
            }
        }
    }
    if (Quillfence::GameMeta::Level* level = Quillfence::GameMeta::Level::CurrentLevel.get()) {
        level->TotalDamage += _rewardPerHit;
        level->LevelDamage += _rewardPerHit;
    }
    if (_audioSource) {
        _audioSource->Play();
    }
}

void BreakableObject::HandleDeath(EntityStats* stats) {
    // The base class handles the death first, so listeners such as BreakableDecoration run after
    // it.
    EntityBehaviour::HandleDeath(stats);
    OnDestroyed.Invoke(this);
}
