/*
 * Checks furniture that breaks on contact with a weapon: which pieces come off, when the outline
 * leaves them, and how the room is told. Each test opens a FurnitureWorld with one item described
 * by a FurnitureSpec. One test moves a real trigger collider into the item through physics steps,
 * while the others call OnTriggerEnter directly to isolate the response to a contact. A piece
 * counts as knocked off once it has no parent, and layer 0 in place of 6 marks an item that has
 * been hit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "tests/game/destruction/FurnitureScene.h"

using hs_test::Furniture;
using hs_test::FurnitureSpec;
using hs_test::FurnitureWorld;

namespace {

// How many of the outline's two materials the renderer carries.
int OutlineMaterials(const engine::Renderer& r, const MyOutline& outline) {
    int n = 0;
    for (const auto& m : r.sharedMaterials()) {
        // Matched by pointer, so the renderer's own materials are not counted: 2 means fully
        // outlined and 0 means the outline is gone.
        if (m.get() == outline.MaskMaterial() || m.get() == outline.FillMaterial()) {
            ++n;
        }
    }
    return n;
}

// Fail pieces come off in batches of tempBreak per contact; destroy pieces stay attached until the
// hit that finishes the item.
FurnitureSpec Parts(int fail, int destroy = 0, int tempBreak = 1) {
    FurnitureSpec s;
    s.failParts = fail;
    s.destroyParts = destroy;
    s.tempBreak = tempBreak;
    return s;
}

// The bat swings into the sofa: the hit knocks off a batch, the sofa leaves the breakables'
// layer, and about 100 ms later the flying pieces have lost the outline.
TEST(BreakableTest, BatContactBreaksAndPiecesLoseTheOutline) {
    FurnitureWorld w;
    engine::GameObject* bat = nullptr;
    // Set before Open because the callback runs while the scene is built; bat is filled in there
    // and used after Open returns.
    w.extra = [&](engine::Scene& scene) {
        bat = engine::GameObject::CreateIn(scene, "Bat");
        bat->SetTag("Weapon");
        bat->transform()->SetPosition({0.0f, 0.5f, -3.0f});
        // Kinematic and a trigger, so the bat moves only when the test places it and reports
        // contact without pushing the sofa.
        bat->AddComponent<engine::Rigidbody>()->SetKinematic(true);
        auto* box = bat->AddComponent<engine::BoxCollider>();
        box->SetSize({0.1f, 0.1f, 0.9f});
        box->SetTrigger(true);
    };
    // Three pieces with a batch of two: the contact must free pieces 0 and 1 and leave piece 2
    // attached.
    Furniture f = w.Open({Parts(3, 0, 2)})[0];
    const MyOutline& outline = *f.outline;
    for (engine::Transform* part : f.fail) {
        ASSERT_EQ(OutlineMaterials(*part->GetComponent<engine::Renderer>(), outline), 2);
    }
    // The bat's box ends at z = -2.55 here, so these steps also show that the sofa stays whole
    // without a contact.
    w.Step(2);
    ASSERT_EQ(f.root->layer(), 6);

    // The box is 0.9 long, so centred at -0.4 it spans z = -0.85 to 0.05.
    bat->transform()->SetPosition({0.0f, 0.5f, -0.4f});
    w.Step();
    EXPECT_EQ(f.root->layer(), 0);
    EXPECT_EQ(f.fail[0]->parent(), nullptr);
    EXPECT_EQ(f.fail[1]->parent(), nullptr);
    EXPECT_EQ(f.fail[2]->parent(), f.root->transform());

    // A step is 20 ms. Four steps after the contact the outline is still on, and two more reach
    // 120 ms, past the delay of about 100 ms.
    w.Step(4);  // 80 ms
    EXPECT_EQ(OutlineMaterials(*f.fail[0]->GetComponent<engine::Renderer>(), outline), 2);
    w.Step(2);
    EXPECT_EQ(OutlineMaterials(*f.fail[0]->GetComponent<engine::Renderer>(), outline), 0);
    EXPECT_EQ(OutlineMaterials(*f.fail[1]->GetComponent<engine::Renderer>(), outline), 0);
    // Only freed pieces lose the outline; the attached piece and the body keep both materials.
    EXPECT_EQ(OutlineMaterials(*f.fail[2]->GetComponent<engine::Renderer>(), outline), 2);
    EXPECT_EQ(OutlineMaterials(*f.body, outline), 2);
    EXPECT_EQ(w.world.log.Count(engine::LogLevel::Error), 0);
}

TEST(BreakableTest, OnlyWeaponsBreak) {
    FurnitureWorld w;
    Furniture f = w.Open({Parts(2)})[0];
    // The contact is judged by the collider's tag: the same call with the default weapon collider
    // breaks the item.
    f.breakable->OnTriggerEnter(*w.Weapon("Player"));
    EXPECT_EQ(f.root->layer(), 6);
    EXPECT_EQ(f.fail[0]->parent(), f.root->transform());
    f.breakable->OnTriggerEnter(*w.Weapon());
    EXPECT_EQ(f.root->layer(), 0);
    EXPECT_EQ(f.fail[0]->parent(), nullptr);
}

// The room switches the item off while the player is elsewhere: it ignores contacts and no
// longer blocks; switched on again it breaks again.
TEST(BreakableTest, SwitchedOffItIgnoresContactsAndLetsThrough) {
    FurnitureWorld w;
    Furniture f = w.Open({Parts(2)})[0];
    engine::Collider* bat = w.Weapon();
    f.breakable->Off();
    // Off turns the collider into a trigger, which physics does not block on, and On makes it
    // solid again.
    EXPECT_TRUE(f.collider->isTrigger());
    f.breakable->OnTriggerEnter(*bat);
    EXPECT_EQ(f.fail[0]->parent(), f.root->transform());
    EXPECT_EQ(f.root->layer(), 6);
    f.breakable->On();
    EXPECT_FALSE(f.collider->isTrigger());
    f.breakable->OnTriggerEnter(*bat);
    EXPECT_EQ(f.fail[0]->parent(), nullptr);
    // Every contact breaks again.
    f.breakable->OnTriggerEnter(*bat);
    EXPECT_EQ(f.fail[1]->parent(), nullptr);
}

TEST(BreakableTest, FullDestructionTakesTheOutlineOffAndTellsTheRoom) {
    FurnitureWorld w;
    // One fail piece and one destroy piece: the first contact uses up the former, and the second
    // one destroys the item and reports it.
    Furniture f = w.Open({Parts(1, 1)})[0];
    std::vector<IAvailable*> destroyed;
    f.breakable->OnDestroy.Add([&](IAvailable* item) { destroyed.push_back(item); });
    engine::Collider* bat = w.Weapon();
    f.breakable->OnTriggerEnter(*bat);
    EXPECT_TRUE(destroyed.empty());
    // The piece still attached keeps it until the destroying hit.
    EXPECT_EQ(OutlineMaterials(*f.destroy[0]->GetComponent<engine::Renderer>(), *f.outline), 2);
    f.breakable->OnTriggerEnter(*bat);
    ASSERT_EQ(destroyed.size(), 1u);
    EXPECT_EQ(destroyed[0], f.breakable);
    EXPECT_EQ(OutlineMaterials(*f.body, *f.outline), 0);
    // It stays a contact breakable: further hits fling the rest again and report again.
    f.breakable->OnTriggerEnter(*bat);
    EXPECT_EQ(destroyed.size(), 2u);
}

TEST(BreakableTest, WithoutOutlineTheFirstFrameStopsButBreaksStillWork) {
    FurnitureWorld w;
    // With no fail pieces the first contact is already the destroying one.
    FurnitureSpec spec = Parts(0, 1);
    spec.withOutline = false;
    Furniture f = w.Open({spec})[0];
    EXPECT_TRUE(w.world.log.HasFragment(engine::LogLevel::Error, "NUll outline"));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    int destroyed = 0;
    f.breakable->OnDestroy.Add([&](IAvailable*) { ++destroyed; });
    // Cleared so that the final count covers the contact alone and not the expected outline error
    // from opening.
    w.world.log.Clear();
    f.breakable->OnTriggerEnter(*w.Weapon());
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(f.destroy[0]->parent(), nullptr);
    EXPECT_EQ(w.world.log.Count(engine::LogLevel::Error), 0);
}

TEST(BreakableTest, WithoutAnimationContactsDoNothing) {
    FurnitureWorld w;
    Furniture f = w.Open({Parts(1)})[0];
    // Taken away after opening, so only the contact is affected: it has to stop before the layer
    // change as well as before any piece is freed.
    hs_test::SetField(f.breakable, "_animation", engine::Value::MakeRef(nullptr));
    f.breakable->OnTriggerEnter(*w.Weapon());
    EXPECT_EQ(f.root->layer(), 6);
    EXPECT_EQ(f.fail[0]->parent(), f.root->transform());
}

TEST(BreakableTest, ActivateOutlineStartsThePulseByName) {
    FurnitureWorld w;
    Furniture f = w.Open({Parts(1)})[0];
    w.Step();
    EXPECT_EQ(f.outline->outlineWidth, 0.0f);
    const engine::Value on(true);
    // The method is reached by its name, so renaming it would break this call without a compile
    // error. The result of 1 is the number of receivers.
    EXPECT_EQ(f.root->SendMessage("ActivateOutline", &on), 1);
    w.Step(3);
    EXPECT_GT(f.outline->outlineWidth, 0.0f);
}

}  // namespace
