/*
 * Checks how game objects, their components and transforms behave when they are made, looked up,
 * copied, moved and destroyed. The fixture owns a Runtime; tests make objects through static
 * GameObject calls and step a frame where a change is deferred. Ref handles are kept beside raw
 * pointers, so a test can still ask about an object that has gone. Refused operations are checked
 * through a LogCapture created before the call that should be refused.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {
// Holds references to an object, to a transform and to its own kind, a list of references and a
// plain number, so one clone shows how different kinds of field are carried over. Loud derives
// from it to test lookups by base class.
class Linker : public Behaviour {
    HS_OBJECT(Linker, Behaviour)
    Ref<GameObject> inside;
    Ref<Transform> outside;
    Ref<Linker> self;
    std::vector<Ref<GameObject>> many;
    float speed = 1;
};
HS_DEFINE(Linker, "Test.Linker") {
    c.Field("inside", &Linker::inside)
        .Field("outside", &Linker::outside)
        .Field("self", &Linker::self)
        .Field("many", &Linker::many)
        .Field("speed", &Linker::speed);
}

// An interface that is not the first base: its part lies at an offset inside the component.
struct Noisy {
    virtual ~Noisy() = default;
    virtual int Volume() const = 0;
};
class Loud : public Linker, public Noisy {
    int Volume() const override { return 11; }
};
class Quiet : public Behaviour, public Noisy {
    int Volume() const override { return 1; }
};

class ObjectTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so a test runs with its own Runtime, which is
    // gone again before the next one begins.
    Runtime rt;
};
}  // namespace

TEST_F(ObjectTest, HandlesTestFalseOnceDestroyed) {
    GameObject* go = GameObject::Create("a");
    auto* l = go->AddComponent<Linker>();
    Ref<GameObject> goRef(go);
    Ref<Linker> compRef(l);
    Ref<Transform> childRef;
    {
        GameObject* child = GameObject::Create("child");
        child->transform()->SetParent(go->transform());
        childRef = child->transform();
    }
    // After the Step below, go and l point at dead objects, so the later checks go through the
    // handles and not through the raw pointers.
    Object::Destroy(go);
    EXPECT_TRUE(goRef) << "deferred destroy keeps the object until the end of the frame";
    rt.Step(0.02f);
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(compRef);
    EXPECT_FALSE(childRef) << "children go with their parent";
    EXPECT_TRUE(goRef.isMissing());
    EXPECT_THROW(goRef->name(), NullReferenceError);
}

TEST_F(ObjectTest, DestroyingAComponentLeavesTheObject) {
    GameObject* go = GameObject::Create("a");
    Ref<Linker> l = go->AddComponent<Linker>();
    Object::DestroyImmediate(l.get());
    EXPECT_FALSE(l);
    EXPECT_EQ(go->GetComponent<Linker>(), nullptr);
    LogCapture log;
    Object::DestroyImmediate(go->transform());
    EXPECT_TRUE(log.HasFragment(LogLevel::Error, "Can't destroy the Transform"));
}

TEST_F(ObjectTest, ComponentLookupsFindBasesAndInterfacesAgainAndAgain) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Linker>();
    auto* loud = go->AddComponent<Loud>();
    auto* quiet = go->AddComponent<Quiet>();
    // Asked twice: the second answer comes from what the first one learned.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const std::vector<Noisy*> noisy = go->GetComponents<Noisy>();
        ASSERT_EQ(noisy.size(), 2u);
        // The plain Linker is left out, and the two hits come in the order they were added. The
        // static_cast moves the pointer to the Noisy part, so a result that kept the component's
        // own address would fail here.
        EXPECT_EQ(noisy[0], static_cast<Noisy*>(loud));
        EXPECT_EQ(noisy[1], static_cast<Noisy*>(quiet));
        // Calls through the interface pointers: 11 from Loud plus 1 from Quiet gives 12. A badly
        // adjusted pointer would go through the wrong virtual table.
        EXPECT_EQ(noisy[0]->Volume() + noisy[1]->Volume(), 12);
        EXPECT_EQ(go->GetComponents<Linker>().size(), 2u);
        EXPECT_EQ(go->GetComponent<Quiet>(), quiet);
        EXPECT_EQ(ComponentCast<Loud>(static_cast<const Component*>(quiet)), nullptr);
        EXPECT_EQ(ComponentCast<Noisy>(static_cast<Component*>(nullptr)), nullptr);
        EXPECT_EQ(go->GetComponent<Transform>(), go->transform());
    }
}

TEST_F(ObjectTest, InstantiateRemapsReferencesInsideTheCopy) {
    GameObject* outsider = GameObject::Create("outsider");
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(root->transform());
    child->transform()->SetLocalPosition({1, 2, 3});
    auto* l = root->AddComponent<Linker>();
    // Points into the hierarchy being copied, so the copy must refer to its own child. The next
    // line points outside it and must keep its target.
    l->inside = child;
    l->outside = outsider->transform();
    l->self = l;
    // Mixes a target inside the hierarchy with one outside, so remapping has to be decided per
    // element and not for the list as a whole.
    l->many = {child, outsider};
    l->speed = 7;
    // The enabled state is not among the fields Linker registers, yet the copy is expected to come
    // out disabled too.
    l->SetEnabled(false);

    GameObject* copy = Object::Instantiate(root);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "root(Clone)");
    auto* lc = copy->GetComponent<Linker>();
    ASSERT_NE(lc, nullptr);
    ASSERT_EQ(copy->transform()->childCount(), 1);
    GameObject* childCopy = copy->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(childCopy->name(), "child");
    EXPECT_EQ(childCopy->transform()->localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(lc->inside.get(), childCopy);
    EXPECT_EQ(lc->outside.get(), outsider->transform());
    EXPECT_EQ(lc->self.get(), lc);
    ASSERT_EQ(lc->many.size(), 2u);
    EXPECT_EQ(lc->many[0].get(), childCopy);
    EXPECT_EQ(lc->many[1].get(), outsider);
    EXPECT_FLOAT_EQ(lc->speed, 7);
    EXPECT_FALSE(lc->enabled());
}

TEST_F(ObjectTest, InstantiateAtAPoseUnderAParent) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->SetPosition({10, 0, 0});
    GameObject* original = GameObject::Create("thing");
    // The position is in world space even though a parent is passed. With the parent at (10, 0,
    // 0), unrotated and unscaled, world x 1 becomes local x 1 - 10 = -9, while y and z stay 1.
    GameObject* copy = Object::Instantiate(original, Vector3(1, 1, 1), Quaternion::Euler(0, 90, 0),
                                           parent->transform());
    EXPECT_EQ(copy->transform()->parent(), parent->transform());
    EXPECT_EQ(copy->transform()->position(), Vector3(1, 1, 1));
    EXPECT_EQ(copy->transform()->localPosition(), Vector3(-9, 1, 1));
}

TEST_F(ObjectTest, FindByNameTagAndTypeInSceneOrder) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    GameObject* c = GameObject::Create("c");
    // Moving c under a makes the scene order a, c, b, which differs from the creation order a, b,
    // c.
    c->transform()->SetParent(a->transform());
    a->SetTag("Player");
    c->SetTag("Player");
    b->SetTag("Player");
    a->AddComponent<Linker>();
    b->AddComponent<Linker>();
    c->AddComponent<Linker>();
    EXPECT_EQ(GameObject::Find("c"), c);
    EXPECT_EQ(GameObject::Find("a/c"), c);
    auto tagged = GameObject::FindGameObjectsWithTag("Player");
    EXPECT_EQ(tagged, (std::vector<GameObject*>{a, c, b})) << "depth first, scene order";
    b->SetActive(false);
    EXPECT_EQ(GameObject::Find("b"), nullptr) << "name lookup sees active objects only";
    EXPECT_EQ(Object::FindObjectsOfType<Linker>().size(), 2u);
    EXPECT_EQ(Object::FindObjectsOfType<Linker>(true).size(), 3u);
}

// Answers are kept between lookups: every kind of change must still show in the next one.
// The steps run in order, each from the state the one before left.
TEST_F(ObjectTest, FindSeesEveryChangeSinceTheLastLookup) {
    GameObject* hint = GameObject::Create("hint");
    GameObject* other = GameObject::Create("other");
    GameObject* box = nullptr;
    GameObject* late = nullptr;
    struct Step {
        const char* change;
        std::function<void()> apply;
        const char* name;
        // A function and not a plain pointer, because box and late are still null when the table
        // is built. The lambdas capture them by reference and read them after the change was
        // applied.
        std::function<GameObject*()> expected;
    };
    const Step steps[] = {
        {"switched off", [&] { hint->SetActive(false); }, "hint", [] { return nullptr; }},
        {"switched on", [&] { hint->SetActive(true); }, "hint", [&] { return hint; }},
        {"parent switched off",
         [&] {
             hint->transform()->SetParent(other->transform());
             other->SetActive(false);
         },
         "hint", [] { return nullptr; }},
        {"moved out of the hidden parent", [&] { hint->transform()->SetParent(nullptr); }, "hint",
         [&] { return hint; }},
        {"renamed away", [&] { hint->SetName("gone"); }, "hint", [] { return nullptr; }},
        {"renamed to it",
         [&] {
             // other is still switched off from the third step, and an inactive object would not
             // be found by its new name.
             other->SetActive(true);
             other->SetName("hint");
         },
         "hint", [&] { return other; }},
        {"two alike under one parent: the first",
         [&] {
             // hint and other now share a name. other goes under box first, so it is the first
             // sibling and wins until the next step moves hint to index 0.
             box = GameObject::Create("box");
             hint->SetName("hint");
             other->transform()->SetParent(box->transform());
             hint->transform()->SetParent(box->transform());
         },
         "hint", [&] { return other; }},
        {"re-ordered", [&] { hint->transform()->SetSiblingIndex(0); }, "hint",
         [&] { return hint; }},
        {"destroyed", [&] { Object::DestroyImmediate(hint); }, "hint", [&] { return other; }},
        {"created later", [&] { late = GameObject::Create("late"); }, "late", [&] { return late; }},
        {"created under a parent",
         [&] { late = GameObject::CreateIn(rt.activeScene(), "child", box->transform()); },
         "box/child", [&] { return late; }},
    };
    for (const Step& step : steps) {
        // Asks before the change, so that a stale answer would come back after it. For "late" and
        // "box/child" this first answer is null, so a remembered miss has to be dropped as well.
        GameObject::Find(step.name);
        step.apply();
        EXPECT_EQ(GameObject::Find(step.name), step.expected()) << step.change;
    }
}

TEST_F(ObjectTest, TransformHierarchyKeepsWorldPoseWhenAsked) {
    GameObject* p = GameObject::Create("p");
    p->transform()->SetPosition({0, 0, 5});
    p->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    GameObject* c = GameObject::Create("c");
    c->transform()->SetPosition({1, 0, 0});
    // Passing true keeps the world position, so the local one is worked out. The offset from p is
    // (1, 0, -5): under yaw 90, local x 5 gives world z -5 and local z 1 gives world x 1, hence
    // (5, 0, 1).
    c->transform()->SetParent(p->transform(), true);
    EXPECT_EQ(c->transform()->position(), Vector3(1, 0, 0));
    EXPECT_EQ(c->transform()->localPosition(), Vector3(5, 0, 1))
        << "yaw 90 turns local +x to world -z";
    // Passing false keeps the local numbers instead, and without a parent they become the world
    // position.
    c->transform()->SetParent(nullptr, false);
    EXPECT_EQ(c->transform()->position(), Vector3(5, 0, 1));
    LogCapture log;
    p->transform()->SetParent(p->transform());
    EXPECT_TRUE(log.HasFragment(LogLevel::Error, "own descendant"));
}

// Holders compare a transform's version with the one they last read (or with 0, for a
// transform they never read) to learn that its world pose may have moved.
TEST_F(ObjectTest, TransformVersionMovesWithEveryChangeUpTheChain) {
    GameObject* top = GameObject::Create("top");
    GameObject* mid = GameObject::CreateIn(rt.activeScene(), "mid", top->transform());
    GameObject* leaf = GameObject::CreateIn(rt.activeScene(), "leaf", mid->transform());
    Transform* t = leaf->transform();
    top->transform()->SetPosition({1, 0, 0});
    EXPECT_NE(t->version(), 0u) << "moved before it was ever read";
    struct Case {
        const char* change;
        std::function<void()> apply;
    };
    const Case cases[] = {
        {"the parent, twice",
         [&] {
             mid->transform()->SetPosition({0, 1, 0});
             mid->transform()->SetPosition({0, 2, 0});
         }},
        {"the parent, then the grandparent",
         [&] {
             mid->transform()->SetLocalScale({2, 2, 2});
             top->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
         }},
        {"the grandparent after the parent was read",
         [&] {
             // mid is read between the two changes while leaf is not. The later move of top must
             // still show in leaf's version.
             mid->transform()->SetPosition({0, 3, 0});
             (void)mid->transform()->position();
             top->transform()->SetPosition({4, 0, 0});
         }},
        {"itself, then the grandparent",
         [&] {
             t->SetLocalPosition({0, 0, 1});
             top->transform()->SetPosition({5, 0, 0});
         }},
        {"re-parented", [&] { t->SetParent(top->transform()); }},
    };
    for (const Case& c : cases) {
        // Read twice with nothing changed in between: the version must hold still, or holders
        // would take an unmoved transform for a moved one.
        const uint64_t before = t->version();
        EXPECT_EQ(t->version(), before) << "unchanged: " << c.change;
        c.apply();
        EXPECT_NE(t->version(), before) << c.change;
    }
    EXPECT_EQ(t->position(), t->parent()->TransformPoint(t->localPosition()));
}

TEST_F(ObjectTest, LayersOutsideTheRangeAreRefused) {
    GameObject* go = GameObject::Create("a");
    LogCapture log;
    go->SetLayer(6);
    // 32 and -1 are refused with one error apiece, which gives the count of 2, and the 6 from the
    // call before stays in force.
    go->SetLayer(32);
    go->SetLayer(-1);
    EXPECT_EQ(go->layer(), 6);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(ObjectTest, ObjectsMarkedToSurviveOutliveASceneSwitch) {
    GameObject* keep = GameObject::Create("keep");
    GameObject* lose = GameObject::Create("lose");
    Ref<GameObject> keepRef(keep), loseRef(lose);
    // Has to come before the switch: CreateScene drops the old scene's objects within the call,
    // with no Step, so lose is already gone on the lines after it.
    Object::DontDestroyOnLoad(keep);
    SceneManager::CreateScene("next");
    EXPECT_TRUE(keepRef);
    EXPECT_FALSE(loseRef);
    EXPECT_EQ(GameObject::Find("keep"), keep);
}
