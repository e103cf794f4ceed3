/*
 * Checks the health record of an entity: hits, healing, reset and instant death, with the
 * notifications they send and their order. EntityStatsTest.Make builds a record of a given maximum
 * health whose four notifications are logged into `calls`, together with the health at that
 * moment. The tests act on the record and compare the log, clearing it first where earlier steps
 * would get in the way.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "game/destruction/EntityBehaviour.h"
#include "game/destruction/EntityStats.h"

using engine::GameObject;

namespace {

// A health record whose protected operations the tests reach.
class OpenStats : public EntityStats {
    HS_OBJECT(OpenStats, EntityStats)
    using EntityStats::InstaDeath;
};
HS_DEFINE(OpenStats, "Test.EntityStats.OpenStats") {}

class Dummy : public EntityBehaviour {
    HS_OBJECT(Dummy, EntityBehaviour)
};
HS_DEFINE(Dummy, "Test.EntityStats.Dummy") {}

// A record of `maxHealth` that logs every notification into `calls`.
class EntityStatsTest : public ::testing::Test {
protected:
    // The object stays inactive until the health is set and the loggers are attached, so the
    // record starts from the given maximum. `_maxHealth` is a field of EntityStats, hence the
    // lookup in that class rather than in OpenStats.
    OpenStats* Make(float maxHealth) {
        GameObject* go = GameObject::Create("Entity");
        go->SetActive(false);
        auto* stats = go->AddComponent<OpenStats>();
        go->AddComponent<Dummy>();
        const engine::ClassInfo& info = engine::ClassOf<EntityStats>();
        info.FindField("_maxHealth")->assign(info.SelfOf(stats), maxHealth);
        stats->OnDamageTaken.Add([this](EntityStats* s) { Note("damage", s); });
        stats->OnDied.Add([this](EntityStats* s) { Note("died", s); });
        stats->OnHealed.Add([this](EntityStats* s) { Note("healed", s); });
        stats->OnHealthReseted.Add([this](EntityStats* s) { Note("reset", s); });
        go->SetActive(true);
        return stats;
    }
    // std::to_string writes six decimals, so a killing hit that ends at zero reads
    // "died:0.000000".
    void Note(const char* what, EntityStats* s) {
        calls.push_back(std::string(what) + ":" + std::to_string(s->CurrentHealth()));
    }

    engine::Runtime rt;
    std::vector<std::string> calls;
};

// Exactly 0 health is already dead. Before the first hit the last attack is empty: damage 0 and no
// attacker.
TEST_F(EntityStatsTest, StartsFullAndKillingHitNotifiesDamageThenDeath) {
    OpenStats* stats = Make(3);
    EXPECT_EQ(stats->CurrentHealth(), 3.0f);
    EXPECT_FALSE(stats->IsDead());
    EXPECT_EQ(stats->LastAttack().Damage, 0.0f);
    EXPECT_FALSE(stats->LastAttack().Attacker);
    auto* attacker = stats->GetComponent<Dummy>();
    stats->TakeDamage(AttackInfo(attacker, 3));
    EXPECT_EQ(calls, (std::vector<std::string>{"damage:0.000000", "died:0.000000"}));
    EXPECT_TRUE(stats->IsDead());
    EXPECT_EQ(stats->LastAttack().Attacker.get(), attacker);
}

// 1 minus 2 leaves -1. The ignored hit of 5 is not recorded either, so the last attack keeps its
// damage of 2.
TEST_F(EntityStatsTest, DeadEntityIgnoresHitsAndHealing) {
    OpenStats* stats = Make(1);
    stats->TakeDamage(AttackInfo(nullptr, 2));
    calls.clear();
    stats->TakeDamage(AttackInfo(nullptr, 5));
    stats->Heal(10);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(stats->CurrentHealth(), -1.0f);
    EXPECT_EQ(stats->LastAttack().Damage, 2.0f);
}

// A hit of 0 still notifies, and -5 lifts the health to 15, above the maximum of 10. A hit of 12
// takes it to -2, which is kept as it is.
TEST_F(EntityStatsTest, HitsAreNotClamped) {
    struct Row {
        float damage;
        float health;
        std::vector<std::string> calls;
    };
    const Row rows[] = {
        {0, 10, {"damage:10.000000"}},
        {-5, 15, {"damage:15.000000"}},
        {4, 6, {"damage:6.000000"}},
        {12, -2, {"damage:-2.000000", "died:-2.000000"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.damage);
        calls.clear();
        OpenStats* stats = Make(10);
        stats->TakeDamage(AttackInfo(nullptr, row.damage));
        EXPECT_EQ(stats->CurrentHealth(), row.health);
        EXPECT_EQ(calls, row.calls);
    }
}

// From 10, a hit of 1 and a heal of 5 would make 14 and stop at 10; 8 healed by -20 stops at 0.
// Reaching 0 this way sends only the healed notification, no death.
TEST_F(EntityStatsTest, HealClampsToFullHealth) {
    struct Row {
        float hit, heal, health;
    };
    for (const Row& row : {Row{1, 5, 10}, Row{6, 2, 6}, Row{2, -20, 0}, Row{0, 0, 10}}) {
        SCOPED_TRACE(row.heal);
        calls.clear();
        OpenStats* stats = Make(10);
        stats->TakeDamage(AttackInfo(nullptr, row.hit));
        calls.clear();
        stats->Heal(row.heal);
        EXPECT_EQ(stats->CurrentHealth(), row.health);
        EXPECT_EQ(calls, std::vector<std::string>{"healed:" + std::to_string(row.health)});
    }
}

// 4 minus 9 is -5, dead; the reset restores 4, and the next hit counts again.
TEST_F(EntityStatsTest, ResetRevivesWithoutOtherNotifications) {
    OpenStats* stats = Make(4);
    stats->TakeDamage(AttackInfo(nullptr, 9));
    calls.clear();
    stats->ResetHealth();
    EXPECT_EQ(calls, std::vector<std::string>{"reset:4.000000"});
    EXPECT_FALSE(stats->IsDead());
    stats->TakeDamage(AttackInfo(nullptr, 1));
    EXPECT_EQ(stats->CurrentHealth(), 3.0f);
}

// The earlier hit leaves 3, so instant death is recorded as an attack of 3 without attacker and
// notifies like an ordinary killing hit.
TEST_F(EntityStatsTest, InstaDeathRemovesExactlyTheCurrentHealth) {
    OpenStats* stats = Make(5);
    stats->TakeDamage(AttackInfo(nullptr, 2));
    calls.clear();
    stats->InstaDeath();
    EXPECT_EQ(stats->CurrentHealth(), 0.0f);
    EXPECT_EQ(stats->LastAttack().Damage, 3.0f);
    EXPECT_FALSE(stats->LastAttack().Attacker);
    EXPECT_EQ(calls, (std::vector<std::string>{"damage:0.000000", "died:0.000000"}));
}

// The health is read again after the damage notification: a handler that heals saves the
// entity.
TEST_F(EntityStatsTest, DamageHandlerCanPreventDeath) {
    OpenStats* stats = Make(2);
    // Added after the logger from Make, so -3 is logged before this handler resets the health to
    // 2.
    stats->OnDamageTaken.Add([](EntityStats* s) { s->ResetHealth(); });
    stats->TakeDamage(AttackInfo(nullptr, 5));
    EXPECT_EQ(calls, (std::vector<std::string>{"damage:-3.000000", "reset:2.000000"}));
    EXPECT_FALSE(stats->IsDead());
}

// The hit arrives as a map with nothing but Damage, and the method is found by name from the
// OpenStats class info.
TEST_F(EntityStatsTest, TakeDamageIsCallableByNameWithAHit) {
    OpenStats* stats = Make(3);
    engine::Value hit = engine::Value::MakeMap();
    hit.Set("Damage", 2.0);
    stats->GetClassInfo().FindMethod("TakeDamage")->call(stats, &hit);
    EXPECT_EQ(stats->CurrentHealth(), 1.0f);
}

}  // namespace
