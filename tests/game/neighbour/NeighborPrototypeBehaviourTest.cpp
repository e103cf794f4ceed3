/*
 * Plays the state-machine neighbour through a small level frame by frame and checks his state, his
 * waypoint, his agent and how often the event channels were raised. A test builds its own World,
 * opens it and, where the machine has to run, unlocks the states before stepping. Sightings are
 * staged by moving the target in front of him or far behind him, and state changes are awaited
 * with a frame limit, so a change that never comes fails the test instead of hanging it.
 */
#include <gtest/gtest.h>

#include "engine/core/Registration.h"
#include "tests/game/neighbour/NeighbourWorld.h"

using hs_test::NeighbourSpec;
using New_Logic::Entity::AI::AIState;

namespace {

// The entity the neighbour chases.
class Chased : public EntityBehaviour {
    HS_OBJECT(Chased, EntityBehaviour)
};
HS_DEFINE(Chased, "Test.Neighbour.Chased") {}

using World = hs_test::NeighbourWorld<Chased>;

// The bound is inclusive. The default of 1 cm suits positions that should be equal; a looser one
// is passed where the agent's destination is compared with the waypoint it was made from.
bool Near(const engine::Vector3& a, const engine::Vector3& b, float within = 0.01f) {
    return engine::Vector3::Distance(a, b) <= within;
}

// With every state unlocked and `settle` frames gone, puts the target 6 m ahead of him; true
// once he follows it.
bool SpotTheTarget(World& w, int settle = 1) {
    // The settling frames come before the target is shown because ShowTarget measures from where
    // he stands and faces at that moment. Until then the default target waits 12 m behind him.
    w.neighbour->UnlockAllStates();
    w.Step(settle);
    w.ShowTarget(6.0f);
    return w.StepUntil([&] { return w.State() == AIState::FOLLOW; }, 10);
}

TEST(NeighborPrototypeTest, StartsLockedYetHeadsForTheClosestWaypoint) {
    // From (5, 0, 5) the waypoint (6, 0, 6) is about 1.4 m away and the other two about 11 m, so
    // the closest one is not the first in the list.
    World w(NeighbourSpec{.neighbourAt = {5, 0, 5}, .targetAt = {5, 0, 8}});
    w.Open();
    EXPECT_EQ(w.State(), AIState::PATROL);
    EXPECT_TRUE(w.neighbour->IsAILocked());
    EXPECT_EQ(w.patrol.raised, 1);
    EXPECT_TRUE(Near(w.neighbour->CurrentWaypoint(), {6, 0, 6}));
    EXPECT_TRUE(Near(w.agent->destination(), {6, 0, 6}, 0.3f));
    // The player stands right in front of him and the level ends: nothing changes while locked.
    w.ShowTarget(2.0f);
    w.WinLevel();
    w.Step(60);
    EXPECT_EQ(w.State(), AIState::PATROL);
    EXPECT_EQ(w.detected.raised, 0);

    w.neighbour->UnlockAllStates();
    w.Step();
    // The target still stands in view here, yet the first unlocked frame goes to the end state:
    // the level's result comes before a sighting.
    EXPECT_EQ(w.State(), AIState::LOSE);
    EXPECT_TRUE(w.agent->isStopped());
}

TEST(NeighborPrototypeTest, LevelFlagsEndTheMachineWonCheckFirst) {
    struct Case {
        const char* what;
        bool won, lost;
        // Seen from the neighbour's side, so it is the reverse of the level's result: a level won
        // by the player is LOSE for him.
        AIState final;
    };
    const Case cases[] = {
        {"level won", true, false, AIState::LOSE},
        {"level lost", false, true, AIState::WIN},
        {"both flags", true, true, AIState::LOSE},
    };
    for (const Case& c : cases) {
        World w;
        w.Open();
        w.neighbour->UnlockAllStates();
        w.Step();
        if (c.won) {
            w.WinLevel();
        }
        if (c.lost) {
            w.level->Loose();
        }
        // Both flags of the third case are already up when this single frame runs, so the state it
        // ends in shows which of them is looked at first.
        w.Step();
        EXPECT_EQ(w.State(), c.final) << c.what;
        // Final: a later sighting changes nothing.
        w.ShowTarget();
        w.Step(30);
        EXPECT_EQ(w.State(), c.final) << c.what;
        EXPECT_EQ(w.detected.raised, 0) << c.what;
    }
}

TEST(NeighborPrototypeTest, PatrolPausesAtEachWaypointAndWraps) {
    // He starts 1 m from the first waypoint and 5 m from the second. At speed 6 the 6 m between
    // them take about a second, which leaves the frame limits below ample room for walk and pause.
    World w(
        NeighbourSpec{.waypoints = {{-3, 0, 0}, {3, 0, 0}}, .neighbourAt = {-2, 0, 0}, .speed = 6});
    w.Open();
    w.neighbour->UnlockAllStates();
    // Closest is the first; then the second, then the first again.
    EXPECT_TRUE(Near(w.neighbour->CurrentWaypoint(), {-3, 0, 0}));
    ASSERT_TRUE(w.StepUntil([&] { return Near(w.neighbour->CurrentWaypoint(), {3, 0, 0}); }, 200));
    // The pause: he reached the first waypoint at least a second before the next was set.
    ASSERT_TRUE(w.StepUntil([&] { return Near(w.neighbour->CurrentWaypoint(), {-3, 0, 0}); }, 400));
    ASSERT_TRUE(w.StepUntil([&] { return Near(w.neighbour->CurrentWaypoint(), {3, 0, 0}); }, 400));
    EXPECT_EQ(w.State(), AIState::PATROL);
}

TEST(NeighborPrototypeTest, WaitsThePatrolDelayAtAReachedWaypoint) {
    World w(NeighbourSpec{.waypoints = {{0, 0, 0}, {4, 0, 0}}});
    w.Open();
    w.neighbour->UnlockAllStates();
    // He stands on the first waypoint: the pause of 1 s runs from the first unlocked tick.
    w.Step(55);
    // The two checks bracket the end of the pause: after 55 frames the waypoint is still the old
    // one, after 65 it has moved on.
    EXPECT_TRUE(Near(w.neighbour->CurrentWaypoint(), {0, 0, 0}));
    w.Step(10);
    EXPECT_TRUE(Near(w.neighbour->CurrentWaypoint(), {4, 0, 0}));
}

TEST(NeighborPrototypeTest, SpottingFreezesHimThenHeFollows) {
    World w;
    w.Open();
    ASSERT_TRUE(SpotTheTarget(w));
    EXPECT_EQ(w.detected.raised, 1);
    // Taken as soon as the state is FOLLOW, so any step made during the freeze would show up as a
    // distance from here.
    const engine::Vector3 spotted = w.neighbour->transform()->position();
    // Half a second standing still.
    w.Step(25);
    EXPECT_TRUE(w.agent->isStopped());
    EXPECT_TRUE(Near(w.neighbour->transform()->position(), spotted));
    w.Step(10);
    // The freeze ends somewhere between 25 and 35 frames after the sighting; other tests step 40
    // frames or more to be sure it is over.
    EXPECT_FALSE(w.agent->isStopped());
    w.Step(10);
    EXPECT_GT(engine::Vector3::Distance(w.neighbour->transform()->position(), spotted), 0.1f);
    EXPECT_TRUE(Near(w.neighbour->LastTargetPos(), w.target->transform()->position()));
}

TEST(NeighborPrototypeTest, LevelEndDuringTheFreezeEndsTheMachineStanding) {
    World w;
    w.Open();
    ASSERT_TRUE(SpotTheTarget(w));
    w.level->Loose();
    w.Step();
    EXPECT_EQ(w.State(), AIState::WIN);
    EXPECT_TRUE(w.agent->isStopped());
    // 60 frames outlast the freeze. If its end still released the agent, he would walk off in a
    // final state and the next check would fail.
    w.Step(60);
    EXPECT_TRUE(w.agent->isStopped());
}

TEST(NeighborPrototypeTest, CatchDistanceIsInclusiveAndThreeDimensional) {
    struct Case {
        const char* what;
        engine::Vector3 offset;
        bool caught;
    };
    // The third offset tells a three-dimensional distance from a flat one: along the ground it is
    // 1.4, inside the range of 1.5, but with the height it is sqrt(0.49 + 1.96), about 1.57, and
    // so outside.
    const Case cases[] = {
        {"exactly the attack range ahead", {0, 0, 1.5f}, true},
        {"a little beyond it", {0, 0, 1.52f}, false},
        {"within it on the ground but above", {0, 0.7f, 1.4f}, false},
        {"well within", {0, 0, 1.0f}, true},
    };
    for (const Case& c : cases) {
        // He cannot walk, so he stays at the origin facing +z.
        World w(NeighbourSpec{.targetAt = {0, 0, 4}, .speed = 0});
        w.Open();
        w.neighbour->UnlockAllStates();
        ASSERT_TRUE(w.StepUntil([&] { return w.State() == AIState::FOLLOW; }, 10)) << c.what;
        w.Step(40);  // the freeze
        // The hook sits first in the scene, so the target is put back at the exact offset before
        // the neighbour's own update in each frame. It is set only after the freeze, since before
        // that he has to spot the target at 4 m.
        w.hook->onUpdate = [&] {
            w.target->transform()->SetPosition(w.neighbour->transform()->position() + c.offset);
        };
        w.Step(10);
        EXPECT_EQ(w.State() == AIState::WIN, c.caught) << c.what;
        EXPECT_EQ(w.level->HeroIsLose(), c.caught) << c.what;
        if (c.caught) {
            // The level is told where the catcher stands, not where the target was caught; in the
            // catching cases the two are at least 1 m apart.
            EXPECT_TRUE(Near(w.level->VictimPos(), w.neighbour->transform()->position()));
        }
    }
}

TEST(NeighborPrototypeTest, LostSightSearchesThenReturnsToTheClosestWaypoint) {
    World w(NeighbourSpec{.waypoints = {{-8, 0, -8}, {8, 0, 8}, {-8, 0, 8}}});
    w.Open();
    ASSERT_TRUE(SpotTheTarget(w));
    w.Step(45);
    // Saved before the jump, because LastTargetPos has to keep the place of the last sighting and
    // not follow the target to its new one.
    const engine::Vector3 lastSeen = w.target->transform()->position();
    w.target->transform()->SetPosition({0, 0, -30});
    ASSERT_TRUE(w.StepUntil([&] { return w.State() == AIState::SEARCH; }, 10));
    EXPECT_EQ(w.lost.raised, 1);
    EXPECT_EQ(w.neighbour->Target(), nullptr);
    EXPECT_TRUE(Near(w.neighbour->LastTargetPos(), lastSeen));
    // Four seconds of search, then back to the patrol from the waypoint nearest to him.
    int searchFrames = 0;
    // The limit keeps the loop finite if he never leaves the search; the state check below then
    // fails.
    while (w.State() == AIState::SEARCH && searchFrames < 400) {
        w.Step();
        ++searchFrames;
    }
    EXPECT_EQ(w.State(), AIState::PATROL);
    EXPECT_NEAR(searchFrames * World::kDt, 4.0f, 0.1f);
    // The first raise came when the level opened, the second with this return to the patrol.
    EXPECT_EQ(w.patrol.raised, 2);
    const engine::Vector3 at = w.neighbour->transform()->position();
    // Works out the nearest waypoint from where he stands now, since the chase and the search may
    // have taken him anywhere.
    engine::Vector3 closest = w.route->Waypoints()[0]->position();
    for (const auto& waypoint : w.route->Waypoints()) {
        if (engine::Vector3::Distance(waypoint->position(), at) <
            engine::Vector3::Distance(closest, at)) {
            closest = waypoint->position();
        }
    }
    EXPECT_TRUE(Near(w.neighbour->CurrentWaypoint(), closest));
}

TEST(NeighborPrototypeTest, SeeingThePlayerDuringASearchFollowsWithANewFreeze) {
    World w;
    w.Open();
    ASSERT_TRUE(SpotTheTarget(w));
    // Long enough for the first freeze to end, so the agent found stopped at the end of the test
    // must be in a second one.
    w.Step(40);
    w.target->transform()->SetPosition({0, 0, -30});
    ASSERT_TRUE(w.StepUntil([&] { return w.State() == AIState::SEARCH; }, 10));
    w.Step(30);
    w.ShowTarget(5.0f);
    ASSERT_TRUE(w.StepUntil([&] { return w.State() == AIState::FOLLOW; }, 10));
    EXPECT_EQ(w.detected.raised, 2);
    EXPECT_TRUE(w.agent->isStopped());
}

TEST(NeighborPrototypeTest, LeavingThePatrolCancelsThePendingWaypoint) {
    World w(NeighbourSpec{.waypoints = {{0, 0, 0}, {6, 0, 0}}});
    w.Open();
    // Spotted while standing on the first waypoint, waiting.
    ASSERT_TRUE(SpotTheTarget(w, 20));
    w.Step(90);  // the waypoint routine would have fired by now
    EXPECT_FALSE(Near(w.neighbour->CurrentWaypoint(), {6, 0, 0}));
}

TEST(NeighborPrototypeTest, SomethingSeenWithoutAnEntityCannotBeFollowed) {
    World w;
    w.Open();
    w.neighbour->UnlockAllStates();
    w.Step();
    // A plain object on the watched layer: spotted, but there is nobody to follow.
    engine::GameObject* crate = engine::GameObject::Create("Crate");
    crate->SetLayer(World::kPlayerLayer);
    crate->transform()->SetPosition({0, 0, 3});
    crate->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
    ASSERT_TRUE(w.StepUntil([&] { return w.State() == AIState::FOLLOW; }, 10));
    ASSERT_TRUE(w.StepUntil([&] { return w.State() == AIState::SEARCH; }, 60));
    EXPECT_EQ(w.world.log.Count(engine::LogLevel::Error), 0);
}

TEST(NeighborPrototypeTest, OnHitPlayerRaisesItsChannel) {
    World w;
    w.Open();
    w.neighbour->OnHitPlayer();
    EXPECT_EQ(w.hit.raised, 1);
}

TEST(NeighborPrototypeTest, MissingRouteIsReportedButHeStillChases) {
    // Without a container Build creates no waypoints and `route` stays null, so the neighbour is
    // handed an empty reference.
    World w(NeighbourSpec{.withContainer = false});
    w.Open();
    EXPECT_TRUE(w.world.log.Has(engine::LogLevel::Error, "Assign WaypointContainer to Neighbor!"));
    ASSERT_TRUE(SpotTheTarget(w, 30));
    w.Step(60);
    EXPECT_EQ(w.State(), AIState::FOLLOW);
}

TEST(NeighborPrototypeTest, LockingAgainStopsHimWhereHeIs) {
    // A single waypoint 8 m off takes more than 2 s at the default speed of 3.5, so he is still on
    // his way when the lock falls.
    World w(NeighbourSpec{.waypoints = {{8, 0, 0}}});
    w.Open();
    w.neighbour->UnlockAllStates();
    w.Step(30);
    w.neighbour->LockAllStates();
    // One frame lets the lock take effect before the resting place is noted.
    w.Step();
    const engine::Vector3 at = w.neighbour->transform()->position();
    w.Step(30);
    EXPECT_TRUE(Near(w.neighbour->transform()->position(), at));
    EXPECT_EQ(w.State(), AIState::PATROL);
}

}  // namespace
