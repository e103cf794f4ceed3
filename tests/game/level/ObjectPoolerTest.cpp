/*
 * Exercises a pooler that builds copies of template objects per tag and hands them out in turn.
 * The fixture creates inactive templates carrying a counting probe, gives the pooler its records
 * and steps one frame, after which copies can be spawned by tag. The tests then follow the
 * rotation through reuse, duplicate tags, later additions, forced growth and destroyed copies.
 * Refused requests are checked through the captured log, except for a null template passed to
 * AddPool, which throws.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "game/level/IPooledObject.h"
#include "game/level/ObjectPooler.h"

using engine::GameObject;
using engine::LogLevel;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Counts its enables and disables and its spawn resets.
class PoolProbe : public engine::Behaviour, public IPooledObject {
    HS_OBJECT(PoolProbe, engine::Behaviour)
    int enables = 0;
    int disables = 0;
    int spawns = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
    void OnObjectSpawn() override { ++spawns; }
};
HS_DEFINE(PoolProbe, "Test.ObjectPooler.PoolProbe") {}

class ObjectPoolerTest : public ::testing::Test {
protected:
    // Makes an inactive template with a probe, so that copies taken from it can report their own
    // enables, disables and spawn resets.
    GameObject* Template(const char* name) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<PoolProbe>();
        go->SetActive(false);
        return go;
    }
    // Creates the pooler with `pools` and runs its first frame.
    ObjectPooler* Pooler(std::vector<Pool> pools) {
        auto* pooler = GameObject::Create("Pooler")->AddComponent<ObjectPooler>();
        // The records are assigned after AddComponent and before the step, so the pooler has to
        // read them during its first frame.
        pooler->Pools = std::move(pools);
        rt.Step(1.0f / 60.0f);
        return pooler;
    }
    GameObject* Spawn(ObjectPooler* pooler, const char* tag) {
        return pooler->SpawnObjectFromPool(tag, Vector3(1, 2, 3), Quaternion::identity);
    }

    // The runtime is declared first, so it is constructed before the log capture and destroyed
    // after it.
    engine::Runtime rt;
    engine::LogCapture log;
};

TEST_F(ObjectPoolerTest, SpawnsInStrictRotation) {
    ObjectPooler* pooler = Pooler({Pool("Reward", Template("Label"), 3)});
    EXPECT_EQ(ObjectPooler::Instance.get(), pooler);
    EXPECT_EQ(pooler->transform()->childCount(), 3);
    std::vector<GameObject*> spawned;
    // Three copies and four spawns: the fourth returns the first copy again although it is still
    // active, which is why its probe ends with two spawn resets.
    for (int i = 0; i < 4; ++i) {
        spawned.push_back(Spawn(pooler, "Reward"));
    }
    EXPECT_NE(spawned[0], spawned[1]);
    EXPECT_NE(spawned[1], spawned[2]);
    EXPECT_EQ(spawned[3], spawned[0]);
    EXPECT_EQ(spawned[0]->transform()->parent(), pooler->transform());
    EXPECT_TRUE(spawned[0]->activeSelf());
    EXPECT_EQ(spawned[0]->transform()->position(), Vector3(1, 2, 3));
    EXPECT_EQ(spawned[0]->GetComponent<PoolProbe>()->spawns, 2);
}

TEST_F(ObjectPoolerTest, SpawningAnActiveCopyRestartsIt) {
    ObjectPooler* pooler = Pooler({Pool("Reward", Template("Label"), 1)});
    GameObject* copy = Spawn(pooler, "Reward");
    auto* probe = copy->GetComponent<PoolProbe>();
    // Counts are taken after the first spawn, so the checks below measure just the second one: one
    // disable followed by one enable on the same copy.
    const int enables = probe->enables;
    const int disables = probe->disables;
    EXPECT_EQ(pooler->SpawnObjectFromPool("Reward", Vector3(5, 0, 0), Quaternion::identity), copy);
    EXPECT_EQ(probe->disables, disables + 1);
    EXPECT_EQ(probe->enables, enables + 1);
    EXPECT_EQ(copy->transform()->position(), Vector3(5, 0, 0));
}

TEST_F(ObjectPoolerTest, DuplicateTagsKeepTheFirstRecord) {
    GameObject* first = Template("First");
    ObjectPooler* pooler = Pooler({Pool("Reward", first, 2), Pool("Reward", Template("Second"), 5),
                                   Pool("Bullet", Template("Bullet"), 1)});
    EXPECT_EQ(pooler->GetPooledObjectsCount("Reward"), 2);
    // Two copies of First and one Bullet make three children; the five copies asked for by the
    // second Reward record are not made.
    EXPECT_EQ(pooler->transform()->childCount(), 3);
    EXPECT_EQ(Spawn(pooler, "Reward")->name(), "First(Clone)");
    EXPECT_TRUE(pooler->ContainsTag("Bullet"));
    EXPECT_FALSE(pooler->ContainsTag("Missing"));
    EXPECT_EQ(pooler->GetPooledObjectsCount("Missing"), 0);

    pooler->AddPool("Reward", first, 4);
    pooler->AddPool(Pool("Bullet", first, 4));
    // The two refused AddPool calls account for both info messages, so the duplicate record read
    // at startup logs nothing at that level.
    EXPECT_EQ(log.Count(LogLevel::Info), 2);
    EXPECT_TRUE(log.Has(LogLevel::Info, "Object has already exist!"));
    EXPECT_EQ(pooler->GetPooledObjectsCount("Reward"), 2);
    // The duplicate record stays in the list, while the refused additions are not appended to it.
    EXPECT_EQ(pooler->Pools.size(), 3u);
}

TEST_F(ObjectPoolerTest, AddPoolRegistersANewTag) {
    ObjectPooler* pooler = Pooler({});
    pooler->AddPool(Pool("Bullet", Template("Bullet"), 2));
    pooler->AddPool("Reward", Template("Label"), 1);
    EXPECT_EQ(pooler->Pools.size(), 2u);
    EXPECT_EQ(pooler->GetPooledObjectsCount("Bullet"), 2);
    EXPECT_NE(Spawn(pooler, "Reward"), nullptr);
    // A null template throws here and leaves the tag unregistered, unlike a startup record without
    // a template, which is logged as an error.
    EXPECT_THROW(pooler->AddPool("Empty", nullptr, 1), std::invalid_argument);
    EXPECT_FALSE(pooler->ContainsTag("Empty"));
}

// Forced growth of a known tag puts the new copies behind every old one in the current
// rotation, including the ones spawned a moment ago.
TEST_F(ObjectPoolerTest, ForcedGrowthAppendsToTheRotation) {
    ObjectPooler* pooler = Pooler({Pool("Reward", Template("Old"), 3)});
    GameObject* a = Spawn(pooler, "Reward");
    GameObject* b = Spawn(pooler, "Reward");
    // After a and b are spawned the order is c, a, b; growth by two makes it c, a, b, n1, n2, and
    // the spawns below walk through it once and return to c.
    pooler->AddPoolForced("Reward", Template("New"), 2);
    EXPECT_EQ(pooler->GetPooledObjectsCount("Reward"), 5);
    // The existing record's Size grows along with the copies, 3 + 2 = 5, instead of a second
    // record being added.
    EXPECT_EQ(pooler->Pools[0].Size, 5);
    GameObject* c = Spawn(pooler, "Reward");
    EXPECT_EQ(c->name(), "Old(Clone)");
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    EXPECT_EQ(Spawn(pooler, "Reward"), a);
    EXPECT_EQ(Spawn(pooler, "Reward"), b);
    GameObject* n1 = Spawn(pooler, "Reward");
    GameObject* n2 = Spawn(pooler, "Reward");
    EXPECT_EQ(n1->name(), "New(Clone)");
    EXPECT_EQ(n2->name(), "New(Clone)");
    EXPECT_NE(n1, n2);
    EXPECT_EQ(Spawn(pooler, "Reward"), c);

    // For an unknown tag the forced call simply creates the pool.
    pooler->AddPoolForced("Bullet", Template("Bullet"), 1);
    EXPECT_EQ(pooler->GetPooledObjectsCount("Bullet"), 1);
}

// An unregistered tag and a registered pool of size 0 end the same way: a null result and one info
// message per attempt.
TEST_F(ObjectPoolerTest, UnknownTagAndEmptyPoolGiveNothing) {
    ObjectPooler* pooler = Pooler({Pool("Zero", Template("Zero"), 0)});
    EXPECT_EQ(Spawn(pooler, "Reward"), nullptr);
    EXPECT_EQ(Spawn(pooler, "Zero"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Info), 2);
    EXPECT_TRUE(log.Has(LogLevel::Info, "Pool object is null!"));
}

TEST_F(ObjectPoolerTest, DestroyedCopiesLeaveTheRotation) {
    ObjectPooler* pooler = Pooler({Pool("Reward", Template("Label"), 2)});
    GameObject* a = Spawn(pooler, "Reward");
    GameObject* b = Spawn(pooler, "Reward");
    engine::Object::DestroyImmediate(a);
    // It would be a's turn now, but a is gone, so b is returned; the second spawn gives b again
    // because no empty slot is left in the rotation.
    EXPECT_EQ(Spawn(pooler, "Reward"), b);
    EXPECT_EQ(Spawn(pooler, "Reward"), b);
}

// One bad record does not stop startup: it is reported and skipped, and the record after it still
// gets its pool.
TEST_F(ObjectPoolerTest, RecordWithoutTemplateIsReported) {
    ObjectPooler* pooler = Pooler({Pool("Broken", nullptr, 2), Pool("Reward", Template("L"), 1)});
    EXPECT_TRUE(log.HasFragment(LogLevel::Error, "\"Broken\" has no template"));
    EXPECT_FALSE(pooler->ContainsTag("Broken"));
    EXPECT_TRUE(pooler->ContainsTag("Reward"));
}

}  // namespace
