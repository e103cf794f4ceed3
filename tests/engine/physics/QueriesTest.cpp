/*
 * Runs the Physics queries against scene objects and checks what they hit, what they report and in
 * which order. The fixture puts a trigger in front of a solid on one line, so the name of the
 * nearest hit shows which filter was applied. One table of masks and trigger switches feeds both
 * the casts and the overlap test. The ordering test stands apart: it builds a whole Runtime twice
 * and compares the two results.
 */
#include <gtest/gtest.h>

#include <array>

#include "PhysicsFixture.h"
#include "engine/physics/Physics.h"

namespace engine::test {
namespace {

// Along +z from the origin at y = 1: a trigger on layer 3 at z = 3, a solid on layer 4 at z = 6.
class QueriesTest : public PhysicsFixture {
protected:
    GameObject* trigger = nullptr;
    GameObject* solid = nullptr;

    void SetUp() override {
        // The base set-up goes first, so the boxes join a scene that already has its floor. The
        // overlap test depends on that order.
        PhysicsFixture::SetUp();
        // The last two arguments choose a body and a trigger. Neither box gets a body, so hits on
        // them report no rigidbody.
        trigger = Box("Trigger", {0, 1, 3}, Vector3::one, false, true);
        trigger->SetLayer(3);
        solid = Box("Solid", {0, 1, 6}, Vector3::one, false);
        solid->SetLayer(4);
    }
};

// The casts use `expected`. The overlap test ignores it and works out its own list from the mask
// and the switch, as it can find several objects.
struct QueryRow {
    const char* what;
    int mask;
    QueryTriggerInteraction triggers;
    const char* expected;  // nearest object hit, or nullptr
};

const QueryRow kRows[] = {
    {"default switch includes triggers", Physics::AllLayers, QueryTriggerInteraction::UseGlobal,
     "Trigger"},
    {"triggers ignored", Physics::AllLayers, QueryTriggerInteraction::Ignore, "Solid"},
    {"triggers asked for", Physics::AllLayers, QueryTriggerInteraction::Collide, "Trigger"},
    {"mask without the trigger's layer", 1 << 4, QueryTriggerInteraction::UseGlobal, "Solid"},
    {"mask of the trigger only, triggers ignored", 1 << 3, QueryTriggerInteraction::Ignore,
     nullptr},
    {"empty mask", 0, QueryTriggerInteraction::Collide, nullptr},
};

// Gives an empty name for a hit without a collider. Comparing it with "" after a miss thus also
// checks that the query left no collider in the hit.
std::string NameOf(const RaycastHit& hit) {
    return hit.collider ? hit.collider->gameObject()->name() : "";
}

TEST_F(QueriesTest, RaycastLinecastAndSphereCastHonourMaskAndTriggerSwitch) {
    for (const QueryRow& r : kRows) {
        SCOPED_TRACE(r.what);
        const std::string expected = r.expected != nullptr ? r.expected : "";
        // Declared inside the loop and one for each query, so no result of an earlier row or
        // another query can pass for this one.
        RaycastHit ray, line, sphere;
        EXPECT_EQ(Physics::Raycast({0, 1, 0}, {0, 0, 1}, ray, 100, r.mask, r.triggers),
                  r.expected != nullptr);
        EXPECT_EQ(NameOf(ray), expected);
        EXPECT_EQ(Physics::Linecast({0, 1, 0}, {0, 1, 10}, line, r.mask, r.triggers),
                  r.expected != nullptr);
        EXPECT_EQ(NameOf(line), expected);
        EXPECT_EQ(Physics::SphereCast({0, 1, 0}, 0.2f, {0, 0, 1}, sphere, 100, r.mask, r.triggers),
                  r.expected != nullptr);
        EXPECT_EQ(NameOf(sphere), expected);
    }
}

TEST_F(QueriesTest, HitsReportPointNormalDistanceAndBody) {
    RaycastHit hit;
    // The direction has length 2, yet the distance is expected to be 5.5 and not 2.75: distances
    // are in world units, whatever the length of the direction.
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 2}, hit, 100, 1 << 4));
    EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 5.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(hit.transform(), solid->transform());
    EXPECT_EQ(hit.rigidbody(), nullptr);
    RaycastHit swept;
    ASSERT_TRUE(Physics::SphereCast({0, 1, 0}, 0.5f, {0, 0, 1}, swept, 100, 1 << 4));
    // A sphere cast reports how far the centre travels, 5.5 - 0.5 = 5.0, while the point lies on
    // the face that was touched, at 5.5.
    EXPECT_NEAR(swept.distance, 5.0f, 1e-2f);
    EXPECT_NEAR(swept.point.z, 5.5f, 1e-2f);
    // Short of the target and past its end: nothing.
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 5.0f, 1 << 4));
    EXPECT_FALSE(Physics::Linecast({0, 1, 0}, {0, 1, 5}, 1 << 4));
    // A direction of zero length is a miss, even with a long reach.
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, Vector3::zero, 100));
}

TEST_F(QueriesTest, OverlapSphereHonoursMaskAndTriggerSwitch) {
    for (const QueryRow& r : kRows) {
        SCOPED_TRACE(r.what);
        // The sphere spans z from 3.3 to 5.7, past the trigger's back face at 3.5 and the solid's
        // front face at 5.5.
        std::vector<std::string> names;
        // Reaches both boxes and the floor.
        for (Collider* c : Physics::OverlapSphere({0, 1, 4.5f}, 1.2f, r.mask, r.triggers))
            names.push_back(c->gameObject()->name());
        // Filled in the order in which the objects were created, and the comparison is sensitive
        // to order.
        std::vector<std::string> expected;
        // UseGlobal counts as hitting triggers, because this test leaves the global switch on.
        const bool triggers = r.triggers != QueryTriggerInteraction::Ignore;
        if ((r.mask & 1) != 0)
            expected.push_back("Floor");
        if ((r.mask & (1 << 3)) != 0 && triggers)
            expected.push_back("Trigger");
        if ((r.mask & (1 << 4)) != 0)
            expected.push_back("Solid");
        EXPECT_EQ(names, expected);
    }
}

TEST_F(QueriesTest, GlobalSwitchDecidesForUseGlobal) {
    // The plain call follows the global switch and passes through the trigger. An explicit Collide
    // in the call overrides it.
    Physics::SetQueriesHitTriggers(false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(NameOf(hit), "Solid");
    EXPECT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 100, Physics::AllLayers,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(NameOf(hit), "Trigger");
}

TEST_F(QueriesTest, IgnoreRaycastLayerIsLeftOutByDefault) {
    solid->SetLayer(Physics::kIgnoreRaycastLayer);
    // Without this the trigger in front would answer the default query and hide whether the solid
    // was left out.
    Physics::SetQueriesHitTriggers(false);
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 1}));
    EXPECT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 100, Physics::AllLayers));
}

TEST_F(QueriesTest, NonAllocFillsAtMostTheBufferInTheSameOrder) {
    // The balls stand at z = 0 to 7, all within 5 of the query centre at 3.5. The mask of 1 admits
    // layer 0 alone.
    for (int i = 0; i < 8; ++i)
        Ball("Ball" + std::to_string(i), {10, 1, float(i)}, 0.3f, false);
    const std::vector<Collider*> all = Physics::OverlapSphere({10, 1, 3.5f}, 5, 1);
    ASSERT_EQ(all.size(), 9u);  // eight balls and the floor
    std::array<Collider*, 4> small{};
    // The return value is the number written, 4, and not the 9 that were found. The four are the
    // first of the full list.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({10, 1, 3.5f}, 5, small, 1), 4);
    EXPECT_TRUE(std::equal(small.begin(), small.end(), all.begin()));
    std::vector<Collider*> big(20, nullptr);
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({10, 1, 3.5f}, 5, big, 1), 9);
    EXPECT_TRUE(std::equal(all.begin(), all.end(), big.begin()));
    // Slots past the returned count keep what the caller had in them.
    EXPECT_EQ(big[9], nullptr);
}

TEST_F(QueriesTest, ColliderBoundsFollowRotationAndScale) {
    solid->transform()->SetRotation(Quaternion::Euler(0, 45, 0));
    solid->transform()->SetLocalScale({2, 1, 1});
    Vector3 lo, hi;
    solid->GetComponent<Collider>()->GetBounds(lo, hi);
    // A 2 x 1 x 1 box turned by 45 degrees spans 1.5 / sqrt(2) either side in x and z.
    const float half = 1.5f / std::sqrt(2.0f);
    EXPECT_NEAR(hi.x, half, 1e-3f);
    EXPECT_NEAR(lo.z, 6 - half, 1e-3f);
    EXPECT_NEAR(hi.y - lo.y, 1.0f, 1e-3f);
    trigger->SetActive(false);
    trigger->GetComponent<Collider>()->GetBounds(lo, hi);
    EXPECT_EQ(lo, Vector3(0, 1, 3)) << "out of the world: its position";
}

TEST_F(QueriesTest, QueriesSeeTransformsMovedThisFrame) {
    // No step follows the move. A query that used the old pose would report 5.5 instead of 20 -
    // 0.5 = 19.5.
    solid->transform()->SetPosition({0, 1, 20});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 100, 1 << 4));
    EXPECT_NEAR(hit.distance, 19.5f, 1e-3f);
}

TEST(QueriesOrder, OverlapOrderIsTheSameInEveryRun) {
    auto run = [] {
        Runtime rt;
        // Created in a scrambled order, with bodies that move and settle.
        for (int i = 0; i < 30; ++i) {
            // 7 and 30 share no factor, so k takes each value from 0 to 29 once: 0, 7, 14, 21, 28,
            // 5 and so on.
            const int k = (i * 7) % 30;
            GameObject* go = GameObject::Create("Item" + std::to_string(k));
            go->transform()->SetPosition({float(k % 6) * 0.9f, 1.0f + float(k / 6), 0});
            go->AddComponent<SphereCollider>()->SetRadius(0.4f);
            // Even items move and odd ones stay static, so the overlap meets both kinds.
            if (k % 2 == 0)
                go->AddComponent<Rigidbody>();
        }
        GameObject* floor = GameObject::Create("Floor");
        floor->transform()->SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
        rt.StepFrames(30, 0.02f);
        std::vector<std::string> names;
        for (Collider* c : Physics::OverlapSphere({2, 1, 0}, 3))
            names.push_back(c->gameObject()->name());
        return names;
    };
    const auto first = run();
    // Guards against two empty or nearly empty lists that would compare equal without proving
    // anything.
    EXPECT_GT(first.size(), 5u);
    EXPECT_EQ(first, run());
}

}  // namespace
}  // namespace engine::test
