/*
 * Checks a helper that looks up a component on the asking behaviour's own object and stores it in
 * the variable passed in. The variable's type decides what is searched for, and it may be a raw
 * pointer or a Ref. The two empty behaviours below exist to give the lookup an asker and a target.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "game/level/BehaviourExtensions.h"

using Quillfence::Common::BehaviourExtensions;

namespace {

class Asker : public engine::Behaviour {
    HS_OBJECT(Asker, engine::Behaviour)
};
HS_DEFINE(Asker, "Test.BehaviourExtensions.Asker") {}

class Companion : public engine::Behaviour {
    HS_OBJECT(Companion, engine::Behaviour)
};
HS_DEFINE(Companion, "Test.BehaviourExtensions.Companion") {}

class BehaviourExtensionsTest : public ::testing::Test {
protected:
    // Must come before the object, which is created in this runtime while the members are
    // initialised.
    engine::Runtime rt;
    engine::GameObject* go = engine::GameObject::Create("owner");
    Asker* asker = go->AddComponent<Asker>();
};

}  // namespace

TEST_F(BehaviourExtensionsTest, FindsTheCompanionOnTheOwnObject) {
    auto* companion = go->AddComponent<Companion>();
    Companion* raw = nullptr;
    BehaviourExtensions::SetComponents(asker, raw);
    EXPECT_EQ(raw, companion);
    engine::Ref<Companion> handle;
    BehaviourExtensions::SetComponents(asker, handle);
    EXPECT_EQ(handle.get(), companion);
    // The built-in transform is found the same way as an added behaviour.
    engine::Transform* t = nullptr;
    BehaviourExtensions::SetComponents(asker, t);
    EXPECT_EQ(t, go->transform());
}

TEST_F(BehaviourExtensionsTest, NullWhenOnlyRelativesHaveIt) {
    // A companion sits one level below and one level above, so a search through children or
    // parents would find one.
    engine::GameObject* child = engine::GameObject::Create("child");
    child->transform()->SetParent(go->transform());
    child->AddComponent<Companion>();
    engine::GameObject* parent = engine::GameObject::Create("parent");
    go->transform()->SetParent(parent->transform());
    parent->AddComponent<Companion>();

    Companion* raw = child->GetComponent<Companion>();  // a stale value is overwritten
    BehaviourExtensions::SetComponents(asker, raw);
    EXPECT_EQ(raw, nullptr);
    engine::Ref<Companion> handle(child->GetComponent<Companion>());
    BehaviourExtensions::SetComponents(asker, handle);
    EXPECT_FALSE(handle);
}

TEST_F(BehaviourExtensionsTest, MissingBehaviourThrows) {
    Companion* raw = nullptr;
    // A null asker is an error and is not treated like a component that was not found.
    EXPECT_THROW(BehaviourExtensions::SetComponents(static_cast<Asker*>(nullptr), raw),
                 engine::NullReferenceError);
}
