/*
 * Builds one breakable from a spec and damages it. AddBreakable wires the stats, both models and
 * the audio source by field name, and Hit then sends damage through the stats component rather
 * than calling the breakable itself.
 */
#pragma once
// Counted breakables built into a level scene of hs_test::LevelWorld.

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/destruction/BreakableObject.h"
#include "game/destruction/EntityStats.h"
#include "tests/game/level/LevelWorld.h"

namespace hs_test {

// The defaults describe an active, counted object that one hit of damage 1 destroys.
struct BreakableSpec {
    std::string name = "Chair";
    float health = 1;
    int reward = 1;
    bool ignored = false;
    bool active = true;
    AudioBreakType sound = AudioBreakType::Wood;
    engine::Vector3 position;
};

// A breakable on layer 6 with an intact and a cut model and its own audio source.
inline BreakableObject* AddBreakable(engine::Scene& scene, const BreakableSpec& spec) {
    using engine::GameObject;
    GameObject* go = GameObject::CreateIn(scene, spec.name);
    go->SetLayer(6);
    go->transform()->SetPosition(spec.position);
    GameObject* standart = GameObject::CreateIn(scene, spec.name + " intact", go->transform());
    GameObject* cut = GameObject::CreateIn(scene, spec.name + " cut", go->transform());
    cut->SetActive(false);
    auto* stats = go->AddComponent<EntityStats>();
    SetField(stats, "_maxHealth", spec.health);
    auto* breakable = go->AddComponent<BreakableObject>();
    SetField(breakable, "_standartModel", RefTo(standart));
    SetField(breakable, "_cuttedModel", RefTo(cut));
    SetField(breakable, "_ignoreRecorded", spec.ignored);
    SetField(breakable, "_rewardPerHit", spec.reward);
    SetField(breakable, "_audioType", static_cast<int>(spec.sound));
    go->AddComponent<engine::AudioSource>()->SetPlayOnAwake(false);
    // Applied last, once every component and field is in place; an inactive root also keeps its
    // child models inactive.
    go->SetActive(spec.active);
    return breakable;
}

// The breakable must be non-null and have its stats. The attack carries a null first argument, so
// no attacker object is needed.
inline void Hit(BreakableObject* breakable, float damage) {
    breakable->Stats()->TakeDamage(AttackInfo(nullptr, damage));
}

}  // namespace hs_test
