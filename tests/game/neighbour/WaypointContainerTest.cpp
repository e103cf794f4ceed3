/*
 * Checks the order in which a patrol route hands out its waypoints. The fixture builds a route
 * from a list of points, and the tests read it through the next and closest queries, which share
 * one position: asking for the closest point also moves where the next one continues.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/neighbour/WaypointContainer.h"

namespace {

class WaypointContainerTest : public ::testing::Test {
protected:
    WaypointContainer* Route(std::initializer_list<engine::Vector3> points) {
        engine::GameObject* root = engine::GameObject::Create("Route");
        // The root stays inactive until its children are in place, so the component finds the full
        // list when it wakes. Names follow list order: W0, W1 and so on.
        root->SetActive(false);
        int i = 0;
        for (const engine::Vector3& p : points) {
            engine::GameObject* w = engine::GameObject::Create("W" + std::to_string(i++));
            w->transform()->SetParent(root->transform());
            w->transform()->SetPosition(p);
        }
        auto* route = root->AddComponent<WaypointContainer>();
        root->SetActive(true);
        return route;
    }
    engine::Runtime rt;
    engine::LogCapture log;
};

TEST_F(WaypointContainerTest, NextWaypointWrapsAfterTheLast) {
    WaypointContainer* route = Route({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    const float expected[] = {0, 1, 2, 0, 1};
    for (float x : expected) {
        EXPECT_EQ(route->GetNextWaypoint()->position().x, x);
    }
}

TEST_F(WaypointContainerTest, ClosestWaypointWinsTiesByOrderAndTheRouteGoesOnAfterIt) {
    WaypointContainer* route = Route({{-2, 0, 0}, {2, 0, 0}, {0, 0, 5}, {0, 0, 9}});
    engine::GameObject* at = engine::GameObject::Create("At");
    // W0 and W1 are both 2 units from the origin; the earlier one wins, and the next call
    // continues at W1.
    EXPECT_EQ(route->GetClosestWaypoint(*at->transform())->gameObject()->name(), "W0");
    EXPECT_EQ(route->GetNextWaypoint()->gameObject()->name(), "W1");
    // Straight-line distance: height counts.
    at->transform()->SetPosition({0, 6, 9});
    // W3 is 6 units away and W2 about 7.2. W3 is the last point, so the next one wraps to W0.
    EXPECT_EQ(route->GetClosestWaypoint(*at->transform())->gameObject()->name(), "W3");
    EXPECT_EQ(route->GetNextWaypoint()->gameObject()->name(), "W0");
}

TEST_F(WaypointContainerTest, EmptyContainerIsReportedAndHandsOutNothing) {
    WaypointContainer* route = Route({});
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "Add waypoints to WaypointContainer!"));
    engine::GameObject* at = engine::GameObject::Create("At");
    // With no points both queries return null, so callers have to check the result.
    EXPECT_EQ(route->GetNextWaypoint(), nullptr);
    EXPECT_EQ(route->GetClosestWaypoint(*at->transform()), nullptr);
}

}  // namespace
