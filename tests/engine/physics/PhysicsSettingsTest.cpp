/*
 * Covers the physics settings from stored value to running world. The first tests build settings
 * values by hand, read them through the field codec and check the layer matrix, the defaults and
 * the error texts. The fixture tests then change layers and gravity through the static Physics
 * calls and watch how bodies already in the scene react in the next frames.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/core/Registration.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine::test {
namespace {

Value Pairs(std::initializer_list<std::pair<int, int>> pairs) {
    Value::Array out;
    for (auto [a, b] : pairs)
        out.push_back(Value(Value::Array{Value(a), Value(b)}));
    return Value(std::move(out));
}

// Gravity is left out on purpose of the map, which lets the reading test check that an absent key
// keeps its default.
Value SettingsWith(const Value& matrix) {
    Value::Map m;
    m.emplace_back("layerCollisionMatrix", matrix);
    m.emplace_back("solverIterations", Value(8));
    return Value::MakeMap(std::move(m));
}

TEST(PhysicsSettingsFile, LayerMatrixReadsAsTheListOfPairsThatDoNotCollide) {
    PhysicsSettings s;
    FieldCodec<PhysicsSettings>::Read(s, SettingsWith(Pairs({{6, 7}, {0, 9}})));
    EXPECT_EQ(s.solverIterations, 8);
    // The pair was given as 6, 7 and is asked for as 7, 6: the matrix has to be symmetric.
    EXPECT_FALSE(s.layerCollisionMatrix.Collides(7, 6));
    EXPECT_FALSE(s.layerCollisionMatrix.Collides(0, 9));
    EXPECT_TRUE(s.layerCollisionMatrix.Collides(6, 6));
    EXPECT_TRUE(s.layerCollisionMatrix.Collides(0, 7));
    EXPECT_EQ(s.gravity, Vector3(0, -9.81f, 0)) << "absent keys keep their defaults";
    PhysicsSettings copy;
    FieldCodec<PhysicsSettings>::Read(copy, FieldCodec<PhysicsSettings>::Write(s));
    EXPECT_TRUE(copy.layerCollisionMatrix == s.layerCollisionMatrix);
}

TEST(PhysicsSettingsFile, BrokenPairsAreErrorsThatSayWhere) {
    // The number in brackets is the position of the bad pair in the list: with {1, 2}, {6, 40} the
    // second one is out of range, so the text must contain [1].
    struct Row {
        Value matrix;
        const char* fragment;
    } rows[] = {
        {Value(Value::Array{Value(Value::Array{Value(3)})}), "[0]: expected a pair"},
        {Pairs({{1, 2}, {6, 40}}), "[1]: "},
        {Pairs({{-1, 2}}), "within 0..31"},
    };
    for (const Row& r : rows) {
        PhysicsSettings s;
        try {
            FieldCodec<PhysicsSettings>::Read(s, SettingsWith(r.matrix));
            ADD_FAILURE() << "accepted " << r.fragment;
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(r.fragment), std::string::npos) << e.what();
        }
    }
    LayerCollisionMatrix m;
    // Writing an out-of-range layer throws, whereas asking about one answers false.
    EXPECT_THROW(m.Set(0, 32, false), std::out_of_range);
    EXPECT_FALSE(m.Collides(0, 32));
}

class LayerSettings : public PhysicsFixture {};

TEST_F(LayerSettings, IgnoringALayerPairAtRunTimeSeparatesTouchingBodies) {
    GameObject* box = Box("Box", {0, 0.5f, 0}, Vector3::one, true);
    box->SetLayer(6);
    Listen(floor, "floor");
    // Lets the contact begin first, since an exit is reported for a contact that was there before.
    Run(5);
    Physics::IgnoreLayerCollision(0, 6);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(6, 0));
    EXPECT_EQ(Frame(), (std::vector<std::string>{"floor CollisionExit Box"}));
    Run(30);
    // About 31 frames of free fall, 0.62 s, take the box some 1.9 m down through the floor.
    EXPECT_LT(box->transform()->position().y, -0.5f);
}

TEST_F(LayerSettings, GravityAppliesToEveryWorld) {
    GameObject* box = Box("Box", {0, 5, 0}, Vector3::one, true);
    Physics::SetGravity({0, 0, 0});
    box->GetComponent<Rigidbody>()->SetVelocity({1, 0, 0});
    Run(10);
    EXPECT_NEAR(box->transform()->position().y, 5.0f, 1e-4f);
    // 1 m/s x 10 frames x 0.02 s = 0.2 m, with no pull on y.
    EXPECT_NEAR(box->transform()->position().x, 0.2f, 1e-3f);
}

}  // namespace
}  // namespace engine::test
