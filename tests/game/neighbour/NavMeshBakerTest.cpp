/*
 * Bakes navigation meshes from box floors built on the spot and checks where one can walk
 * afterwards. The baker sits beside a NavMeshSurface on one object, and the result is read back by
 * sampling points in the surface's data. The second test leaves the surface out and counts logged
 * errors instead.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshHit.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "game/neighbour/NavMeshBaker.h"

namespace {

engine::GameObject* Floor(const engine::Vector3& at) {
    engine::GameObject* floor = engine::GameObject::Create("Floor");
    floor->transform()->SetPosition(at);
    // Callers place the floor at y = -0.5, so the 1 m thick box has its top at y = 0. At x = 0 it
    // covers x from -5 to 5.
    floor->AddComponent<engine::BoxCollider>()->SetSize({10, 1, 10});
    return floor;
}

TEST(NavMeshBakerTest, BakesTheSceneAsItIsWhenAsked) {
    engine::Runtime rt;
    engine::LogCapture log;
    Floor({0, -0.5f, 0});
    engine::GameObject* holder = engine::GameObject::Create("NavMesh");
    auto* surface = holder->AddComponent<engine::NavMeshSurface>();
    auto* baker = holder->AddComponent<New_Logic::NavMesh::NavMeshBaker>();
    EXPECT_EQ(surface->navMeshData(), nullptr);

    baker->Bake();
    ASSERT_NE(surface->navMeshData(), nullptr);
    engine::NavMeshHit hit;
    // The first floor ends at x = 5, so this point is 25 m away from it, far beyond the search
    // distance of 1 m.
    EXPECT_FALSE(surface->navMeshData()->SamplePosition({30, 0, 0}, hit, 1.0f));

    // A floor added later is walkable after the next bake.
    Floor({30, -0.5f, 0});
    baker->Bake();
    EXPECT_TRUE(surface->navMeshData()->SamplePosition({30, 0, 0}, hit, 1.0f));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST(NavMeshBakerTest, WithoutASurfaceItAsksForOne) {
    engine::Runtime rt;
    engine::LogCapture log;
    auto* baker =
        engine::GameObject::Create("Lonely")->AddComponent<New_Logic::NavMesh::NavMeshBaker>();
    // No frame has run yet, so the error has to come from adding the component.
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.HasFragment(engine::LogLevel::Error, "'Lonely'"));
    EXPECT_TRUE(log.HasFragment(engine::LogLevel::Error, "attach a NavMeshSurface"));
    // Asked anyway, it says so again and bakes nothing.
    baker->Bake();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
}

}  // namespace
