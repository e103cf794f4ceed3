/*
 * Checks how animation requests turn into animator parameters. A request enters a window of five,
 * the window gives a decision, and the decision writes BaseLayer and HandsLayer unless it is
 * Nothing. The window is tested alone first, then through the bat player, the rifle player and the
 * neighbour, whose values differ. The remaining tests cover the win, the death, the damped
 * velocity and the animator states behind Attack().
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/EnemyAnimation.h"
#include "game/player/ManagerAnimation.h"
#include "tests/game/destruction/BreakableScene.h"
#include "tests/game/player/PlayerWorld.h"

using AT = AnimationType;
using hs_test::PlayerWorld;
using hs_test::SetField;

namespace {

// An animated character without ragdoll or movers: the test sends the requests.
struct Character {
    engine::Animator* animator = nullptr;
    ManagerAnimation* animation = nullptr;

    int Base() const { return animator->GetInteger("BaseLayer"); }
    int Hands() const { return animator->GetInteger("HandsLayer"); }
};

// The type parameter chooses between the player's component and the neighbour's; both get their
// animator and their isShooter flag through fields set by name.
template <class T = ManagerAnimation>
Character AddCharacter(PlayerWorld& w, engine::Scene& scene, bool shooter = false) {
    engine::GameObject* go = engine::GameObject::CreateIn(scene, "Character");
    Character c;
    c.animator = go->AddComponent<engine::Animator>();
    c.animator->SetController(w.batController.get());
    c.animation = go->AddComponent<T>();
    SetField(c.animation, "_animator", hs_test::RefTo(c.animator));
    SetField(c.animation, "isShooter", shooter);
    return c;
}

// A level with one counted breakable, so that the test can win it.
struct AnimationWorld {
    template <class T = ManagerAnimation>
    void Open(bool shooter = false) {
        w.Open([&](engine::Scene& scene) {
            c = AddCharacter<T>(w, scene, shooter);
            // The breakable stands far from the character, so it plays no part except to be hit by
            // Win().
            breakable = hs_test::AddBreakable(scene, {.position = {30.0f, 0.0f, 30.0f}});
        });
    }
    void Win() { hs_test::Hit(breakable.get(), 1); }
    // Sends the requests without a step in between: the window counts requests, not frames. Open()
    // must have run first.
    void Request(const std::vector<AT>& requests) {
        for (AT t : requests) {
            c.animation->SetAnimation(t);
        }
    }

    PlayerWorld w;
    Character c;
    engine::Ref<BreakableObject> breakable;
};

// The first request fills all five places, so {R, S, A} leaves the window R R R S A. A single
// Attack decides if the other four agree: with Stay it is a standing strike, with Run a running
// one, and with both it is Nothing. That is why {A, S, S, S, S} still strikes; it takes a fifth
// Stay to push the Attack out.
TEST(AnimationStackTest, DecidesFromTheLastFiveRequests) {
    struct Row {
        const char* name;
        std::vector<AT> requests;
        AT decision;
    };
    const AT S = AT::Stay, R = AT::Run, A = AT::Attack, AR = AT::AttackRun;
    const Row rows[] = {
        {"no request yet", {}, S},
        {"the first request fills the window", {R}, R},
        {"four Stay then Attack", {S, S, S, S, A}, A},
        {"four Run then Attack", {R, R, R, R, A}, AR},
        {"four Run then Stay", {R, R, R, R, S}, AT::Nothing},
        {"the fifth Stay agrees", {R, R, R, R, S, S, S, S, S}, S},
        {"Run, Stay and Attack in one window", {R, S, A}, AT::Nothing},
        {"an attack ends when five agree", {A, S, S, S, S}, A},
        {"the oldest falls out", {A, R, R, R, R, R}, R},
        {"AttackRun needs all five", {R, AR}, AT::Nothing},
        {"five AttackRun", {AR}, AR},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ManagerAnimation::AnimationStack stack;
        for (AT t : row.requests) {
            stack.AddType(t);
        }
        EXPECT_EQ(stack.GetAnimationType(), row.decision);
        // Before any request the window holds one entry and reads as Stay; from the first request
        // on it stays at five.
        EXPECT_EQ(stack.types.size(), row.requests.empty() ? 1u : 5u);
    }
}

// The expected BaseLayer, HandsLayer and currentAnimation after the last request.
struct ApplyRow {
    const char* name;
    std::vector<AT> requests;
    int base, hands;
    AT current;
};

// No step runs between the requests and the checks, so the parameters have to be written by the
// request itself. For the neighbour the shooter argument has no effect.
void ExpectApplied(const ApplyRow& row, bool shooter, bool enemy) {
    SCOPED_TRACE(row.name);
    AnimationWorld a;
    if (enemy) {
        a.Open<EnemyAnimation>();
    } else {
        a.Open(shooter);
    }
    a.Request(row.requests);
    EXPECT_EQ(a.c.Base(), row.base);
    EXPECT_EQ(a.c.Hands(), row.hands);
    EXPECT_EQ(a.c.animation->currentAnimation, row.current);
}

const AT S = AT::Stay, R = AT::Run, A = AT::Attack;
// Ends in a standing-strike decision while the running strike is current.
const std::vector<AT> kRunThenStand = {R, R, R, R, A, S, A, S, A};

// kRunThenStand passes from one strike to the other without a decision in between. After R R R R A
// the running strike is current; the next three windows mix Run, Stay and Attack and give Nothing;
// the last, A S A S A, is a standing strike. Stay and Run write the same pair 1, 1 for the player,
// so only currentAnimation tells them apart.
TEST(ManagerAnimationTest, PlayerDecisionsSetTheLayerParameters) {
    const ApplyRow rows[] = {
        {"first request at once", {R}, 1, 1, AT::Run},
        {"strike after standing", {S, S, S, S, A}, 0, 2, AT::Attack},
        {"strike while running", {R, R, R, R, A}, 1, 2, AT::AttackRun},
        {"mixed window keeps the parameters", {S, S, S, S, A, R}, 0, 2, AT::Attack},
        {"stand again after five", {S, S, S, S, A, S, S, S, S, S}, 1, 1, AT::Stay},
        {"bat: running to standing strike", kRunThenStand, 0, 2, AT::Attack},
    };
    for (const ApplyRow& row : rows) {
        ExpectApplied(row, false, false);
    }
}

TEST(ManagerAnimationTest, RifleKeepsTheRunningStrikeCurrentWhenStanding) {
    ExpectApplied({"rifle: running to standing strike", kRunThenStand, 0, 0, AT::AttackRun}, true,
                  false);
    // Each further standing-strike decision writes the same values again.
    AnimationWorld a;
    a.Open(true);
    a.Request(kRunThenStand);
    // A value that no decision writes. The next Stay makes the window S A S A S, still a standing
    // strike, and because the running strike has remained current the 0 is written again.
    a.c.animator->SetInteger("HandsLayer", 7);
    a.Request({S});
    EXPECT_EQ(a.c.Hands(), 0);
    EXPECT_EQ(a.c.animation->currentAnimation, AT::AttackRun);
}

// The neighbour stands with 0, 0 where the player has 1, 1. His standing strike expects hands 1
// when it follows standing, but 2 when it follows the running strike.
TEST(ManagerAnimationTest, NeighbourDecisionsSetItsOwnValues) {
    const ApplyRow rows[] = {
        {"stand", {S}, 0, 0, AT::Stay},
        {"run", {R}, 1, 1, AT::Run},
        {"strike after standing", {S, S, S, S, A}, 0, 1, AT::Attack},
        {"strike while running", {R, R, R, R, A}, 1, 2, AT::AttackRun},
        {"running to standing strike", kRunThenStand, 0, 2, AT::Attack},
        {"cheer", {AT::Win}, 5, 0, AT::Stay},
    };
    for (const ApplyRow& row : rows) {
        ExpectApplied(row, false, true);
    }
}

TEST(ManagerAnimationTest, AfterTheWinPlayerRequestsAreIgnoredAndTheStepCheers) {
    AnimationWorld a;
    a.Open();
    a.Request({R});
    a.Win();
    // Five attacks would replace the whole window, so currentAnimation could not still be Run if
    // any of them had counted.
    a.Request({A, A, A, A, A});
    EXPECT_EQ(a.c.animation->currentAnimation, AT::Run);
    a.w.Step();
    EXPECT_EQ(a.c.Base(), 5);
    EXPECT_EQ(a.c.Hands(), 1);
    a.Request({S});
    EXPECT_EQ(a.c.Base(), 5);
}

// Unlike the player's, the neighbour's request after the win is still applied. The following step
// then raises BaseLayer to 5 and leaves the hands at 1, whereas a Win request in the table above
// gives hands 0.
TEST(ManagerAnimationTest, NeighbourRequestsStillCountAfterTheWin) {
    AnimationWorld a;
    a.Open<EnemyAnimation>();
    a.Win();
    a.Request({R});
    EXPECT_EQ(a.c.Base(), 1);
    EXPECT_EQ(a.c.Hands(), 1);
    a.w.Step();
    EXPECT_EQ(a.c.Base(), 5);
    EXPECT_EQ(a.c.Hands(), 1);
}

// Dying sets BaseLayer to 0 and nothing else: the hands keep the value from running, the animator
// stays enabled and no game over is raised.
TEST(ManagerAnimationTest, NeighbourDeathOnlyLowersTheBody) {
    AnimationWorld a;
    a.Open<EnemyAnimation>();
    int gameOvers = 0;
    a.w.level->GameOverEvent.Add([&](engine::Transform*) { ++gameOvers; });
    a.Request({R});
    a.c.animation->Die({1.0f, 0.0f, 0.0f});
    EXPECT_EQ(a.c.Base(), 0);
    EXPECT_EQ(a.c.Hands(), 1);
    EXPECT_TRUE(a.c.animator->enabled());
    EXPECT_EQ(gameOvers, 0);
}

// Each call moves the parameter only part of the way, so it has to rise every time without
// reaching 1. After seventy calls in all it must be within 0.01.
TEST(ManagerAnimationTest, VelocityIsDampedTowardTheRequest) {
    AnimationWorld a;
    a.Open();
    float last = 0.0f;
    for (int i = 0; i < 10; ++i) {
        a.w.Step();
        a.c.animation->SetVelocity(1.0f);
        const float v = a.c.animator->GetFloat("Velocity");
        EXPECT_GT(v, last);
        EXPECT_LT(v, 1.0f);
        last = v;
    }
    for (int i = 0; i < 60; ++i) {
        a.w.Step();
        a.c.animation->SetVelocity(1.0f);
    }
    EXPECT_NEAR(a.c.animator->GetFloat("Velocity"), 1.0f, 0.01f);
}

// The attack states of the bat controller: a standing strike on layer 0, a running one on
// layer 1.
TEST(ManagerAnimationTest, AttackFollowsTheAnimatorStates) {
    AnimationWorld a;
    a.Open();
    EXPECT_FALSE(a.c.animation->Attack());
    // The blend into a state counts as the state it leaves.
    a.Request({S, S, S, S, A});
    a.w.Step();
    EXPECT_FALSE(a.c.animation->Attack());
    a.w.Step(3);
    EXPECT_EQ(a.c.animator->GetCurrentAnimatorStateInfo(0).name, "Idle Strike");
    EXPECT_TRUE(a.c.animation->Attack());
    // Five requests replace the window completely, so no Attack from the earlier part is left to
    // keep the strike going.
    a.Request({S, S, S, S, S});
    a.w.Step(10);
    EXPECT_FALSE(a.c.animation->Attack());
    a.Request({R, R, R, R, A});
    a.w.Step(4);
    EXPECT_EQ(a.c.animator->GetCurrentAnimatorStateInfo(1).name,
              ManagerAnimation::NAME_ATTACK_ANIM);
    EXPECT_TRUE(a.c.animation->Attack());
}

}  // namespace
