/*
 * Places small balls and walls around one sensor and checks what it reports as seen. IsInSight
 * tests a single object at once, while Scan fills a list that ObjectsInSight, GetObjectInSight and
 * Filter read afterwards. Several tests therefore change the world between a scan and a query, to
 * show which facts are frozen by the scan and which are read at the call. Tests of timing leave
 * scanning to the runtime's ticks, and the others call Scan themselves.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "game/neighbour/AISensor.h"
#include "tests/game/level/LevelWorld.h"

using hs_test::SetField;
using New_Logic::Entity::AI::AISensor;

namespace {

constexpr int kSeen = 8;
constexpr int kWall = 9;
constexpr float kDt = 1.0f / 60.0f;

// A sensor at the origin looking along +z, watching layer 8 and blocked by layer 9.
class AISensorTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::GameObject* eye = engine::GameObject::Create("Eye");
        sensor = eye->AddComponent<AISensor>();
        // The fields take bit masks, not layer numbers: layer 8 becomes 256 and layer 9 becomes
        // 512.
        SetField(sensor, "scanLayers", 1 << kSeen);
        SetField(sensor, "occlusionLayers", 1 << kWall);
    }

    // A small ball on the watched layer at `at`.
    engine::GameObject* Target(const engine::Vector3& at, const std::string& name = "Target") {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->SetLayer(kSeen);
        go->transform()->SetPosition(at);
        go->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
        return go;
    }

    // A box on the blocking layer only. A scan looks for layer 8, so a wall can hide a target but
    // is not listed itself.
    engine::GameObject* Wall(const engine::Vector3& at, const engine::Vector3& size) {
        engine::GameObject* go = engine::GameObject::Create("Wall");
        go->SetLayer(kWall);
        go->transform()->SetPosition(at);
        go->AddComponent<engine::BoxCollider>()->SetSize(size);
        return go;
    }

    // A point `distance` ahead, turned `degrees` to the side, `dy` above the sensor.
    static engine::Vector3 Ahead(float distance, float degrees, float dy) {
        // Zero degrees is +z and positive angles turn toward +x. The height is added apart, so
        // distance is measured on the ground plane: (5, 180, 0) gives z = -5, behind the sensor.
        const float r = degrees * engine::Mathf::Deg2Rad;
        return {std::sin(r) * distance, dy, std::cos(r) * distance};
    }

    // Built before SetUp runs, so a runtime exists when the first object is created.
    engine::Runtime rt;
    AISensor* sensor = nullptr;
};

struct SightCase {
    const char* what;
    float distance, degrees, dy;
    bool seen;
};

TEST_F(AISensorTest, ConeBoundsOfTheDefaultSensor) {
    // The rows bracket each limit: the side angle between 29 and 31 degrees, and the height from
    // -1.0 to 1.0 with both ends included. At distance 0 there is no sideways direction to
    // measure, and the height alone decides.
    const SightCase cases[] = {
        {"ahead, above, 29 degrees to the side", 9.9f, 29, 0.5f, true},
        {"31 degrees to the side", 9.9f, 31, 0.5f, false},
        {"29 degrees to the other side", 9.9f, -29, 0.5f, true},
        {"1.2 below", 5, 0, -1.2f, false},
        {"exactly the height offset below", 5, 0, -1.0f, true},
        {"exactly the height above", 5, 0, 1.0f, true},
        {"just above the height", 5, 0, 1.05f, false},
        {"straight above within the band", 0, 0, 0.8f, true},
        {"straight below within the band", 0, 0, -0.8f, true},
        {"behind", 5, 180, 0, false},
    };
    for (const SightCase& c : cases) {
        engine::GameObject* target = Target(Ahead(c.distance, c.degrees, c.dy));
        EXPECT_EQ(sensor->IsInSight(*target), c.seen) << c.what;
        // Removed at once, so that no earlier target is left in the world when the next row runs.
        engine::Object::DestroyImmediate(target);
    }
}

TEST_F(AISensorTest, ScanKeepsWhatPassesAndNamesTheNearestAtTheCall) {
    engine::GameObject* far = Target({0, 0, 6}, "Far");
    engine::GameObject* near = Target({0, 0, 3}, "Near");
    Target({0, 0, -3}, "Behind");
    Target({0, 0, 14}, "Out of reach");
    sensor->Scan();
    // Behind is near enough but outside the cone, and the ball at 14 is beyond the reach, which
    // leaves two.
    EXPECT_EQ(sensor->ObjectsInSight().size(), 2u);
    EXPECT_EQ(sensor->GetObjectInSight(), near);
    // Between scans the same list is measured again at each call.
    far->transform()->SetPosition({0, 0, 1});
    // Far now stands at 1 and Near at 3, so the answer changes without a new scan.
    EXPECT_EQ(sensor->GetObjectInSight(), far);
    // An object gone since the scan is passed over.
    engine::Object::DestroyImmediate(far);
    EXPECT_EQ(sensor->GetObjectInSight(), near);
    engine::Object::DestroyImmediate(near);
    EXPECT_EQ(sensor->GetObjectInSight(), nullptr);
}

TEST_F(AISensorTest, EquallyNearObjectsKeepTheFirstScanned) {
    engine::GameObject* first = Target({1, 0, 4}, "First");
    Target({-1, 0, 4}, "Second");
    sensor->Scan();
    ASSERT_EQ(sensor->ObjectsInSight().size(), 2u);
    // Both balls are sqrt(17), about 4.12, away. The expected object is read from the list because
    // the order in which a scan meets colliders is not assumed to be the order of creation.
    EXPECT_EQ(sensor->GetObjectInSight(), sensor->ObjectsInSight()[0].get());
    (void)first;
}

TEST_F(AISensorTest, OcclusionLineRunsLevelAtHalfTheBand) {
    engine::GameObject* target = Target({0, 0, 6});
    // A low box whose top (0.4) stays below the line at 0.5.
    engine::GameObject* low = Wall({0, 0.15f, 3}, {2, 0.5f, 0.2f});
    EXPECT_TRUE(sensor->IsInSight(*target));
    engine::Object::DestroyImmediate(low);
    // A wall across the line hides the target.
    engine::GameObject* wall = Wall({0, 0.5f, 3}, {2, 0.3f, 0.2f});
    // The wall spans heights 0.35 to 0.65, so the line at 0.5 runs into it.
    EXPECT_FALSE(sensor->IsInSight(*target));
    engine::Object::DestroyImmediate(wall);
    // An object whose own collider blocks sight hides itself.
    engine::GameObject* blocker = Wall({0, 0, 5}, {1, 2, 1});
    // Its front face is at z = 4.5, before its centre at z = 5, so a line toward the centre meets
    // its own box first.
    EXPECT_FALSE(sensor->IsInSight(*blocker));
}

TEST_F(AISensorTest, OnlyFiftyCollidersAreConsidered) {
    for (int i = 0; i < 60; ++i) {
        // Six columns from x = -1.25 to 1.25 and ten rows from z = 2 to 6.5, 60 balls that are all
        // within reach.
        Target(
            {static_cast<float>(i % 6) * 0.5f - 1.25f, 0, 2.0f + static_cast<float>(i / 6) * 0.5f});
    }
    sensor->Scan();
    EXPECT_EQ(sensor->Count(), AISensor::kBufferSize);
    // Only an upper bound: the outer balls of the first row, at x = 1.25 and z = 2, lie about 32
    // degrees to the side and fail the cone test even when they are among the fifty.
    EXPECT_LE(sensor->ObjectsInSight().size(), 50u);
}

// A scan collects colliders, not objects, and does not merge those of one object. Code that counts
// the list must allow for such repeats.
TEST_F(AISensorTest, ObjectWithTwoCollidersInReachIsListedTwice) {
    engine::GameObject* target = Target({0, 0, 4});
    target->AddComponent<engine::BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
    sensor->Scan();
    ASSERT_EQ(sensor->ObjectsInSight().size(), 2u);
    EXPECT_EQ(sensor->ObjectsInSight()[0].get(), target);
    EXPECT_EQ(sensor->ObjectsInSight()[1].get(), target);
}

TEST_F(AISensorTest, ScansAtItsFrequencyFromTheFirstTick) {
    SetField(sensor, "scanFrequency", 10);
    engine::GameObject* target = Target({0, 0, 4});
    rt.Step(kDt);
    EXPECT_EQ(sensor->GetObjectInSight(), target);
    // Out of the cone: still seen until the next scan a tenth of a second later.
    target->transform()->SetPosition({0, 0, -4});
    // Ten scans a second are 6 frames apart at 60 frames a second. Five frames stay short of the
    // next scan and seven are past it; frame 6 itself is not checked, as rounding in the summed
    // time could move the scan by a frame.
    rt.StepFrames(5, kDt);
    EXPECT_EQ(sensor->GetObjectInSight(), target);
    rt.StepFrames(2, kDt);
    EXPECT_EQ(sensor->GetObjectInSight(), nullptr);
}

TEST_F(AISensorTest, FrequencyZeroScansOnceOnly) {
    SetField(sensor, "scanFrequency", 0);
    rt.Step(kDt);
    EXPECT_EQ(sensor->GetObjectInSight(), nullptr);
    // Added after the single scan of the first tick, so two further seconds of frames never list
    // it.
    Target({0, 0, 4});
    rt.StepFrames(120, kDt);
    EXPECT_EQ(sensor->GetObjectInSight(), nullptr);
}

TEST_F(AISensorTest, NewReachAndAngleCountFromTheNextScan) {
    // At 12 units and 45 degrees it lies outside both default limits, so both setters must take
    // effect before it can be found.
    engine::GameObject* wide = Target(Ahead(12, 45, 0));
    sensor->Scan();
    EXPECT_TRUE(sensor->ObjectsInSight().empty());
    sensor->UpdateDistance(13);
    sensor->UpdateAngle(50);
    EXPECT_EQ(sensor->Distance(), 13);
    EXPECT_EQ(sensor->Angle(), 50);
    sensor->Scan();
    EXPECT_EQ(sensor->GetObjectInSight(), wide);
}

TEST_F(AISensorTest, FilterCopiesTheObjectsOfOneLayerUntilTheBufferIsFull) {
    engine::GameObject* a = Target({0, 0, 2}, "A");
    engine::GameObject* b = Target({0, 0, 3}, "B");
    engine::GameObject* c = Target({0, 0, 4}, "C");
    sensor->Scan();
    // Layers may change after the scan: the filter reads them when called.
    b->SetLayer(0);
    std::array<engine::GameObject*, 1> one{};
    // The layer may be given as a number in text or by name. The length of the array caps the
    // result: A and C both match, but one slot takes only A.
    EXPECT_EQ(sensor->Filter(one, std::to_string(kSeen)), 1);
    EXPECT_EQ(one[0], a);
    std::array<engine::GameObject*, 4> four{};
    EXPECT_EQ(sensor->Filter(four, std::to_string(kSeen)), 2);
    EXPECT_EQ(four[1], c);
    // Results are written from index 0 again, so an array can be reused and the returned count
    // tells how many entries belong to this call.
    EXPECT_EQ(sensor->Filter(four, "Default"), 1);
    EXPECT_EQ(four[0], b);
    EXPECT_EQ(sensor->Filter(four, "Nowhere"), 0);

    engine::GameObject* single = nullptr;
    sensor->Filter(single, "Default");
    EXPECT_EQ(single, b);
    // The variable still holds B here, so the null afterwards shows that a call without a match
    // clears it.
    sensor->Filter(single, "31");
    EXPECT_EQ(single, nullptr);
}

// Given a filter, the sensor shows the cone it tests against: the wedge of its reach, angle and
// height, from its first frame on.
TEST_F(AISensorTest, ShowsItsConeInTheFilterItIsGiven) {
    SetField(sensor, "distance", 4.5f);
    SetField(sensor, "height", 1.6f);
    auto* view = engine::GameObject::Create("Vision")->AddComponent<engine::MeshFilter>();
    SetField(sensor, "_view", engine::Value::MakeRef(view));
    rt.Step(kDt);
    const engine::Mesh* wedge = view->sharedMesh();
    ASSERT_NE(wedge, nullptr);
    EXPECT_EQ(wedge->vertexCount(), 132);
    // The wedge's top is the height field and its farthest point straight ahead is the distance
    // field, which ties the drawn shape to the values set above.
    EXPECT_NEAR(wedge->bounds().max().y, 1.6f, 1e-4f);
    EXPECT_NEAR(wedge->bounds().max().z, 4.5f, 1e-4f);
}

}  // namespace
