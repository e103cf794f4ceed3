/*
 * Drives furniture through its break animation hit by hit and checks which parts come off, when
 * the full-destruction action fires and which pieces later shrink and are deleted. Each test
 * describes the furniture in a spec, opens it in a world, calls Break and steps time, because
 * detaching shows at once while flight and shrinking need frames. A second group gives the
 * furniture broken set-ups and checks that the game freezes with the right message, on the first
 * frame or at the hit.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/game/destruction/FurnitureScene.h"

using hs_test::Furniture;
using hs_test::FurnitureSpec;
using hs_test::FurnitureWorld;

namespace {

// In front of the furniture on -z, so a push away from the hit shows as movement towards +z.
const engine::Vector3 kHitPoint{0.0f, 0.5f, -2.0f};

// A knocked-off piece moves to the scene root, so having no parent is what tells it from an
// attached one.
bool Detached(const engine::Transform* part) {
    return part->parent() == nullptr;
}

// Fail parts come first and destroy parts after them; the indices in BreakCase count through this
// joined list. With 3 fail and 2 destroy parts, index 3 is destroy[0].
std::vector<engine::Transform*> Parts(const Furniture& f) {
    std::vector<engine::Transform*> all = f.fail;
    all.insert(all.end(), f.destroy.begin(), f.destroy.end());
    return all;
}

// The length of `detached` sets how many hits are dealt, so `fullDestroyed` needs an entry for
// each of them.
struct BreakCase {
    const char* name;
    int fail;
    int destroy;
    int tempBreak;
    // Per hit: the fail+destroy indices detached so far and the full-destruction count so far.
    std::vector<std::vector<int>> detached;
    std::vector<int> fullDestroyed;
    // Indices deleted by their shrink once the pieces have settled.
    std::vector<int> shrunk;
};

// GoogleTest finds this overload by argument lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const BreakCase& c, std::ostream* os) {
    *os << c.name;
}

class BreakSequenceTest : public ::testing::TestWithParam<BreakCase> {};

TEST_P(BreakSequenceTest, HitsKnockOffBatchesThenFlingTheRest) {
    const BreakCase& c = GetParam();
    FurnitureWorld w;
    FurnitureSpec spec;
    spec.failParts = c.fail;
    spec.destroyParts = c.destroy;
    spec.tempBreak = c.tempBreak;
    Furniture f = w.Open({spec})[0];
    int full = 0;
    f.animation->SetFullDestroyAction([&] { ++full; });
    const std::vector<engine::Transform*> parts = Parts(f);
    // Unlike the raw pointers in `parts`, these handles turn false once their object is deleted,
    // which the checks after the shrink depend on.
    std::vector<engine::Ref<engine::Transform>> handles(parts.begin(), parts.end());

    for (size_t hit = 0; hit < c.detached.size(); ++hit) {
        f.animation->Break(kHitPoint);
        for (size_t i = 0; i < parts.size(); ++i) {
            const bool expected = std::find(c.detached[hit].begin(), c.detached[hit].end(),
                                            static_cast<int>(i)) != c.detached[hit].end();
            EXPECT_EQ(Detached(parts[i]), expected) << "hit " << hit + 1 << " part " << i;
        }
        EXPECT_EQ(full, c.fullDestroyed[hit]) << "hit " << hit + 1;
        w.Step();
    }
    // Launched pieces fly away from the hit and up.
    for (int i : c.detached.back()) {
        // The last row lists all pieces detached so far, so this also covers those from earlier
        // hits: their bodies must have been handed over to physics.
        const auto* body = parts[static_cast<size_t>(i)]->GetComponent<engine::Rigidbody>();
        EXPECT_FALSE(body->isKinematic());
    }

    // The first hit's pieces are a few steps older than the last one's, as the loop steps after
    // each hit. Waiting 2.4 s leaves room for that below the 2.5 s limit.
    w.StepSeconds(2.4f);
    for (const auto& part : handles) {
        ASSERT_TRUE(part) << "no piece shrinks before 2.5 s";
        EXPECT_EQ(part->localScale(), engine::Vector3(0.3f, 0.3f, 0.3f));
    }
    // Brings the wait to 5 s, by which time the shrinks have ended and their pieces are gone. The
    // others must still have their full scale, not one caught halfway.
    w.StepSeconds(2.6f);
    for (size_t i = 0; i < handles.size(); ++i) {
        const bool gone =
            std::find(c.shrunk.begin(), c.shrunk.end(), static_cast<int>(i)) != c.shrunk.end();
        EXPECT_EQ(!handles[i], gone) << "part " << i;
        if (handles[i]) {
            EXPECT_EQ(handles[i]->localScale(), engine::Vector3(0.3f, 0.3f, 0.3f)) << i;
        }
    }
    EXPECT_EQ(w.world.log.Count(engine::LogLevel::Error), 0);
}

// In these rows the parts at even places of each list shrink: with 3 fail and 2 destroy parts
// those are fail[0], fail[2] and destroy[0], so indices 0, 2 and 3. A hit that finds nothing left
// to knock off adds two to the count, which is why NothingToKnockOff expects 2 after its single
// hit.
INSTANTIATE_TEST_SUITE_P(
    Cases, BreakSequenceTest,
    ::testing::Values(
        // The last batch fires the full destruction; a later hit fires it twice.
        BreakCase{"FourFailPartsTwoPerHit",
                  4,
                  0,
                  2,
                  {{0, 1}, {0, 1, 2, 3}, {0, 1, 2, 3}},
                  {0, 1, 3},
                  {0, 2}},
        // Destroy parts go all at once on the hit after the last fail part.
        BreakCase{"ThreeFailPartsThenTwoDestroyParts",
                  3,
                  2,
                  1,
                  {{0}, {0, 1}, {0, 1, 2}, {0, 1, 2, 3, 4}},
                  {0, 0, 0, 1},
                  {0, 2, 3}},
        BreakCase{"NothingToKnockOff", 0, 0, 1, {{}}, {2}, {}},
        // A batch stops at the last fail part, and that hit already destroys it fully.
        BreakCase{"BatchPastTheLastFailPart", 3, 0, 2, {{0, 1}, {0, 1, 2}}, {0, 1}, {0, 2}}),
    [](const auto& row) { return row.param.name; });

TEST(BreakAnimationTest, PiecesFlyAwayFromTheHitAndLeaveTheFurniture) {
    FurnitureWorld w;
    FurnitureSpec spec;
    spec.failParts = 1;
    Furniture f = w.Open({spec})[0];
    engine::Transform* part = f.fail[0];
    const engine::Vector3 before = part->position();
    const engine::Vector3 scale = part->lossyScale();
    f.animation->Break(kHitPoint);
    // Detaching changes the parent, so the comparison uses world position and world scale: the
    // piece must not jump or resize at the moment it comes off.
    EXPECT_EQ(part->position(), before);
    EXPECT_EQ(part->lossyScale(), scale);
    w.Step(5);
    const engine::Vector3 moved = part->position() - before;
    EXPECT_GT(moved.z, 0.0f) << "away from a hit in front";
    EXPECT_GT(moved.y, 0.0f) << "the upward impulse";
}

// Kept outside the component, since the component is deleted together with the piece before the
// test can read it.
float scaleAtDeletion = 0.0f;

// Notes the scale of its object when that is deleted.
class ScaleAtDeletion : public engine::Behaviour {
public:
    void OnDestroy() override { scaleAtDeletion = transform()->localScale().x; }
};

// The shrink takes a piece down to an eighth of its size before deleting it.
TEST(BreakAnimationTest, ShrinkEndsAtAnEighthThenDeletes) {
    FurnitureWorld w;
    FurnitureSpec spec;
    spec.failParts = 1;
    Furniture f = w.Open({spec})[0];
    engine::Ref<engine::Transform> part(f.fail[0]);
    // Without gravity the piece does not fall during the long wait. The hit lands on the part's
    // own position, so there is no direction away from it, and the shrink must still run to its
    // end.
    part->GetComponent<engine::Rigidbody>()->SetUseGravity(false);
    part->gameObject()->AddComponent<ScaleAtDeletion>();
    f.animation->Break(part->position());
    w.StepSeconds(4.7f);
    EXPECT_FALSE(part);
    // The piece starts at 0.3, so the last scale is 0.3 / 8 = 0.0375.
    EXPECT_NEAR(scaleAtDeletion, 0.3f / 8.0f, 1e-4f);
}

TEST(BreakAnimationTest, WonLevelKeepsItsDebris) {
    FurnitureWorld w;
    FurnitureSpec spec;
    spec.failParts = 1;
    Furniture f = w.Open({spec})[0];
    engine::Ref<engine::Transform> part(f.fail[0]);
    f.animation->Break(kHitPoint);
    // The win arrives after the hit but before a frame has run, so the piece is already loose and
    // its shrink still lies ahead. The 5 s that follow are longer than the 4.7 s in which the same
    // part is deleted in a level still being played.
    w.level.level->gameObject()->SendMessage("Win");
    ASSERT_TRUE(w.level.level->HeroIsWin());
    w.StepSeconds(5.0f);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->localScale(), engine::Vector3(0.3f, 0.3f, 0.3f));
}

TEST(BreakAnimationTest, PiecesDeletedElsewhereEndTheirShrinkQuietly) {
    FurnitureWorld w;
    FurnitureSpec spec;
    spec.destroyParts = 3;
    Furniture f = w.Open({spec})[0];
    int full = 0;
    f.animation->SetFullDestroyAction([&] { ++full; });
    f.animation->Break(kHitPoint);
    // One goes before its shrink starts, one while it shrinks.
    engine::Object::Destroy(f.destroy[0]->gameObject());
    engine::Ref<engine::Transform> late(f.destroy[2]);
    const engine::Vector3 whole = late->localScale();
    // Stops on the first frame whose scale differs from the saved one, so the deletion below falls
    // in the middle of the shrink.
    ASSERT_TRUE(w.world.rt.StepUntil([&] { return late->localScale() != whole; }, 250,
                                     FurnitureWorld::kStep));
    engine::Object::Destroy(late->gameObject());
    w.StepSeconds(1.0f);
    // A later hit flings what is left again; the deleted pieces are skipped.
    engine::Transform* rest = f.destroy[1];
    // destroy[1] is not one of the shrinking parts, so its raw pointer is still valid here. With
    // no fail parts, each of the two hits counts as one full destruction.
    f.animation->Break(kHitPoint);
    EXPECT_EQ(full, 2);
    EXPECT_TRUE(Detached(rest));
    EXPECT_EQ(w.world.log.Count(engine::LogLevel::Error), 0);
}

// The message is looked for as a fragment of the logged error, but must equal the text from
// FindSetUpFaults exactly.
struct FaultCase {
    const char* name;
    FurnitureSpec spec;
    const char* message;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class SetUpFaultTest : public ::testing::TestWithParam<FaultCase> {};

// The first-frame checks freeze the game and stop with the fault.
TEST_P(SetUpFaultTest, FirstFrameFreezesAndReports) {
    const FaultCase& c = GetParam();
    FurnitureWorld w;
    Furniture f = w.Open({c.spec})[0];
    // Time already stands still when Open returns, so the first frame, with its checks, has run
    // inside it.
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(w.world.log.HasFragment(engine::LogLevel::Error, c.message));
    const auto faults = f.animation->FindSetUpFaults();
    ASSERT_FALSE(faults.empty());
    EXPECT_STREQ(faults.front().message, c.message);
}

// `withoutCollider` counts through the fail parts and then the destroy parts: with 1 fail and 2
// destroy parts, 2 means destroy[1].
FurnitureSpec Spec(int fail, int destroy, std::vector<int> withoutCollider,
                   std::vector<std::pair<int, int>> repeats = {}) {
    FurnitureSpec s;
    s.failParts = fail;
    s.destroyParts = destroy;
    s.withoutCollider = std::move(withoutCollider);
    s.repeats = std::move(repeats);
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetUpFaultTest,
    ::testing::Values(FaultCase{"PartInBothLists", Spec(2, 2, {}, {{1, 0}}), "DUPLICATE"},
                      FaultCase{"FailPartWithoutCollider", Spec(3, 0, {1}), "Null collider"},
                      FaultCase{"DestroyPartWithoutCollider", Spec(1, 2, {2}), "Null collider"},
                      // The repeat stops the check before it gets to the colliders.
                      FaultCase{"RepeatBeforeMissingCollider", Spec(2, 1, {1}, {{0, 0}}),
                                "DUPLICATE"}),
    [](const auto& row) { return row.param.name; });

TEST(BreakAnimationTest, SetUpFaultsNameEachPartAndWhereItWouldStop) {
    FurnitureWorld w;
    FurnitureSpec repeated = Spec(3, 2, {1}, {{1, 2}});
    repeated.name = "Repeated";
    FurnitureSpec clean = Spec(2, 1, {0, 2});
    clean.name = "Clean";
    std::vector<Furniture> made = w.Open({repeated, clean});
    const auto first = made[0].animation->FindSetUpFaults();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].part, made[0].fail[2]);
    EXPECT_STREQ(first[0].message, "DUPLICATE");
    EXPECT_EQ(first[1].part, made[0].fail[1]);
    // The spelling tells where the game would stop. The repeat ends the first-frame check before
    // it looks at colliders, so this fault would surface at the hit, with the capital-C text that
    // Break throws. The second furniture has no repeat, so its faults carry the first-frame text
    // "Null collider".
    EXPECT_STREQ(first[1].message, "Null Collider");
    const auto second = made[1].animation->FindSetUpFaults();
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].part, made[1].fail[0]);
    EXPECT_EQ(second[1].part, made[1].destroy[0]);
    EXPECT_STREQ(second[1].message, "Null collider");
}

// A collider gone after the first frame stops the hit that reaches its part.
TEST(BreakAnimationTest, HitOnPartWithoutColliderFreezes) {
    for (bool failPart : {true, false}) {
        FurnitureWorld w;
        FurnitureSpec spec;
        spec.failParts = failPart ? 2 : 0;
        spec.destroyParts = failPart ? 0 : 2;
        Furniture f = w.Open({spec})[0];
        ASSERT_EQ(engine::Time::timeScale(), 1.0f);
        engine::Transform* part = failPart ? f.fail[0] : f.destroy[1];
        // Break follows without a frame in between, so the collider has to go immediately; a plain
        // Destroy would leave it in place until later.
        engine::Object::DestroyImmediate(part->GetComponent<engine::Collider>());
        try {
            f.animation->Break(kHitPoint);
            ADD_FAILURE() << "no fault";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Null Collider");
        }
        EXPECT_EQ(engine::Time::timeScale(), 0.0f);
        // The part is still attached, so the collider is checked before the part is taken off its
        // parent.
        EXPECT_FALSE(Detached(part));
    }
}

TEST(BreakAnimationTest, HitsPlayTheLevelsBreakSoundOfItsKind) {
    FurnitureWorld w;
    FurnitureSpec spec;
    spec.failParts = 1;
    spec.sound = AudioBreakType::Glass;
    engine::AudioClip* glass = w.world.breakClips[1].get();
    // Has to be set before Open, so that the sound list holds the glass clip by the time the
    // furniture picks its own.
    w.extra = [&](engine::Scene& scene) {
        for (engine::GameObject* root : scene.GetRootGameObjects()) {
            if (auto* sounds = root->GetComponent<SoundList>()) {
                sounds->Glass = glass;
            }
        }
    };
    Furniture f = w.Open({spec})[0];
    auto* audio = f.root->GetComponent<engine::AudioSource>();
    // The clip is assigned during set-up, and a hit merely starts it.
    EXPECT_EQ(audio->clip(), glass);
    EXPECT_FALSE(audio->isPlaying());
    f.animation->Break(kHitPoint);
    EXPECT_TRUE(audio->isPlaying());
}

}  // namespace
