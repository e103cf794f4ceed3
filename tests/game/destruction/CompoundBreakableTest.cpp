/*
 * Breaks compound furniture part by part and checks when the whole counts as destroyed, how a lock
 * shared by the parts spaces the breaks, and how adapters turn weapon contacts into breaks.
 * BuildCompound makes a root with parts and pieces from a CompoundSpec, and CompoundTest.Open puts
 * it in a furniture world and counts full-destruction calls in `full`. AdapterTest adds contact
 * objects wired to those parts. A test that breaks again lets 0.2 seconds pass whenever the next
 * break should be accepted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/destruction/Adapter.h"
#include "game/destruction/MultiplyAdapter.h"
#include "game/destruction/MultiplyBreakable.h"
#include "game/destruction/MyBreakablePart.h"
#include "game/destruction/Swaper.h"
#include "tests/game/destruction/FurnitureScene.h"

using hs_test::FurnitureWorld;
using hs_test::RefTo;
using hs_test::SetField;

namespace {

const engine::Vector3 kFrom{0.0f, 0.5f, -2.0f};

// One entry in `parts` makes one part, so {2, 2} is two parts with two pieces each and {} is a
// compound without parts.
struct CompoundSpec {
    // Fail parts of each part; none has destroy parts.
    std::vector<int> parts{1, 1, 1};
    bool withOutline = false;
    // Lists the first fail piece of part 0 again in part 1.
    bool repeatAcrossParts = false;
};

// Plain pointers into the scene, which owns the objects. pieces[p][i] is piece i of part p; a
// piece repeated in a second part's field is not repeated here.
struct Compound {
    engine::GameObject* root = nullptr;
    MultiplyBreakable* compound = nullptr;
    MyOutline* outline = nullptr;
    std::vector<MyBreakablePart*> parts;
    std::vector<std::vector<engine::Transform*>> pieces;
};

// A compound on the breakables' layer: each part a child with its own fail pieces.
Compound BuildCompound(engine::Scene& scene, hs_test::FurnitureKit& kit, const CompoundSpec& spec) {
    using engine::GameObject;
    Compound c;
    c.root = GameObject::CreateIn(scene, "Wardrobe");
    c.root->SetLayer(6);
    c.root->transform()->SetPosition({0, 0.5f, 0});
    kit.Draw(c.root);
    for (size_t p = 0; p < spec.parts.size(); ++p) {
        GameObject* partObject =
            GameObject::CreateIn(scene, "Part " + std::to_string(p), c.root->transform());
        std::vector<engine::Transform*> pieces;
        engine::Value::Array refs;
        for (int i = 0; i < spec.parts[p]; ++i) {
            GameObject* piece =
                GameObject::CreateIn(scene, "Piece " + std::to_string(p) + "." + std::to_string(i),
                                     partObject->transform());
            // The step of 0.3 equals the piece's scale, so the pieces stand in a row: piece 2 sits
            // at x 0.6.
            piece->transform()->SetLocalPosition({0.3f * static_cast<float>(i), 0.2f, 0});
            piece->transform()->SetLocalScale({0.3f, 0.3f, 0.3f});
            piece->AddComponent<engine::BoxCollider>();
            piece->AddComponent<engine::Rigidbody>()->SetKinematic(true);
            kit.Draw(piece);
            pieces.push_back(piece->transform());
            refs.push_back(RefTo(piece->transform()));
        }
        // Part 0 is complete by the time p is 1, so its first piece can be looked up; the option
        // needs two parts and at least one piece in part 0.
        if (spec.repeatAcrossParts && p == 1) {
            refs.push_back(RefTo(c.pieces[0][0]));
        }
        auto* part = partObject->AddComponent<MyBreakablePart>();
        SetField(part, "_failParts", engine::Value(refs));
        c.parts.push_back(part);
        c.pieces.push_back(pieces);
    }
    if (spec.withOutline) {
        c.outline = c.root->AddComponent<MyOutline>();
    }
    c.compound = c.root->AddComponent<MultiplyBreakable>();
    engine::Value::Array parts;
    for (MyBreakablePart* part : c.parts) {
        parts.push_back(RefTo(part));
    }
    SetField(c.compound, "_breakables", engine::Value(parts));
    return c;
}

// Each test gets a fresh world holding one compound, and `full` rises when that compound runs its
// full-destroy action.
class CompoundTest : public ::testing::Test {
protected:
    Compound Open(const CompoundSpec& spec = {}) {
        Compound c;
        // The world calls this while it opens, so `c` is filled before the destroy action is
        // attached to it.
        w.extra = [&](engine::Scene& scene) { c = BuildCompound(scene, w.kit, spec); };
        w.Open({});
        c.compound->SetFullDestroyAction([this] { ++full; });
        return c;
    }
    // A piece that breaks off is detached from its part, so a missing parent marks it.
    static bool Knocked(const engine::Transform* piece) { return piece->parent() == nullptr; }

    FurnitureWorld w;
    int full = 0;
};

// The count rises within the Break call itself, while `full` is read after the step that follows:
// it is 0 before each of the three breaks and 1 at the end.
TEST_F(CompoundTest, AnnouncesFullDestructionWhenTheLastPartCompletes) {
    Compound c = Open();
    for (size_t i = 0; i < c.parts.size(); ++i) {
        EXPECT_EQ(full, 0) << i;
        c.parts[i]->Break(kFrom);
        EXPECT_TRUE(Knocked(c.pieces[i][0])) << i;
        EXPECT_EQ(c.compound->CountBreakables(), static_cast<int>(i) + 1);
        // Lets the shared lock run out; without the wait the next part's Break would be refused.
        w.StepSeconds(0.2f);
    }
    EXPECT_EQ(full, 1);
}

// A part hit again after its full destruction reports its completion again (it has no destroy
// parts): each part counts once, so a two-part cupboard is not announced gone with one part
// standing, and is announced once when the second goes.
TEST_F(CompoundTest, APartHitAgainAfterItsCompletionCountsOnce) {
    Compound c = Open(CompoundSpec{.parts = {1, 1}});
    for (int hit = 0; hit < 3; ++hit) {
        c.parts[0]->Break(kFrom);
        w.StepSeconds(0.2f);
    }
    EXPECT_EQ(c.compound->CountBreakables(), 1);
    EXPECT_EQ(full, 0);
    c.parts[1]->Break(kFrom);
    w.StepSeconds(0.2f);
    EXPECT_EQ(full, 1);
    c.parts[1]->Break(kFrom);
    w.StepSeconds(0.2f);
    c.parts[0]->Break(kFrom);
    EXPECT_EQ(c.compound->CountBreakables(), 2);
    EXPECT_EQ(full, 1);
}

// One step is 0.02 s, so after nine the lock still has one step to go and refuses both the other
// part and the one that set it. The tenth reaches 0.2 s and frees it. Two pieces per part leave
// part 0 something to lose, which shows its refusal.
TEST_F(CompoundTest, SharedLockLetsOnePartBreakPerWaitTime) {
    Compound c = Open(CompoundSpec{.parts = {2, 2}});
    c.parts[0]->Break(kFrom);
    EXPECT_FALSE(c.compound->CanBreak());
    w.Step(9);  // 0.18 s
    c.parts[1]->Break(kFrom);
    c.parts[0]->Break(kFrom);
    EXPECT_FALSE(Knocked(c.pieces[1][0]));
    EXPECT_FALSE(Knocked(c.pieces[0][1]));
    w.Step();  // 0.2 s
    EXPECT_TRUE(c.compound->CanBreak());
    c.parts[1]->Break(kFrom);
    EXPECT_TRUE(Knocked(c.pieces[1][0]));
}

TEST_F(CompoundTest, RefusedBreakPlaysNothing) {
    Compound c = Open(CompoundSpec{.parts = {1, 1}});
    auto* audio = c.parts[1]->gameObject()->AddComponent<engine::AudioSource>();
    audio->SetPlayOnAwake(false);
    SetField(c.parts[1], "_audio", RefTo(audio));
    c.parts[0]->Break(kFrom);
    c.parts[1]->Break(kFrom);
    EXPECT_FALSE(audio->isPlaying());
    EXPECT_EQ(c.compound->CountBreakables(), 1);
}

// The twenty steps make 0.4 s, twice the lock time, so the second Break is not ignored merely
// because of the first.
TEST_F(CompoundTest, BreakOnTheCompoundItselfDoesNothingAndAnEmptyOneNeverEnds) {
    Compound c = Open(CompoundSpec{.parts = {}});
    c.compound->Break(kFrom);
    w.Step(20);
    c.compound->Break(kFrom);
    EXPECT_EQ(full, 0);
    EXPECT_EQ(c.compound->CountBreakables(), 0);
}

// The piece is listed in parts 0 and 1. The compound finds this without any break, once the world
// is open: it logs the error, keeps the piece for Duplicate() and sets the time scale to 0.
TEST_F(CompoundTest, PieceListedInTwoPartsFreezesTheGame) {
    Compound c = Open(CompoundSpec{.parts = {1, 1}, .repeatAcrossParts = true});
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_EQ(c.compound->Duplicate(), c.pieces[0][0]);
    EXPECT_TRUE(w.world.log.HasFragment(engine::LogLevel::Error, "DUPLICATE"));
    engine::Time::SetTimeScale(1.0f);
}

// The empty compound only provides a running world. The stray part hangs under no compound and is
// listed in none, so its Break leaves the piece attached.
TEST_F(CompoundTest, PartWithoutACompoundNeverBreaks) {
    Open(CompoundSpec{.parts = {}});
    engine::GameObject* stray = engine::GameObject::Create("Stray part");
    // Stays inactive until the piece and the field are in place, so the part does not start with
    // an empty list.
    stray->SetActive(false);
    engine::GameObject* piece = engine::GameObject::Create("Piece");
    piece->transform()->SetParent(stray->transform());
    piece->AddComponent<engine::BoxCollider>();
    piece->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    auto* part = stray->AddComponent<MyBreakablePart>();
    SetField(part, "_failParts", engine::Value(engine::Value::Array{RefTo(piece->transform())}));
    stray->SetActive(true);
    w.Step();
    part->Break(kFrom);
    EXPECT_FALSE(Knocked(piece->transform()));
}

// The outline adds two materials to the one a piece has of its own, hence 3. After the break the
// knocked piece is back to 1 and the piece still attached keeps 3.
TEST_F(CompoundTest, BreakRefreshesTheCompoundsOutline) {
    Compound c = Open(CompoundSpec{.parts = {2}, .withOutline = true});
    auto* pieceRenderer = c.pieces[0][0]->GetComponent<engine::MeshRenderer>();
    const size_t outlined = pieceRenderer->sharedMaterials().size();
    ASSERT_EQ(outlined, 3u);
    c.parts[0]->Break(kFrom);
    w.StepSeconds(0.2f);
    EXPECT_EQ(pieceRenderer->sharedMaterials().size(), 1u);
    EXPECT_EQ(c.pieces[0][1]->GetComponent<engine::MeshRenderer>()->sharedMaterials().size(), 3u);
}

class AdapterTest : public CompoundTest {
protected:
    // Returns the adapter on an inactive object: the caller sets its fields, then activates it and
    // steps once before using it.
    template <class T>
    T* AddAdapter(const char* name, bool withCollider = true) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->SetActive(false);
        if (withCollider) {
            go->AddComponent<engine::BoxCollider>();
        }
        T* adapter = go->AddComponent<T>();
        return adapter;
    }
};

// One weapon contact tries the parts in list order. Part 0 breaks and takes the lock, so part 1 is
// refused. As part 0 had a single piece it is now complete, which turns the collider into a
// trigger and removes the adapter with the frame.
TEST_F(AdapterTest, MultiplyAdapterBreaksInOrderUnderTheLockAndLeavesWithTheFirstDone) {
    Compound c = Open(CompoundSpec{.parts = {1, 1}});
    auto* adapter = AddAdapter<MultiplyAdapter>("Doors");
    SetField(adapter, "_breakableAnimations",
             engine::Value(engine::Value::Array{RefTo(c.parts[0]), RefTo(c.parts[1])}));
    adapter->gameObject()->SetActive(true);
    w.Step();
    // Tests false once the object is destroyed, which a plain pointer could not tell.
    const engine::Ref<engine::GameObject> handle(adapter->gameObject());
    auto* collider = adapter->GetComponent<engine::BoxCollider>();

    // Not a weapon: nothing.
    adapter->OnTriggerEnter(*w.Weapon("Untagged"));
    EXPECT_FALSE(Knocked(c.pieces[0][0]));
    adapter->OnTriggerEnter(*w.Weapon());
    EXPECT_TRUE(Knocked(c.pieces[0][0]));
    EXPECT_FALSE(Knocked(c.pieces[1][0]));  // the lock refused B in the same contact
    EXPECT_TRUE(collider->isTrigger());
    // A completed; the adapter's object goes at the end of the frame.
    w.Step();
    EXPECT_FALSE(handle);
}

// Off makes the collider a trigger and ignores contacts; On makes it solid and lets them count.
// The part has two pieces, so one break does not finish it and remove the adapter.
TEST_F(AdapterTest, MultiplyAdapterOffIgnoresContactsAndOnMakesItSolid) {
    Compound c = Open(CompoundSpec{.parts = {2}});
    auto* adapter = AddAdapter<MultiplyAdapter>("Doors");
    SetField(adapter, "_breakableAnimations",
             engine::Value(engine::Value::Array{RefTo(c.parts[0])}));
    adapter->gameObject()->SetActive(true);
    w.Step();
    auto* collider = adapter->GetComponent<engine::BoxCollider>();
    adapter->Off();
    EXPECT_FALSE(adapter->IsAvailable());
    EXPECT_TRUE(collider->isTrigger());
    adapter->OnTriggerEnter(*w.Weapon());
    EXPECT_FALSE(Knocked(c.pieces[0][0]));
    adapter->On();
    EXPECT_FALSE(collider->isTrigger());
    adapter->OnTriggerEnter(*w.Weapon());
    EXPECT_TRUE(Knocked(c.pieces[0][0]));
}

// The first accepted contact knocks piece 0 off and shows the kicked model, with one piece still
// to go. After the 0.2 s wait the second takes the last piece, and only then does the adapter go.
TEST_F(AdapterTest, AdapterSwapsOnEveryContactAndDeletesItselfWhenItsPartIsDone) {
    Compound c = Open(CompoundSpec{.parts = {2}});
    engine::GameObject* before = engine::GameObject::Create("Intact");
    engine::GameObject* after = engine::GameObject::Create("Kicked");
    engine::GameObject* swapHolder = engine::GameObject::Create("Swaper");
    swapHolder->SetActive(false);
    auto* swaper = swapHolder->AddComponent<Swaper>();
    SetField(swaper, "_start", RefTo(before));
    SetField(swaper, "_afterKick", RefTo(after));
    swapHolder->SetActive(true);

    auto* adapter = AddAdapter<Adapter>("Door");
    SetField(adapter, "_breakableAnimation", RefTo(c.parts[0]));
    SetField(adapter, "_swaper", RefTo(swaper));
    adapter->gameObject()->SetActive(true);
    w.Step();
    const engine::Ref<engine::GameObject> handle(adapter->gameObject());
    auto* collider = adapter->GetComponent<engine::BoxCollider>();

    adapter->Off();
    EXPECT_TRUE(collider->isTrigger());
    adapter->OnTriggerEnter(*w.Weapon());
    EXPECT_FALSE(Knocked(c.pieces[0][0]));
    EXPECT_FALSE(swaper->IsSwap());
    adapter->On();
    EXPECT_FALSE(collider->isTrigger());
    adapter->OnTriggerEnter(*w.Weapon());
    EXPECT_TRUE(Knocked(c.pieces[0][0]));
    EXPECT_TRUE(after->activeSelf());
    EXPECT_FALSE(before->activeSelf());
    w.StepSeconds(0.2f);
    EXPECT_TRUE(handle);
    adapter->OnTriggerEnter(*w.Weapon());
    w.Step();
    EXPECT_FALSE(handle);
}

// With `_isEmpty` set, Off leaves the adapter available and does not note the missing collider,
// unlike the adapter in the next test.
TEST_F(AdapterTest, EmptyAdapterIgnoresContactsAndRoomSwitching) {
    Compound c = Open(CompoundSpec{.parts = {1}});
    auto* adapter = AddAdapter<Adapter>("Empty", false);
    SetField(adapter, "_breakableAnimation", RefTo(c.parts[0]));
    SetField(adapter, "_isEmpty", true);
    adapter->gameObject()->SetActive(true);
    w.Step();
    const engine::Ref<engine::GameObject> handle(adapter->gameObject());
    adapter->Off();
    EXPECT_TRUE(adapter->IsAvailable());
    EXPECT_FALSE(adapter->NullCollider());
    adapter->OnTriggerEnter(*w.Weapon());
    EXPECT_FALSE(Knocked(c.pieces[0][0]));
    // Its part's completion does not remove it either.
    c.parts[0]->Break(kFrom);
    w.Step();
    EXPECT_TRUE(handle);
}

// Off still switches the adapter to unavailable when there is no collider; NullCollider records
// that none was found.
TEST_F(AdapterTest, AdapterWithoutAColliderNotesItWhenSwitched) {
    Compound c = Open(CompoundSpec{.parts = {1}});
    auto* adapter = AddAdapter<Adapter>("Bare", false);
    SetField(adapter, "_breakableAnimation", RefTo(c.parts[0]));
    adapter->gameObject()->SetActive(true);
    w.Step();
    adapter->Off();
    EXPECT_TRUE(adapter->NullCollider());
    EXPECT_FALSE(adapter->IsAvailable());
}

// Start hides both models and moves them from (1, 2, 3) to the holder's origin. The first Swap
// shows the kicked model; after that the swaper leaves the models as it finds them.
TEST(SwaperTest, HidesBothModelsAtStartAndSwapsOnce) {
    engine::Runtime rt;
    engine::GameObject* holder = engine::GameObject::Create("Chest");
    engine::GameObject* before = engine::GameObject::Create("Intact");
    engine::GameObject* after = engine::GameObject::Create("Kicked");
    for (engine::GameObject* model : {before, after}) {
        model->transform()->SetParent(holder->transform());
        model->transform()->SetLocalPosition({1, 2, 3});
    }
    holder->SetActive(false);
    auto* swaper = holder->AddComponent<Swaper>();
    SetField(swaper, "_start", RefTo(before));
    SetField(swaper, "_afterKick", RefTo(after));
    holder->SetActive(true);
    rt.Step(0.02f);
    EXPECT_FALSE(before->activeSelf());
    EXPECT_FALSE(after->activeSelf());
    EXPECT_EQ(before->transform()->localPosition(), engine::Vector3::zero);
    EXPECT_EQ(after->transform()->localPosition(), engine::Vector3::zero);
    swaper->Swap();
    EXPECT_TRUE(after->activeSelf());
    EXPECT_FALSE(before->activeSelf());
    // A later swap changes nothing, even after the models were switched by hand.
    after->SetActive(false);
    before->SetActive(true);
    swaper->Swap();
    EXPECT_FALSE(after->activeSelf());
    EXPECT_TRUE(before->activeSelf());
}

}  // namespace
