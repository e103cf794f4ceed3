#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/GameEventListener.h"
#include "game/player/CharacterMoverLogic.h"
#include "tests/game/player/PlayerWorld.h"

using engine::RigidbodyConstraints;
using engine::Vector2;
using engine::Vector3;
using hs_test::PlayerOptions;
using hs_test::PlayerParts;
using hs_test::PlayerWorld;
using hs_test::SetField;

namespace {

// Hands the mover whatever direction the test sets.
class ScriptedLogic : public Quillfence::CharacterBehaviour::CharacterMoverLogic {
public:
    Vector3 direction;
    Vector3 MoveDirection() override { return direction; }
};

// Records what the body's velocity and constraints are at its place in the physics step:
// added after the mover, it sees what the mover set before the world steps.
class BodyProbe : public engine::Behaviour {
public:
    engine::Rigidbody* body = nullptr;
    std::vector<Vector3> velocities;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    void FixedUpdate() override {
        velocities.push_back(body->velocity());
        constraints = body->constraints();
    }
};

float Planar(const Vector3& v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}

// A player driven by a scripted direction, with a probe behind the mover.
struct MoverWorld {
    template <class Extra>
    MoverWorld(PlayerOptions options, Extra extra) {
        w.Open([&](engine::Scene& scene) {
            w.AddCamera(scene);
            p = w.AddPlayer(scene, options);
            logic = p.root->AddComponent<ScriptedLogic>();
            SetField(p.mover, "_moverLogic", hs_test::RefTo(logic));
            probe = p.root->AddComponent<BodyProbe>();
            probe->body = p.body;
            extra(scene);
        });
    }
    explicit MoverWorld(PlayerOptions options) : MoverWorld(options, [](engine::Scene&) {}) {}

    // Planar speeds after each of `steps` physics steps with direction `d`.
    std::vector<float> Run(Vector2 d, int steps) {
        logic->direction = {d.x, d.y, 0.0f};
        std::vector<float> speeds;
        for (int i = 0; i < steps; ++i) {
            w.Step();
            speeds.push_back(Planar(p.body->velocity()));
        }
        return speeds;
    }

    PlayerWorld w;
    PlayerParts p;
    ScriptedLogic* logic = nullptr;
    BodyProbe* probe = nullptr;
};

// Floating without gravity or contacts, with a quick smoothing: the planar speed is the
// speed factor times the top speed.
PlayerOptions Floating() {
    PlayerOptions o;
    o.withBreaker = false;
    o.useGravity = false;
    o.position = {0.0f, 5.0f, 0.0f};
    o.speed = 10.0f;
    o.smoothTime = 1e-4f;
    return o;
}

// The distinct levels a series passes through, in order.
std::vector<float> Levels(const std::vector<float>& speeds) {
    std::vector<float> levels;
    for (float s : speeds) {
        if (levels.empty() || std::fabs(s - levels.back()) > 0.01f) {
            levels.push_back(s);
        }
    }
    return levels;
}

TEST(ShootCharacterMoverTest, SpeedFactorRampsInSevenPassesAndFallsInTen) {
    MoverWorld m(Floating());
    m.Run({0.0f, 0.0f}, 2);
    const std::vector<float> up = Levels(m.Run({1.0f, 0.0f}, 60));
    // The seventh pass overshoots to 1.05 for its wait and then settles at 1.
    const std::vector<float> expectedUp = {1.5f, 3.0f, 4.5f, 6.0f, 7.5f, 9.0f, 10.5f, 10.0f};
    ASSERT_EQ(up.size(), expectedUp.size());
    for (size_t i = 0; i < up.size(); ++i) {
        EXPECT_NEAR(up[i], expectedUp[i], 1e-3f);
    }

    // Lifted: the body glides on in its last direction while the factor falls to 0.
    const std::vector<float> down = Levels(m.Run({0.0f, 0.0f}, 80));
    ASSERT_EQ(down.size(), 10u);
    EXPECT_NEAR(down[0], 9.0f, 1e-3f);
    EXPECT_NEAR(down[8], 1.0f, 1e-3f);
    EXPECT_NEAR(down[9], 0.0f, 1e-4f);
    EXPECT_GT(m.p.body->transform()->position().x, 5.0f);
    EXPECT_NEAR(m.p.body->transform()->position().z, 0.0f, 1e-3f);
}

TEST(ShootCharacterMoverTest, FootstepsAndBlendWaitForFourFifthsOfTheSpeed) {
    MoverWorld m(Floating());
    m.Run({0.0f, 0.0f}, 2);
    m.logic->direction = {0.0f, 1.0f, 0.0f};
    bool sawFull = false;
    for (int i = 0; i < 60; ++i) {
        m.w.Step();
        const float speed = Planar(m.p.body->velocity());
        // The factor reaches 0.9 after 0.75: the steps are silent up to there.
        EXPECT_EQ(m.p.footsteps->isPlaying(), speed > 8.0f) << "speed " << speed;
        if (speed > 8.0f) {
            sawFull = true;
        }
    }
    EXPECT_TRUE(sawFull);
    EXPECT_NEAR(m.p.animator->GetFloat("Velocity"), 1.0f, 0.01f);
    EXPECT_EQ(m.p.animation->currentAnimation, AnimationType::Run);
}

TEST(ShootCharacterMoverTest, VelocityBlendFollowsTheRealSpeedWhileSlow) {
    MoverWorld m(Floating());
    // A slow body: the factor never passes the first pass, the blend tracks speed / 3.5.
    SetField(m.p.mover, "_speed", 2.0f);
    m.Run({0.0f, 0.0f}, 2);
    m.Run({1.0f, 0.0f}, 2);
    m.Run({0.0f, 0.0f}, 60);
    EXPECT_LT(m.p.animator->GetFloat("Velocity"), 0.05f);
    EXPECT_LT(Planar(m.p.body->velocity()), 1e-3f);
    EXPECT_EQ(m.p.animation->currentAnimation, AnimationType::Stay);
}

TEST(ShootCharacterMoverTest, WishesAtTheThresholds) {
    struct Row {
        float length;
        // After the wish ends, the body glides on (the slow-down was armed).
        bool glides;
    };
    for (const Row& row : {Row{0.8f, true}, Row{0.79f, false}}) {
        SCOPED_TRACE(row.length);
        MoverWorld m(Floating());
        m.Run({0.0f, 0.0f}, 2);
        m.Run({0.0f, row.length}, 40);
        EXPECT_GT(m.p.body->velocity().z, 1.0f);
        const std::vector<float> after = m.Run({0.0f, 0.0f}, 3);
        EXPECT_EQ(after.back() > 1.0f, row.glides);
    }
    // Exactly 0.5 is not enough for a new direction: the last one of 0.8 or more is used.
    MoverWorld m(Floating());
    m.Run({0.0f, 0.0f}, 2);
    m.Run({1.0f, 0.0f}, 40);
    m.Run({0.0f, 0.5f}, 10);
    EXPECT_GT(m.p.body->velocity().x, 5.0f);
    EXPECT_NEAR(m.p.body->velocity().z, 0.0f, 1e-3f);
}

TEST(ShootCharacterMoverTest, NoticedOrLostStandsAtOnce) {
    for (const char* ending : {"Loose", "Noise"}) {
        SCOPED_TRACE(ending);
        MoverWorld m(Floating());
        m.Run({0.0f, 0.0f}, 2);
        m.Run({1.0f, 0.0f}, 40);
        ASSERT_TRUE(m.p.footsteps->isPlaying());
        hs_test::CallByName(m.w.level, ending);
        m.w.Step();
        EXPECT_EQ(m.probe->velocities.back(), Vector3::zero);
        EXPECT_FALSE(m.p.footsteps->isPlaying());
        m.Run({1.0f, 0.0f}, 5);
        EXPECT_EQ(m.p.body->velocity(), Vector3::zero);
        EXPECT_EQ(m.p.animation->currentAnimation, AnimationType::Stay);
    }
}

TEST(ShootCharacterMoverTest, GravityKeepsTheVerticalSpeed) {
    PlayerOptions o = Floating();
    o.useGravity = true;
    MoverWorld m(o);
    m.Run({1.0f, 0.0f}, 20);
    // Falling freely while walking: the mover never touches the vertical part.
    EXPECT_NEAR(m.p.body->velocity().y, -9.81f * 0.02f * 21, 0.25f);
    EXPECT_EQ(m.probe->constraints, RigidbodyConstraints::FreezeRotation);
}

// A 20-degree ramp rising toward +z, inside a "Stairs" volume, with the player resting on it.
struct StairsWorld {
    StairsWorld() : m(Options(), [this](engine::Scene& scene) { Build(scene); }) {}

    static PlayerOptions Options() {
        PlayerOptions o;
        o.withBreaker = false;
        o.speed = 3.0f;
        o.smoothTime = 1e-4f;
        return o;
    }

    void Build(engine::Scene& scene) {
        engine::GameObject* ramp = engine::GameObject::CreateIn(scene, "Ramp");
        ramp->transform()->SetEulerAngles({-20.0f, 0.0f, 0.0f});
        ramp->AddComponent<engine::BoxCollider>()->SetSize({6.0f, 0.2f, 12.0f});
        normal = ramp->transform()->up();
        const Vector3 sphere = normal * (0.1f + 0.35f + 0.003f);
        start = sphere - Vector3(0.0f, 0.35f, 0.0f);
        engine::GameObject* stairs = engine::GameObject::CreateIn(scene, "Stairs");
        stairs->SetTag("Stairs");
        auto* volume = stairs->AddComponent<engine::BoxCollider>();
        volume->SetSize({6.0f, 8.0f, 12.0f});
        volume->SetTrigger(true);
    }

    void Place() {
        m.p.body->SetPosition(start);
        m.p.body->SetVelocity(Vector3::zero);
    }

    Vector3 normal;
    Vector3 start;
    MoverWorld m;
};

TEST(ShootCharacterMoverTest, OnStairsWithoutADragThePlayerIsFrozen) {
    StairsWorld s;
    s.Place();
    s.m.Run({0.0f, 0.0f}, 60);
    EXPECT_EQ(s.m.probe->constraints, RigidbodyConstraints::FreezeAll);
    EXPECT_LT(Vector3::Distance(s.m.p.root->transform()->position(), s.start), 0.01f);
    // A wish of 0.8 is not decisive on the stairs either.
    s.m.Run({0.0f, -0.8f}, 20);
    EXPECT_LT(Vector3::Distance(s.m.p.root->transform()->position(), s.start), 0.01f);
}

TEST(ShootCharacterMoverTest, OnStairsTheDragFollowsTheStepSurface) {
    StairsWorld s;
    s.Place();
    s.m.Run({0.0f, 0.0f}, 5);
    // Down the ramp: along the surface at 80 % of the vertical speed.
    s.m.Run({0.0f, -1.0f}, 20);
    EXPECT_EQ(s.m.probe->constraints, RigidbodyConstraints::FreezeRotation);
    Vector3 v = s.m.probe->velocities.back();
    ASSERT_LT(v.y, -0.1f);
    EXPECT_NEAR(Vector3::Dot({v.x, v.y / 0.8f, v.z}, s.normal), 0.0f, 0.05f);
    EXPECT_LT(s.m.p.root->transform()->position().y, s.start.y - 0.1f);

    // Up the ramp: along the surface, unscaled.
    s.m.Run({0.0f, 1.0f}, 30);
    v = s.m.probe->velocities.back();
    ASSERT_GT(v.y, 0.1f);
    EXPECT_NEAR(Vector3::Dot(v, s.normal), 0.0f, 0.05f);
    EXPECT_EQ(s.m.p.footsteps->clip(), s.m.w.stairSteps.get());
    EXPECT_TRUE(s.m.p.footsteps->isPlaying());
}

// Constraints change only on the stairs and on "Flor" floors: leaving the stairs onto an
// untagged floor keeps what the stairs set.
TEST(ShootCharacterMoverTest, ConstraintsStayUntilAFlorContact) {
    PlayerOptions o;
    o.withBreaker = false;
    o.speed = 3.0f;
    MoverWorld m(o, [](engine::Scene& scene) {
        engine::GameObject* plain = engine::GameObject::CreateIn(scene, "Plain floor");
        plain->transform()->SetPosition({-1.0f, -0.5f, 0.0f});
        plain->AddComponent<engine::BoxCollider>()->SetSize({8.0f, 1.0f, 8.0f});
        engine::GameObject* flor = engine::GameObject::CreateIn(scene, "Flor floor");
        flor->SetTag("Flor");
        flor->transform()->SetPosition({7.5f, -0.5f, 0.0f});
        flor->AddComponent<engine::BoxCollider>()->SetSize({9.0f, 1.0f, 8.0f});
        engine::GameObject* stairs = engine::GameObject::CreateIn(scene, "Stairs");
        stairs->SetTag("Stairs");
        auto* volume = stairs->AddComponent<engine::BoxCollider>();
        volume->SetSize({2.0f, 4.0f, 2.0f});
        volume->SetTrigger(true);
    });
    m.Run({0.0f, 0.0f}, 10);
    EXPECT_EQ(m.probe->constraints, RigidbodyConstraints::FreezeAll);
    m.logic->direction = {1.0f, 0.0f, 0.0f};
    bool sawPlain = false;
    for (int i = 0; i < 200 && m.p.root->transform()->position().x < 5.0f; ++i) {
        m.w.Step();
        const float x = m.p.root->transform()->position().x;
        if (x > 1.6f && x < 2.8f) {
            sawPlain = true;
            EXPECT_EQ(m.probe->constraints, RigidbodyConstraints::FreezeRotation) << "at " << x;
        }
    }
    EXPECT_TRUE(sawPlain);
    ASSERT_GT(m.p.root->transform()->position().x, 5.0f);
    EXPECT_EQ(m.probe->constraints,
              RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY);
}

}  // namespace
