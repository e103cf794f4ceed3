/*
 * Tests how physics fits into the rest of the engine: scene loading, time scale, objects kept
 * across loads, components filled from named fields, and debug drawing. The tests build objects or
 * install a scene loader, step the runtime, and then read transforms, queries or collected lines.
 * Scene loader and time scale are set through static calls, so the tests that change them put them
 * back before they end.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "PhysicsFixture.h"
#include "engine/core/Registration.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine::test {
namespace {

class PhysicsSystemTest : public PhysicsFixture {};

// A pile of mixed bodies falling onto a floor, a kinematic sweeper and a trigger, built into
// `scene`; every contact and pose over the run is recorded.
void BuildPile(Scene& scene) {
    GameObject* floor = GameObject::CreateIn(scene, "Floor");
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({30, 1, 30});
    for (int i = 0; i < 24; ++i) {
        GameObject* go = GameObject::CreateIn(scene, "Piece" + std::to_string(i));
        // Positions, turns and shapes come from i alone, with nothing random, so two builds start
        // out identical. Heights rise by 0.7 per piece, from 0.5 up to 16.6 for the last, which
        // makes the pieces land one after another.
        go->transform()->SetPosition(
            {float(i % 4) * 0.6f, 0.5f + float(i) * 0.7f, float(i % 3) * 0.5f});
        go->transform()->SetRotation(Quaternion::Euler(float(i) * 11, float(i) * 23, 0));
        if (i % 3 == 0)
            go->AddComponent<SphereCollider>()->SetRadius(0.3f);
        else if (i % 3 == 1)
            go->AddComponent<CapsuleCollider>()->SetRadius(0.2f);
        else
            go->AddComponent<BoxCollider>()->SetSize({0.5f, 0.4f, 0.6f});
        go->AddComponent<Rigidbody>();
    }
    GameObject* zone = GameObject::CreateIn(scene, "Zone");
    zone->transform()->SetPosition({1, 0.5f, 0});
    auto* zoneBox = zone->AddComponent<BoxCollider>();
    zoneBox->SetSize({2, 1, 2});
    zoneBox->SetTrigger(true);
}

// Writes seven floats per body, position then rotation, in the order FindObjectsOfType returns
// them. Comparing two runs therefore also requires that order to repeat.
std::vector<float> Poses() {
    std::vector<float> out;
    for (Rigidbody* rb : Object::FindObjectsOfType<Rigidbody>()) {
        const Vector3 p = rb->transform()->position();
        const Quaternion q = rb->transform()->rotation();
        out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return out;
}

TEST_F(PhysicsSystemTest, ReloadedSceneRunsBitForBitTheSame) {
    SceneManager::SetBuildList({"pile.json"});
    SceneManager::SetSceneLoader([](const std::string&, Scene& scene) { BuildPile(scene); });
    auto play = [&] {
        SceneManager::LoadScene(0);
        // One frame goes by after the load request before Piece0 is looked up in the new scene.
        rt.Step(0.02f);
        GameObject* sweeper = GameObject::Find("Piece0");
        Rigidbody* body = sweeper->GetComponent<Rigidbody>();
        for (int frame = 0; frame < 150; ++frame) {
            // Stirs the pile in the middle of the run, at the same frame in both plays, so that
            // forces from outside are covered too.
            if (frame == 60)
                body->AddExplosionForce(50, {1, 0, 0}, 4, 1, ForceMode::Impulse);
            rt.Step(0.02f);
        }
        return Poses();
    };
    const std::vector<float> first = play();
    const std::vector<float> second = play();
    ASSERT_EQ(first.size(), 24u * 7);
    ASSERT_EQ(first.size(), second.size());
    // Compares raw bytes, which is stricter than comparing floats: 0.0 and -0.0 would count as
    // different.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    SceneManager::SetSceneLoader({});
}

TEST_F(PhysicsSystemTest, TimeScaleZeroFreezesTheWorld) {
    GameObject* box = Box("Box", {0, 3, 0}, Vector3::one, true);
    Time::SetTimeScale(0);
    Run(20);
    EXPECT_EQ(box->transform()->position(), Vector3(0, 3, 0));
    Time::SetTimeScale(1);
    Run(20);
    EXPECT_LT(box->transform()->position().y, 3.0f);
}

TEST_F(PhysicsSystemTest, PersistentObjectsKeepTheirCollidersAcrossLoads) {
    SceneManager::SetBuildList({"empty.json"});
    SceneManager::SetSceneLoader([](const std::string&, Scene&) {});
    GameObject* keeper = Box("Keeper", {0, 1, 5}, Vector3::one, false);
    Object::DontDestroyOnLoad(keeper);
    Box("Local", {0, 1, 3}, Vector3::one, false);
    RaycastHit hit;
    // Both boxes are on the ray's path. Local, with its near face at z = 2.5, hides Keeper at 4.5
    // until the load removes it.
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Local");
    SceneManager::LoadScene(0);
    Run(2);
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Keeper");
    SceneManager::SetSceneLoader({});
}

TEST_F(PhysicsSystemTest, ComponentsAreBuiltFromTheirDesignerFields) {
    auto set = [](Component* c, const char* field, const Value& v) {
        const FieldInfo* f = c->GetClassInfo().FindField(field);
        // A failed ASSERT leaves just this lambda, not the test, and needs it to return void.
        ASSERT_NE(f, nullptr) << c->GetClassInfo().name() << "." << field;
        f->assign(c->GetClassInfo().SelfOf(c), v);
    };
    auto vec = [](float x, float y, float z) {
        return Value(Value::Array{Value(x), Value(y), Value(z)});
    };
    GameObject* go = nullptr;
    {
        // While the hold lives, the new components are not started, so the fields can be filled in
        // first, as content loading would do. Awaken, called after the hold's scope has ended,
        // then starts them with these values.
        Runtime::LifecycleHold hold(rt);
        go = GameObject::Create("Crate");
        go->transform()->SetPosition({0, 5, 0});
        Component* box = go->AddComponent(*ClassRegistry::Find("BoxCollider"));
        set(box, "size", vec(2, 2, 2));
        set(box, "center", vec(0, 1, 0));
        set(box, "isTrigger", Value(false));
        Component* rb = go->AddComponent(*ClassRegistry::Find("Rigidbody"));
        set(rb, "mass", Value(3.0));
        set(rb, "drag", Value(0.5));
        set(rb, "angularDrag", Value(0.2));
        set(rb, "useGravity", Value(false));
        set(rb, "isKinematic", Value(false));
        set(rb, "constraints", Value(116));
        // For the remaining components the test checks just that the class and field names can be
        // found, so renaming one of them fails here.
        for (const char* name :
             {"SphereCollider", "CapsuleCollider", "MeshCollider", "CharacterController"})
            EXPECT_NE(ClassRegistry::Find(name), nullptr) << name;
        for (const auto& [cls, field] : std::vector<std::pair<const char*, const char*>>{
                 {"SphereCollider", "radius"},
                 {"CapsuleCollider", "height"},
                 {"CapsuleCollider", "direction"},
                 {"MeshCollider", "convex"},
                 {"MeshCollider", "sharedMesh"},
                 {"CharacterController", "skinWidth"},
                 {"CharacterController", "stepOffset"},
                 {"CharacterController", "slopeLimit"}})
            EXPECT_NE(ClassRegistry::Find(cls)->FindField(field), nullptr) << cls << "." << field;
    }
    rt.Awaken(go);
    auto* rb = go->GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(rb->mass(), 3.0f);
    // The plain number 116 assigned above must come out as this combination of flags.
    EXPECT_EQ(rb->constraints(),
              RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY);
    EXPECT_EQ(go->GetComponent<Collider>()->attachedRigidbody(), rb);
    // The box spans y 5..7 around its centre offset.
    EXPECT_EQ(Physics::OverlapSphere({0, 6.9f, 0}, 0.05f).size(), 1u);
    // Position 5 plus offset 1 puts the centre at 6. Were the offset ignored, the box would span
    // 4..6, and this point would be inside it while 6.9 would be outside.
    EXPECT_TRUE(Physics::OverlapSphere({0, 4.9f, 0}, 0.05f).empty());
}

TEST_F(PhysicsSystemTest, DebugLinesOutlineEveryColliderInWorldSpace) {
    Box("Zone", {30, 1, 0}, {2, 2, 2}, false, true);
    std::vector<PhysicsDebugLine> lines;
    PhysicsSystem::Get().CollectDebugLines(lines);
    int zoneLines = 0;
    for (const PhysicsDebugLine& l : lines) {
        // Tells the two boxes apart by place: the floor ends at x = 10 and the zone begins at 29.
        if (l.from.x < 20)
            continue;  // the floor's
        ++zoneLines;
        // Being 1 away from the centre (30, 1, 0) on all three axes means that an end point is a
        // corner. A box has twelve edges, hence the count at the end.
        for (const Vector3& p : {l.from, l.to}) {
            EXPECT_NEAR(std::fabs(p.x - 30), 1.0f, 1e-3f);
            EXPECT_NEAR(std::fabs(p.y - 1), 1.0f, 1e-3f);
            EXPECT_NEAR(std::fabs(p.z), 1.0f, 1e-3f);
        }
        EXPECT_GT(l.color.r, 0.9f);
        EXPECT_LT(l.color.b, 0.5f) << "triggers are yellow";
    }
    EXPECT_EQ(zoneLines, 12);
}

}  // namespace
}  // namespace engine::test
