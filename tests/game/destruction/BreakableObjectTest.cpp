/*
 * Plays hits against breakable objects in a small level and checks what a hit sets off: reported
 * damage, score, model swap, sound, reward label and death. Spec describes an object, Open builds
 * it into level 1 through the world's extraContent hook, and Hit from the shared scene helpers
 * delivers the damage. The last test does without that level and assembles a bare runtime by hand,
 * to show that a hit still breaks the object there.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Runtime.h"
#include "engine/ui/TextMesh.h"
#include "game/level/ObjectPooler.h"
#include "game/ui/RewardView.h"

#include "tests/game/destruction/BreakableScene.h"

using hs_test::AddBreakable;
using hs_test::BreakableSpec;
using hs_test::Hit;
using hs_test::LevelWorld;
using hs_test::RefTo;
using hs_test::SetField;

namespace {

BreakableSpec Spec(float health, int reward = 1) {
    BreakableSpec spec;
    spec.health = health;
    spec.reward = reward;
    return spec;
}

// Opens level 1 with the breakables of `specs` and returns them.
std::vector<BreakableObject*> Open(LevelWorld& world, const std::vector<BreakableSpec>& specs) {
    // Filled by the callback while world.Open(1) runs, so the hook has to be set before that call
    // and the refs read only after it.
    std::vector<engine::Ref<BreakableObject>> made;
    world.extraContent = [&](int, engine::Scene& scene) {
        for (const BreakableSpec& spec : specs) {
            made.emplace_back(AddBreakable(scene, spec));
        }
    };
    world.Open(1);
    std::vector<BreakableObject*> out;
    for (const auto& b : made) {
        out.push_back(b.get());
    }
    return out;
}

// Fractions are cut towards zero, so 2.7 is reported as 2 and -1.5 as -1. The score ignores the
// size of the damage: five hits at reward 5 give 25, and the health of 100 outlasts them.
TEST(BreakableObjectTest, DamageListIsTruncatedAndRewardIsPerHit) {
    LevelWorld world;
    BreakableObject* chair = Open(world, {Spec(100, 5)})[0];
    std::vector<int32_t> reported;
    chair->OnDamageTaken.AddListener([&](int32_t d) { reported.push_back(d); });
    auto* level = Quillfence::GameMeta::Level::CurrentLevel.get();
    // A total that starts at 10 shows that rewards are added to it and do not replace it.
    level->TotalDamage = 10;
    for (float damage : {2.7f, 0.4f, 1.9f, -1.5f, 3.0f}) {
        Hit(chair, damage);
    }
    EXPECT_EQ(reported, (std::vector<int32_t>{2, 0, 1, -1, 3}));
    EXPECT_EQ(level->TotalDamage, 10 + 5 * 5);
    EXPECT_EQ(level->LevelDamage, 5 * 5);
}

// With health 2 the first hit swaps the models but leaves the object on layer 6; the second kills
// it and moves it to layer 0. Two rewarded hits at 3 make the final 6, so the third adds nothing.
TEST(BreakableObjectTest, HitsSwapModelsAndDeathReportsOnce) {
    LevelWorld world;
    BreakableObject* chair = Open(world, {Spec(2, 3)})[0];
    int destroyed = 0;
    chair->OnDestroyed.AddListener([&](BreakableObject* b) {
        EXPECT_EQ(b, chair);
        ++destroyed;
    });
    engine::GameObject* intact = chair->transform()->Find("Chair intact")->gameObject();
    engine::GameObject* cut = chair->transform()->Find("Chair cut")->gameObject();
    Hit(chair, 1);
    EXPECT_FALSE(intact->activeSelf());
    EXPECT_TRUE(cut->activeSelf());
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(chair->gameObject()->layer(), 6);
    Hit(chair, 1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(chair->gameObject()->layer(), 0);
    Hit(chair, 1);  // dead: no reward, no report
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(Quillfence::GameMeta::Level::CurrentLevel->LevelDamage, 6);
}

TEST(BreakableObjectTest, HitPlaysTheBreakSoundOfItsType) {
    LevelWorld world;
    BreakableSpec glass = Spec(1);
    glass.sound = AudioBreakType::Glass;
    BreakableObject* vase = Open(world, {glass})[0];
    auto* source = vase->GetComponent<engine::AudioSource>();
    EXPECT_EQ(source->clip(), world.breakClips[1].get());
    EXPECT_FALSE(source->isPlaying());
    Hit(vase, 1);
    EXPECT_TRUE(source->isPlaying());
}

TEST(BreakableObjectTest, EveryHitSpawnsARewardLabelAtTheObject) {
    LevelWorld world;
    // Health 5 outlasts the three hits, so the labels cannot come from the object's death.
    BreakableSpec spec = Spec(5);
    spec.position = {4, 0, 2};
    BreakableObject* table = Open(world, {spec})[0];
    const engine::Transform* pool = world.Current().pooler->transform();
    for (int i = 0; i < 3; ++i) {
        Hit(table, 1);
    }
    ASSERT_EQ(pool->childCount(), 3);
    for (int i = 0; i < pool->childCount(); ++i) {
        const engine::GameObject* label = pool->GetChild(i)->gameObject();
        EXPECT_TRUE(label->activeSelf());
        EXPECT_EQ(label->transform()->position(), engine::Vector3(4, 0, 2));
    }
}

// The pieces bring their reward label to the level's pool, up to ten copies, whether or not the
// scene lists a "Reward" pool itself; a hit on any piece then shows its reward.
TEST(BreakableObjectTest, PiecesBringTheirRewardLabelsToThePool) {
    struct Row {
        bool listedPool;
        int pieces;
        int copies;
    };
    // Four pieces give 4 copies and twelve stop at the cap of 10. With the scene's own pool kept,
    // two pieces end at 5, so their copies are added to that pool's.
    for (const Row row : {Row{false, 4, 4}, Row{false, 12, 10}, Row{true, 2, 5}}) {
        SCOPED_TRACE(std::to_string(row.pieces) + (row.listedPool ? " pieces, listed" : " pieces"));
        LevelWorld world;
        std::vector<engine::Ref<BreakableObject>> made;
        world.extraContent = [&](int index, engine::Scene& scene) {
            if (index == 0) {
                return;
            }
            ObjectPooler* pooler = nullptr;
            for (engine::GameObject* root : scene.GetRootGameObjects()) {
                if (root->name() == "Services") {
                    pooler = root->GetComponent<ObjectPooler>();
                }
            }
            ASSERT_NE(pooler, nullptr);
            // Taken before the pools are cleared, because the template is reached through the
            // first pool entry.
            engine::GameObject* label = pooler->Pools.front().Template.get();
            if (!row.listedPool) {
                pooler->Pools.clear();
            }
            for (int i = 0; i < row.pieces; ++i) {
                BreakableObject* piece = AddBreakable(scene, Spec(5, 7));
                SetField(piece, "_rewardLabel", RefTo(label));
                made.emplace_back(piece);
            }
        };
        world.Open(1);
        ObjectPooler* pooler = world.Current().pooler;
        ASSERT_NE(pooler, nullptr);
        EXPECT_EQ(pooler->GetPooledObjectsCount("Reward"), row.copies);
        EXPECT_EQ(pooler->transform()->childCount(), row.copies);
        // The last piece is hit because in the row of twelve it lies beyond the ten copies, and
        // its reward must still show.
        Hit(made.back().get(), 1);
        const auto* view = engine::Object::FindObjectOfType<RewardView>();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetComponent<engine::TextMesh>()->text(), "7");
    }
}

// The label and the score are decoration: without a pooler or a level the hit still breaks
// the object and reports its death.
TEST(BreakableObjectTest, BreaksWithoutPoolerOrLevel) {
    engine::Runtime rt;
    ResourceData resources;
    BreakableObject* chair = nullptr;
    {
        // While the hold lasts the objects are only assembled; the scope ends it, and the loop
        // below then awakens the roots with Resources already assigned.
        engine::Runtime::LifecycleHold hold(rt);
        engine::GameObject::CreateIn(rt.activeScene(), "Resources")
            ->AddComponent<ResourceManager>()
            ->Resources = &resources;
        chair = AddBreakable(rt.activeScene(), {});
    }
    for (engine::GameObject* root : rt.activeScene().GetRootGameObjects()) {
        rt.Awaken(root);
    }
    rt.Step(LevelWorld::kDt);
    int destroyed = 0;
    chair->OnDestroyed.AddListener([&](BreakableObject*) { ++destroyed; });
    Hit(chair, 1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(chair->gameObject()->layer(), 0);
}

}  // namespace
