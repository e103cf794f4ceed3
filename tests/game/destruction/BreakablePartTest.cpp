/*
 * Tests two things that react to a breakable object they are linked to: a part that explodes once
 * enough damage has been dealt, and a decoration that changes when its parent dies. Both fixtures
 * build their objects in the level's extra content and fill the components' fields by name, as
 * scene data would. Hits go to the main or parent object, never to the part or decoration itself,
 * so each test also covers the link between them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/tween/TweenSystem.h"
#include "game/destruction/BreakableDecoration.h"
#include "game/destruction/BreakablePart.h"
#include "tests/game/destruction/BreakableScene.h"

using hs_test::BreakableSpec;
using hs_test::LevelWorld;
using hs_test::RefTo;
using hs_test::SetField;

namespace {

constexpr float kStep = 0.02f;

// An attacker standing at -z of the furniture.
class Attacker : public EntityBehaviour {
    HS_OBJECT(Attacker, EntityBehaviour)
};
HS_DEFINE(Attacker, "Test.Part.Attacker") {}

// The defaults describe a part that explodes on the first hit of 1.
struct PartSpec {
    int budget = 1;
    int pieces = 3;
    bool withMain = true;
};

class BreakablePartTest : public ::testing::Test {
protected:
    BreakablePartTest()
        : mesh(engine::PrimitiveMesh::Box()),
          paint(std::make_unique<engine::Material>()),
          broken(std::make_unique<engine::Material>()) {
        // Added before a level opens, so tweens can run from the first frame.
        world.rt.GetOrAdd<engine::TweenSystem>();
    }

    void Open(const PartSpec& spec) {
        world.extraContent = [&](int, engine::Scene& scene) {
            using engine::GameObject;
            GameObject* floor = GameObject::CreateIn(scene, "Floor");
            // The box is 1 high and centred at -0.5, which puts its top at y = 0, below the
            // pieces.
            floor->transform()->SetPosition({0, -0.5f, 0});
            floor->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});
            // With 100 health the main object survives the few points of damage dealt here, so
            // what happens to the part comes from its own budget and not from the main object's
            // death.
            main = hs_test::AddBreakable(
                scene, BreakableSpec{.name = "Table", .health = 100, .position = {0, 0.5f, 0}});
            GameObject* partObject = GameObject::CreateIn(scene, "Legs", main->transform());
            engine::Value::Array refs;
            for (int i = 0; i < spec.pieces; ++i) {
                GameObject* piece = GameObject::CreateIn(scene, "Leg " + std::to_string(i),
                                                         partObject->transform());
                // A layer other than 0, so the change to 0 on exploding can be seen.
                piece->SetLayer(6);
                // Pieces stand 0.4 apart along x: three of them sit at -0.6, -0.2 and 0.2, all at
                // the same z, so the blast pushes them the same way along z.
                piece->transform()->SetLocalPosition({-0.6f + 0.4f * static_cast<float>(i), 0, 0});
                piece->transform()->SetLocalScale({0.2f, 0.2f, 0.2f});
                piece->AddComponent<engine::BoxCollider>();
                auto* body = piece->AddComponent<engine::Rigidbody>();
                // Holds the piece in place until the explosion; Loose reads this flag.
                body->SetKinematic(true);
                // The last piece is drawn without a renderer of its own.
                if (i + 1 < spec.pieces || spec.pieces == 1) {
                    // With three pieces, 0 and 1 get a renderer and 2 does not, so the material
                    // change has to cope with a piece that has none. A single piece keeps its
                    // renderer.
                    piece->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh.get());
                    piece->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(paint.get());
                }
                // The same body goes into two lists: one for the tests to inspect, one for the
                // component's own field.
                pieces.push_back(body);
                refs.push_back(RefTo(body));
            }
            part = partObject->AddComponent<BreakablePart>();
            // These names must match the component's fields. Without a main object the field holds
            // a null reference, though the table itself is still in the scene.
            SetField(part, "_mainObject", RefTo(spec.withMain ? main : nullptr));
            SetField(part, "_damageToBreak", spec.budget);
            SetField(part, "_partsToExplode", engine::Value(refs));
            SetField(part, "_materialAfterExplode", RefTo(broken.get()));
            part->OnDestroyed.AddListener([this] { ++exploded; });

            GameObject* hitter = GameObject::CreateIn(scene, "Hitter");
            // Three units in front on -z, so pieces blown away from the hitter gain speed towards
            // +z.
            hitter->transform()->SetPosition({0, 0.5f, -3});
            hitter->AddComponent<EntityStats>();
            attacker = hitter->AddComponent<Attacker>();
        };
        world.Open(1);
    }

    // Damages the main object; the part learns of it through its `_mainObject` link.
    void Hit(float damage) { main->Stats()->TakeDamage(AttackInfo(attacker, damage)); }
    void Step(int frames) { world.rt.StepFrames(frames, kStep); }
    static bool Loose(const engine::Rigidbody* body) { return !body->isKinematic(); }

    LevelWorld world;
    std::unique_ptr<engine::Mesh> mesh;
    std::unique_ptr<engine::Material> paint, broken;
    BreakableObject* main = nullptr;
    BreakablePart* part = nullptr;
    Attacker* attacker = nullptr;
    std::vector<engine::Rigidbody*> pieces;
    int exploded = 0;
};

struct BudgetCase {
    const char* what;
    int budget;
    std::vector<float> hits;
    int explodesOnHit;  // 1-based; 0: never
};

void PrintTo(const BudgetCase& c, std::ostream* os) {
    *os << c.what;
}

class PartBudgetTest : public BreakablePartTest,
                       public ::testing::WithParamInterface<BudgetCase> {};

TEST_P(PartBudgetTest, BudgetCountsTheTruncatedDamageOfEachHit) {
    const BudgetCase& c = GetParam();
    Open(PartSpec{.budget = c.budget});
    for (size_t i = 0; i < c.hits.size(); ++i) {
        Hit(c.hits[i]);
        // Once reached, the explosion stays reached: with explodesOnHit 3, hits 3 and 4 both
        // expect a destroyed part, but still a single announcement.
        const bool done = c.explodesOnHit != 0 && static_cast<int>(i) + 1 >= c.explodesOnHit;
        EXPECT_EQ(part->IsDestroyed(), done) << "hit " << i + 1;
        EXPECT_EQ(exploded, done ? 1 : 0) << "hit " << i + 1;
        // The attack is kept with its full damage, 2.9 and not 2, and also for hits too small to
        // use up any budget.
        EXPECT_EQ(part->LastAttack().Damage, c.hits[i]);
    }
}

// In the second row 2.9 takes 2 of the 3 points, 0.5 and 0.9 take none, and the 1 on the fourth
// hit takes the last. Fractions are dropped per hit and not saved up: the sum would have passed 3
// on the second hit.
INSTANTIATE_TEST_SUITE_P(Budgets, PartBudgetTest,
                         ::testing::Values(BudgetCase{"three single hits", 3, {1, 1, 1, 1}, 3},
                                           BudgetCase{"2.9 uses two", 3, {2.9f, 0.5f, 0.9f, 1}, 4},
                                           BudgetCase{
                                               "small hits never count", 1, {0.5f, 0.99f}, 0},
                                           BudgetCase{"one big hit", 2, {5}, 1}));

TEST_F(BreakablePartTest, ExplodedPiecesFlyAwayFromTheAttackerUnderTheMainObject) {
    Open(PartSpec{});
    Hit(1);
    for (engine::Rigidbody* body : pieces) {
        EXPECT_TRUE(Loose(body));
        EXPECT_EQ(body->gameObject()->layer(), 0);
        // The pieces move from the part to the main object. The part's own object is switched off
        // later and would hide them if they stayed under it.
        EXPECT_EQ(body->transform()->parent(), main->transform());
    }
    EXPECT_EQ(pieces[0]->GetComponent<engine::MeshRenderer>()->sharedMaterial(), broken.get());
    // Gives physics a chance to turn the blast into velocity before it is read.
    Step(2);
    for (engine::Rigidbody* body : pieces) {
        EXPECT_GT(body->velocity().z, 0.0f) << body->gameObject()->name();
    }
}

TEST_F(BreakablePartTest, MostPiecesShrinkAwayAfterTheDelayAndThePartHides) {
    Open(PartSpec{.pieces = 3});
    std::vector<engine::Ref<engine::GameObject>> handles;
    // Two of the pieces get deleted, so their state is followed through handles that turn false,
    // not through the raw body pointers.
    for (engine::Rigidbody* body : pieces) {
        handles.emplace_back(body->gameObject());
    }
    Hit(1);
    Step(95);  // 1.9 s
    EXPECT_TRUE(part->gameObject()->activeSelf());
    // Now at 2.1 s, so the part hides at some point between 1.9 and 2.1 s.
    Step(10);
    EXPECT_FALSE(part->gameObject()->activeSelf());
    // 70 % of 3 is 2.1: two shrink over a second and go.
    Step(40);
    EXPECT_LT(pieces[0]->transform()->localScale().x, 0.2f);
    // The check above fell at 2.9 s, in the middle of the shrink; this brings it to 3.3 s, past
    // its end.
    Step(20);
    EXPECT_FALSE(handles[0]);
    EXPECT_FALSE(handles[1]);
    ASSERT_TRUE(handles[2]);
    // The last piece is still visible although the part's object is off, because it now hangs
    // under the main object.
    EXPECT_TRUE(handles[2]->activeInHierarchy());
}

TEST_F(BreakablePartTest, PartWithoutPiecesAnnouncesAndStays) {
    Open(PartSpec{.pieces = 0});
    Hit(1);
    EXPECT_EQ(exploded, 1);
    // Four seconds, well past the 2 s or so after which a part with pieces hides itself.
    Step(200);
    EXPECT_TRUE(part->gameObject()->activeSelf());
}

TEST_F(BreakablePartTest, HitWithoutAnAttackerBlastsFromThePartsCentre) {
    Open(PartSpec{.pieces = 1});
    // Without an attacker there is no position to push away from, so the blast needs another
    // origin and must still free the piece without an error.
    main->Stats()->TakeDamage(AttackInfo(nullptr, 1));
    EXPECT_EQ(exploded, 1);
    EXPECT_TRUE(Loose(pieces[0]));
    EXPECT_EQ(world.log.Count(engine::LogLevel::Error), 0);
}

TEST_F(BreakablePartTest, PartWithoutAMainObjectNeverReacts) {
    Open(PartSpec{.withMain = false});
    // Far above the budget of 1, so a part that was linked would have exploded.
    Hit(5);
    EXPECT_FALSE(part->IsDestroyed());
    EXPECT_FALSE(Loose(pieces[0]));
    EXPECT_EQ(world.log.Count(engine::LogLevel::Error), 0);
}

class BreakableDecorationTest : public ::testing::Test {
protected:
    BreakableDecorationTest() : broken(std::make_unique<engine::Material>()) {}

    void Open(bool withStandard) {
        // The world keeps this function after Open has returned, so the flag is captured by value;
        // the members are reached through `this`.
        world.extraContent = [&, withStandard](int, engine::Scene& scene) {
            using engine::GameObject;
            parent = hs_test::AddBreakable(
                scene, BreakableSpec{.name = "Shelf", .position = {2, 0.5f, 0}});
            GameObject* holder = GameObject::CreateIn(scene, "Vases");
            intact = GameObject::CreateIn(scene, "Vases intact", holder->transform());
            cut = GameObject::CreateIn(scene, "Vases cut", holder->transform());
            cut->SetActive(false);
            engine::Value::Array refs;
            for (int i = 0; i < 2; ++i) {
                GameObject* piece = GameObject::CreateIn(scene, "Vase", cut->transform());
                piece->SetLayer(6);
                renderers.push_back(piece->AddComponent<engine::MeshRenderer>());
                refs.push_back(RefTo(renderers.back()));
            }
            // An empty entry at the end of the list, which the decoration has to skip when it
            // changes the pieces.
            refs.push_back(engine::Value::MakeRef(nullptr));
            auto* decoration = holder->AddComponent<BreakableDecoration>();
            SetField(decoration, "_parentObject", RefTo(parent));
            SetField(decoration, "_materialAfterExplode", RefTo(broken.get()));
            SetField(decoration, "_partsToExplode", engine::Value(refs));
            // The intact model is in the scene either way; without the flag the decoration simply
            // has no reference to it, and the test can check that it was left alone.
            SetField(decoration, "_standartModel", RefTo(withStandard ? intact : nullptr));
            SetField(decoration, "_cuttedModel", RefTo(cut));
        };
        world.Open(1);
    }

    LevelWorld world;
    std::unique_ptr<engine::Material> broken;
    BreakableObject* parent = nullptr;
    engine::GameObject* intact = nullptr;
    engine::GameObject* cut = nullptr;
    std::vector<engine::MeshRenderer*> renderers;
};

TEST_F(BreakableDecorationTest, ParentsDeathSwapsTheModelAndRematerialsThePieces) {
    Open(true);
    // Half a point leaves the parent alive; the full point after it kills.
    hs_test::Hit(parent, 0.5f);
    EXPECT_TRUE(intact->activeSelf());  // a hit alone changes nothing
    hs_test::Hit(parent, 1);
    EXPECT_FALSE(intact->activeSelf());
    EXPECT_TRUE(cut->activeSelf());
    for (engine::MeshRenderer* r : renderers) {
        EXPECT_EQ(r->sharedMaterial(), broken.get());
        EXPECT_EQ(r->gameObject()->layer(), 0);
    }
    EXPECT_EQ(world.log.Count(engine::LogLevel::Error), 0);
}

TEST_F(BreakableDecorationTest, WithoutAnIntactModelOnlyThePiecesChange) {
    // The cut model stays inactive here, yet its pieces still get the new material and layer, so
    // that change does not depend on the swap.
    Open(false);
    hs_test::Hit(parent, 1);
    EXPECT_TRUE(intact->activeSelf());
    EXPECT_FALSE(cut->activeSelf());
    EXPECT_EQ(renderers[0]->sharedMaterial(), broken.get());
    EXPECT_EQ(renderers[1]->gameObject()->layer(), 0);
}

}  // namespace
