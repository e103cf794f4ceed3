/*
 * Checks the weapons one at a time, each in a small world built on PlayerWorld. GunWorld sets up a
 * rifle whose bullets are found by searching the scene, and serves both the gun tests and the
 * bullet tests. ProjectileWorld keeps a single projectile that Fire places, activates and steps
 * until it switches itself off, so one test can shoot it twice. Times are counted in steps of 0.02
 * s, and distances are chosen so that the final position or the target's health shows which object
 * was hit.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "game/destruction/EntityBehaviour.h"
#include "game/destruction/EntityStats.h"
#include "game/player/BaseballBat.h"
#include "game/player/Bullet.h"
#include "game/player/Gun.h"
#include "game/player/Projectile.h"
#include "tests/game/player/PlayerWorld.h"

using engine::Vector3;
using hs_test::PlayerWorld;
using hs_test::RefTo;
using hs_test::SetField;

namespace {

// The rifle on its own, firing the content's bullet along +z.
struct GunWorld {
    // The rate is the time in seconds between two shots, so a larger value fires more slowly.
    explicit GunWorld(float rateFire = 0.1f) {
        w.Open([&](engine::Scene& scene) {
            engine::GameObject* go = engine::GameObject::CreateIn(scene, "Rifle");
            go->transform()->SetPosition({0.0f, 1.0f, 0.0f});
            auto* back = engine::GameObject::CreateIn(scene, "Back", go->transform());
            auto* muzzle = engine::GameObject::CreateIn(scene, "Muzzle", go->transform());
            // The back point stays at the rifle's origin, so the line from back to muzzle runs
            // along +z and gives the shot its direction.
            muzzle->transform()->SetLocalPosition({0.0f, 0.0f, 0.6f});
            flash = muzzle->AddComponent<engine::ParticleSystem>();
            flash->playOnAwake = false;
            flash->looping = false;
            audio = go->AddComponent<engine::AudioSource>();
            audio->SetPlayOnAwake(false);
            // Switched on so that the first gun test can see the gun switch it off again.
            audio->SetLoop(true);
            gun = go->AddComponent<Gun>();
            // This is the prefab itself and not a bullet in the scene; the first gun test expects
            // a count of zero before any shot.
            engine::GameObject* bullet =
                engine::AssetDatabase::Current().LoadPrefab("prefabs/player/RifleBullet.json");
            SetField(gun, "_bullet", RefTo(bullet->GetComponent<engine::Rigidbody>()));
            SetField(gun, "_muzzleFlash", RefTo(flash));
            SetField(gun, "_rateFire", rateFire);
            SetField(gun, "_bulletVelocity", 20.0f);
            SetField(gun, "_bulletLifeTime", 0.5f);
            SetField(gun, "_muzzlePoint", RefTo(muzzle));
            SetField(gun, "_backPoint", RefTo(back));
            SetField(gun, "_audio", RefTo(audio));
        });
    }
    // Counts the bullets alive now; those whose half second is over have dropped out.
    size_t Bullets() const { return engine::Object::FindObjectsOfType<Bullet>().size(); }
    // Steps once and counts the bullets fired so far.
    void StepCounting() {
        w.Step();
        // Ids stay in the set after their bullets are gone. A bullet lives for about 25 steps, so
        // looking after every step misses none that lives out its time.
        for (Bullet* b : engine::Object::FindObjectsOfType<Bullet>()) {
            seen.insert(b->instanceId());
        }
    }

    std::set<uint64_t> seen;

    PlayerWorld w;
    Gun* gun = nullptr;
    engine::ParticleSystem* flash = nullptr;
    engine::AudioSource* audio = nullptr;
};

TEST(GunTest, FiresFromTheBackTowardTheMuzzleWhileOn) {
    GunWorld g;
    // The clip comes from the level's sound list, which PrepareLevel filled before the rifle was
    // built.
    EXPECT_EQ(g.audio->clip(), g.w.shotClip.get());
    EXPECT_FALSE(g.audio->loop());
    g.w.Step(3);
    EXPECT_EQ(g.Bullets(), 0u);
    // Switching on takes effect at once, before any step; the shot itself follows in the next
    // step.
    g.gun->SetActiveWait(true);
    EXPECT_TRUE(g.gun->IsActive());
    g.w.Step();
    ASSERT_EQ(g.Bullets(), 1u);
    EXPECT_TRUE(g.flash->isPlaying());
    EXPECT_TRUE(g.audio->isPlaying());
    Bullet* bullet = engine::Object::FindObjectOfType<Bullet>();
    const Vector3 v = bullet->GetComponent<engine::Rigidbody>()->velocity();
    EXPECT_NEAR(v.z, 20.0f, 1e-3f);
    EXPECT_NEAR(v.x, 0.0f, 1e-3f);
    // One shot every 0.1 s; each bullet lives half a second.
    g.w.Step(49);
    // Fifty steps since switching on are one second and about ten shots, of which the older half
    // has expired.
    EXPECT_EQ(g.Bullets(), 5u);
}

TEST(GunTest, SwitchingOffWaitsSevenHundredMillisecondsFromTheFirstRequest) {
    GunWorld g;
    g.gun->SetActiveWait(true);
    g.w.Step();
    int offAt = -1;
    size_t firedWhenOff = 0;
    for (int step = 0; step < 100; ++step) {
        // Repeating the request at every step shows that the wait is not restarted: if it were,
        // the gun would stay active through all 100 steps.
        g.gun->SetActiveWait(false);
        g.StepCounting();
        if (offAt < 0 && !g.gun->IsActive()) {
            offAt = step;
            firedWhenOff = g.seen.size();
        }
    }
    // 700 ms is 35 steps of 20 ms; it fired on until then and never after.
    EXPECT_GE(offAt, 34);
    EXPECT_LE(offAt, 36);
    // One shot per 0.1 s over 0.7 s makes seven.
    EXPECT_GE(firedWhenOff, 7u);
    // Leaves room for one shot that was already due when the gun went off.
    EXPECT_LE(g.seen.size(), firedWhenOff + 1);
}

// The 100 steps cover two seconds. With 0.1 s rounded up to at most 0.12 s between shots, at least
// 16 fit in, which is the bound checked at the end.
TEST(GunTest, AlternatingRequestsKeepItFiring) {
    GunWorld g;
    // On at even steps, off at odd ones.
    std::vector<bool> active;
    for (int step = 0; step < 100; ++step) {
        g.gun->SetActiveWait(step % 2 == 0);
        g.StepCounting();
        active.push_back(g.gun->IsActive());
    }
    // A completed hold-off switches it off only until the next request to switch on.
    int off = 0;
    for (size_t i = 0; i + 2 < active.size(); ++i) {
        if (!active[i]) {
            ++off;
            // The next request to switch on is at an even step: from 37 that is 38, from 36 it is
            // 38 as well. The loop stops two short of the end to keep this index in range.
            const size_t nextOn = i % 2 == 0 ? i + 2 : i + 1;
            EXPECT_TRUE(active[nextOn]) << i;
        }
    }
    // Makes sure the gun did go off at some point, since otherwise the loop above would have
    // checked nothing.
    EXPECT_GT(off, 0);
    // A shot every 0.1 s rounded up to the next step, never interrupted, for two seconds.
    EXPECT_GE(g.seen.size(), 16u);
}

// With 0.3 s between shots the game ends in the middle of a wait. The 50 steps after it last
// longer than a bullet's life, so the first bullet is gone and one fired in the last half second
// would still be counted.
TEST(GunTest, AfterTheDeathTheCurrentCycleEndsAndNothingMoreFires) {
    GunWorld g(0.3f);
    g.gun->SetActiveWait(true);
    g.w.Step();
    ASSERT_EQ(g.Bullets(), 1u);
    g.w.level->GameOver(g.gun->transform());
    for (int step = 0; step < 50; ++step) {
        // Keeps asking for fire, so that the silence comes from the end of the game and not from a
        // gun left off.
        g.gun->SetActiveWait(true);
        g.w.Step();
    }
    EXPECT_EQ(g.Bullets(), 0u);
}

// A bullet flying into an obstacle of each kind.
TEST(BulletTest, WallsAndSolidsOnLayerSevenStopIt) {
    struct Row {
        const char* tag;
        int layer;
        bool trigger;
        bool stops;
    };
    // The "Wall" tag stops a bullet whether solid or trigger, while layer 7 does so for solid
    // colliders alone.
    const Row rows[] = {
        {"Wall", 0, false, true},     {"Wall", 0, true, true},       {"Untagged", 7, false, true},
        {"Untagged", 7, true, false}, {"Untagged", 0, false, false}, {"Flor", 3, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << row.tag << " on " << row.layer << (row.trigger ? " trigger" : " solid"));
        GunWorld g;
        engine::GameObject* obstacle =
            engine::GameObject::CreateIn(g.w.rt().activeScene(), "Obstacle");
        obstacle->SetTag(row.tag);
        obstacle->SetLayer(row.layer);
        // One unit deep and centred at 3, the obstacle fills z from 2.5 to 3.5.
        obstacle->transform()->SetPosition({0.0f, 1.0f, 3.0f});
        auto* box = obstacle->AddComponent<engine::BoxCollider>();
        box->SetSize({2.0f, 2.0f, 1.0f});
        box->SetTrigger(row.trigger);
        g.gun->SetActiveWait(true);
        g.w.Step();
        g.gun->SetActiveWait(false);
        // A Ref tests false once its object has been destroyed, which a plain pointer would not
        // show. It is taken while the first bullet is the only one, as the gun goes on firing
        // during its hold-off.
        engine::Ref<Bullet> bullet = engine::Object::FindObjectOfType<Bullet>();
        ASSERT_TRUE(bullet);
        // 20 m/s: through the obstacle within 0.2 s, long before its life ends.
        g.w.Step(12);
        EXPECT_EQ(!bullet, row.stops);
        if (bullet) {
            // Beyond the far face, so the bullet really went through and is not just stuck inside.
            // Twelve steps at 20 m/s cover 4.8 m.
            EXPECT_GT(bullet->transform()->position().z, 3.5f);
        }
    }
}

TEST(BaseballBatTest, ShowsItsObjectAndCannotTell) {
    PlayerWorld w;
    BaseballBat* bat = nullptr;
    w.Open([&](engine::Scene& scene) {
        bat = engine::GameObject::CreateIn(scene, "Bat")->AddComponent<BaseballBat>();
    });
    bat->SetActiveWait(false);
    // Unlike the gun, the bat obeys at once, without a step in between.
    EXPECT_FALSE(bat->gameObject()->activeSelf());
    bat->SetActiveWait(true);
    EXPECT_TRUE(bat->gameObject()->activeSelf());
    // Emptied first, so that the error found below can come from this call alone.
    w.world.log.Clear();
    hs_test::CallByName(bat, "IsActive");
    EXPECT_TRUE(w.world.log.HasFragment(engine::LogLevel::Error, "Non Activable"));
}

// An entity that a projectile may hit.
class Target : public EntityBehaviour {
public:
    ~Target() override = default;
};

// A projectile flying along +z toward a target entity, with an occluding wall on a layer the
// projectile does not collide with.
struct ProjectileWorld {
    static constexpr int kProjectileLayer = 8;
    static constexpr int kWallLayer = 9;

    ProjectileWorld() {
        w.Open([&](engine::Scene& scene) {
            // Lets the projectile fly through the wall, so that a blocked shot has to be
            // recognised by the occlusion mask and not by a contact.
            engine::Physics::IgnoreLayerCollision(kProjectileLayer, kWallLayer);
            engine::GameObject* go = engine::GameObject::CreateIn(scene, "Projectile");
            go->SetLayer(kProjectileLayer);
            go->AddComponent<engine::SphereCollider>()->SetRadius(0.1f);
            go->GetComponent<engine::SphereCollider>()->SetTrigger(true);
            auto* body = go->AddComponent<engine::Rigidbody>();
            body->SetKinematic(true);
            projectile = go->AddComponent<New_Logic::Weapon::Projectile>();
            SetField(projectile, "_occlusionLayers", 1 << kWallLayer);
            // Waits switched off, like a projectile in a pool, until Fire activates it.
            go->SetActive(false);

            engine::GameObject* t = engine::GameObject::CreateIn(scene, "Target");
            // With a depth of 0.5 the front face is at z = 3.75.
            t->transform()->SetPosition({0.0f, 1.0f, 4.0f});
            t->AddComponent<engine::BoxCollider>()->SetSize({1.0f, 2.0f, 0.5f});
            stats = t->AddComponent<EntityStats>();
            SetField(stats, "_maxHealth", 5.0f);
            target = t->AddComponent<Target>();
            wall = engine::GameObject::CreateIn(scene, "Wall");
            wall->SetLayer(kWallLayer);
            // Fills z from 0.9 to 1.1: a shot from 0 has the wall in its way, one from 2 or 2.5
            // starts past it.
            wall->transform()->SetPosition({0.0f, 1.0f, 1.0f});
            wall->AddComponent<engine::BoxCollider>()->SetSize({4.0f, 4.0f, 0.2f});

            engine::GameObject* shooter = engine::GameObject::CreateIn(scene, "Shooter entity");
            shooter->AddComponent<EntityStats>();
            owner = shooter->AddComponent<Target>();
            // Serves just as the owner that the attack record should name, so it can stay
            // inactive.
            shooter->SetActive(false);
        });
    }
    // Spawns the projectile at `from`, aimed along +z, and lets it fly.
    void Fire(Vector3 from, int steps = 40) {
        engine::GameObject* go = projectile->gameObject();
        // The position has to be set before SetDirection, because the line tested against the wall
        // starts where the projectile was aimed.
        go->transform()->SetPosition(from);
        go->SetActive(true);
        projectile->SetDirection({0.0f, 0.0f, 1.0f});
        projectile->SetOwner(owner);
        // Ends early when the projectile switches itself off; one that hits nothing flies on for
        // all the steps.
        for (int i = 0; i < steps && go->activeSelf(); ++i) {
            w.Step();
        }
    }

    PlayerWorld w;
    New_Logic::Weapon::Projectile* projectile = nullptr;
    EntityStats* stats = nullptr;
    Target* target = nullptr;
    Target* owner = nullptr;
    engine::GameObject* wall = nullptr;
};

TEST(ProjectileTest, HitsTheEntityItEntersOnceForOne) {
    ProjectileWorld p;
    p.Fire({0.0f, 1.0f, 2.0f});
    EXPECT_FALSE(p.projectile->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(p.stats->CurrentHealth(), 4.0f);
    EXPECT_EQ(p.stats->LastAttack().Attacker.get(), p.owner);
    EXPECT_FLOAT_EQ(p.stats->LastAttack().Damage, 1.0f);
}

TEST(ProjectileTest, AShotThroughAWallHurtsNobody) {
    ProjectileWorld p;
    // It flies through the wall (their layers do not meet) and enters the target, but the line
    // from where it was aimed crosses the wall.
    p.Fire({0.0f, 1.0f, 0.0f});
    EXPECT_FALSE(p.projectile->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(p.stats->CurrentHealth(), 5.0f);
    // Between 3 and 4 means that it stopped at the target and not at the wall near 1, so the
    // missing damage is due to the line check.
    EXPECT_LT(p.projectile->transform()->position().z, 4.0f);
    EXPECT_GT(p.projectile->transform()->position().z, 3.0f);
}

TEST(ProjectileTest, AReusedProjectileMeasuresFromItsNewStart) {
    ProjectileWorld p;
    p.Fire({0.0f, 1.0f, 0.0f});
    // The blocked first shot leaves the health at 5, so the later drop to 4 belongs to the second
    // shot. Measured from the old start at 0, that shot would be blocked too.
    ASSERT_FLOAT_EQ(p.stats->CurrentHealth(), 5.0f);
    // Back from the pool in front of the wall.
    p.Fire({0.0f, 1.0f, 2.5f});
    EXPECT_FLOAT_EQ(p.stats->CurrentHealth(), 4.0f);
}

TEST(ProjectileTest, TriggersWithoutAnEntityOnlyStopIt) {
    ProjectileWorld p;
    engine::GameObject* zone = engine::GameObject::CreateIn(p.w.rt().activeScene(), "Zone");
    zone->transform()->SetPosition({0.0f, 1.0f, 3.0f});
    auto* box = zone->AddComponent<engine::BoxCollider>();
    box->SetSize({2.0f, 2.0f, 0.5f});
    box->SetTrigger(true);
    p.Fire({0.0f, 1.0f, 2.0f});
    EXPECT_FALSE(p.projectile->gameObject()->activeSelf());
    // The zone begins at 2.75, well before the target, so a stop below 3 shows that the zone ended
    // the flight.
    EXPECT_LT(p.projectile->transform()->position().z, 3.0f);
    EXPECT_FLOAT_EQ(p.stats->CurrentHealth(), 5.0f);
}

}  // namespace
