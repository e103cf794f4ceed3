// The ten shipped level scenes: they load and validate, grow from house to house, two of them
// play the entity line, the upper storeys are reached by the stairs, every clip moves parts its
// figure has and calls methods that exist, and each one is lost by walking into the neighbour,
// after which the retry plays the same scene again, and a house is won with the rifle that a
// watched rewarded ad hands over.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "app/Bot.h"
#include "app/BuildList.h"
#include "app/ContentValidator.h"
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/Value.h"
#include "engine/input/InputSystem.h"
#include "engine/input/PointerSource.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/render/RenderSystem.h"
#include "engine/sdk/SdkServices.h"
#include "engine/storage/ScopedPlayerStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/camera/PlayerCamera.h"
#include "game/destruction/BreakableObject.h"
#include "game/level/Level.h"
#include "game/neighbour/EnemyMoverLogic.h"
#include "game/neighbour/NeighborPrototypeBehaviour.h"
#include "game/player/AnimationEvent.h"
#include "game/player/PlayerBehaviour.h"
#include "game/player/PlayerMoverInput.h"
#include "tests/engine/sdk/SdkTestKit.h"
#include "tests/integration/levels/HouseWorld.h"

using engine::Vector2;
using engine::Vector3;
using Quillfence::GameMeta::Level;

namespace {

using namespace housekit;

// The joystick player of the entity line plays this level.
bool EntityLine() {
    return engine::Object::FindObjectOfType<PlayerBehaviour>(true) != nullptr;
}

// The neighbour, on either line.
engine::GameObject* Neighbour() {
    if (auto* logic = engine::Object::FindObjectOfType<Quillfence::Enemies::EnemyMoverLogic>(true))
        return logic->gameObject();
    using New_Logic::Entity::AI::NeighborPrototypeBehaviour;
    auto* prototype = engine::Object::FindObjectOfType<NeighborPrototypeBehaviour>(true);
    return prototype != nullptr ? prototype->gameObject() : nullptr;
}

int Counted() {
    const auto pieces = engine::Object::FindObjectsOfType<BreakableObject>();
    return static_cast<int>(
        std::count_if(pieces.begin(), pieces.end(),
                      [](const BreakableObject* p) { return !p->IgnoreRecorder(); }));
}

// The break-sound kind a piece was given in its scene file.
int BreakSound(const BreakableObject& piece) {
    const engine::ClassInfo* owner = nullptr;
    const engine::FieldInfo* field = piece.GetClassInfo().FindField("_audioType", &owner);
    return static_cast<int>(field->extract(owner->SelfOf(&piece)).AsNumber());
}

TEST(LevelsTest, EveryLevelOfTheBuildListValidates) {
    const std::vector<std::string> scenes =
        BuildList::Load(kit::ShippedAssets() / "build_list.json");
    ASSERT_EQ(scenes.size(), size_t(kLevels + 1));
    engine::AssetDatabase::SetDefaultRoot(kit::ShippedAssets());
    for (const ContentValidator::Fault& fault :
         ContentValidator::Check(scenes, kit::ShippedAssets()))
        ADD_FAILURE() << ContentValidator::Describe(fault);
}

// Counted pieces rise from 8 to 40, every house has hiding places and a patrol, at least three
// have stairs, only the tenth closes the loop, and every break sound is heard somewhere.
TEST(LevelsTest, HousesGrowFromLevelToLevel) {
    HouseWorld w;
    engine::LogCapture log;
    int previous = 0;
    int withStairs = 0;
    int withEntities = 0;
    std::set<int> sounds;
    for (int index = 1; index <= kLevels; ++index) {
        SCOPED_TRACE("level " + std::to_string(index));
        Level* level = w.Open(index);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->LastLevel, index == kLevels);
        EXPECT_EQ(level->gameObject()->name(), "Environment");
        const int counted = Counted();
        EXPECT_GE(counted, 8);
        EXPECT_LE(counted, 40);
        EXPECT_GE(counted, previous);
        previous = counted;
        for (const BreakableObject* p : engine::Object::FindObjectsOfType<BreakableObject>())
            sounds.insert(BreakSound(*p));
        withStairs += engine::GameObject::FindGameObjectsWithTag("Stairs").empty() ? 0 : 1;
        // The level line hides in invisible zones from a patrolling neighbour; the entity line
        // hides in closets from a neighbour who walks his mesh.
        const bool entity = EntityLine();
        withEntities += entity ? 1 : 0;
        EXPECT_FALSE(
            engine::GameObject::FindGameObjectsWithTag(entity ? "Hideable" : "InvisibleZone")
                .empty());
        EXPECT_NE(Neighbour(), nullptr);
        EXPECT_NE(engine::GameObject::Find("UI Canvas"), nullptr);
        EXPECT_NE(engine::GameObject::Find("Tutor"), nullptr);
    }
    EXPECT_EQ(previous, 40);
    EXPECT_GE(withStairs, 3);
    EXPECT_GE(withEntities, 2);
    EXPECT_LE(withEntities, kLevels / 2);
    EXPECT_EQ(sounds.size(), 11u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// A storey is the stairs' reason to be there: on every level with stairs some counted furniture
// stands upstairs, and the walkable mesh of the house leads from the player's start up to it.
TEST(LevelsTest, StairsLeadUpToFurnitureOnTheUpperFloor) {
    HouseWorld w;
    int climbed = 0;
    for (int index = 1; index <= kLevels; ++index) {
        SCOPED_TRACE("level " + std::to_string(index));
        ASSERT_NE(w.Open(index), nullptr);
        if (engine::GameObject::FindGameObjectsWithTag("Stairs").empty())
            continue;
        std::unique_ptr<engine::NavMeshData> mesh =
            Bot::BakeHouse(*Level::CurrentLevel->gameObject()->scene());
        ASSERT_TRUE(mesh);
        engine::GameObject* player = Player();
        ASSERT_NE(player, nullptr);
        const Vector3 start =
            player->transform()->position() - Vector3(0, EntityLine() ? 1.0f : 0.0f, 0);
        int upstairs = 0;
        int reached = 0;
        for (const BreakableObject* p : engine::Object::FindObjectsOfType<BreakableObject>()) {
            const Vector3 at = p->transform()->position();
            if (p->IgnoreRecorder() || at.y < 2.0f)
                continue;
            ++upstairs;
            // The piece's own bulk is left out of the mesh: its foot is walkable.
            engine::NavMeshPath path;
            if (mesh->CalculatePath(start, at, path) &&
                path.status() == engine::NavMeshPathStatus::PathComplete)
                ++reached;
        }
        EXPECT_GT(upstairs, 0);
        EXPECT_EQ(reached, upstairs);
        climbed += upstairs > 0 && reached == upstairs ? 1 : 0;
    }
    EXPECT_GE(climbed, 3);
}

// Every clip of every animated thing in the houses: its curves name parts the figure has, and
// its events name methods of the figure's behaviours; an event passed on by the figure's
// receiver names a method of the behaviour the receiver hands it to.
TEST(LevelsTest, ClipsMoveExistingPartsAndCallExistingMethods) {
    HouseWorld w;
    for (int index = 1; index <= kLevels; ++index) {
        SCOPED_TRACE("level " + std::to_string(index));
        ASSERT_NE(w.Open(index), nullptr);
        int clips = 0;
        auto check = [&](const engine::Component& owner, const engine::AnimationClip& clip) {
            ++clips;
            const std::string where = owner.gameObject()->name() + ": clip '" + clip.name() + "'";
            for (const engine::AnimationClipCurve& curve : clip.curves())
                EXPECT_TRUE(curve.path.empty() || owner.transform()->Find(curve.path) != nullptr)
                    << where << " animates missing part '" << curve.path << "'";
            for (const engine::AnimationClipEvent& event : clip.events()) {
                const auto receivers = owner.gameObject()->GetComponents<engine::Behaviour>();
                EXPECT_TRUE(std::any_of(receivers.begin(), receivers.end(),
                                        [&](auto* b) {
                                            return b->GetClassInfo().FindMethod(
                                                       event.functionName) != nullptr;
                                        }))
                    << where << " calls '" << event.functionName << "'";
                if (event.functionName != "InvokeMethod")
                    continue;
                const auto* relay = owner.gameObject()->GetComponent<AnimationEvent>();
                ASSERT_NE(relay, nullptr) << where;
                const engine::ClassInfo* declared = nullptr;
                const engine::FieldInfo* field =
                    relay->GetClassInfo().FindField("_invokable", &declared);
                ASSERT_NE(field, nullptr);
                const auto* target = dynamic_cast<const engine::Behaviour*>(
                    field->extract(declared->SelfOf(relay)).AsRef());
                ASSERT_NE(target, nullptr)
                    << where << " passes '" << event.stringParameter << "' on to nobody";
                const engine::MethodInfo* method =
                    target->GetClassInfo().FindMethod(event.stringParameter);
                EXPECT_TRUE(method != nullptr && method->arity == 0)
                    << where << " passes '" << event.stringParameter << "' on to "
                    << target->GetClassInfo().name();
            }
        };
        for (const engine::Animator* animator :
             engine::Object::FindObjectsOfType<engine::Animator>(true)) {
            ASSERT_NE(animator->controller(), nullptr) << animator->gameObject()->name();
            for (const auto& layer : animator->controller()->layers)
                for (const auto& state : layer.states)
                    if (state.clip != nullptr)
                        check(*animator, *state.clip);
        }
        for (const engine::Animation* animation :
             engine::Object::FindObjectsOfType<engine::Animation>(true))
            if (animation->clip() != nullptr)
                check(*animation, *animation->clip());
        EXPECT_GT(clips, 0);
    }
}

// Drags the player along the house's mesh toward the neighbour, as a careless finger would.
class WalkIntoTheNeighbour : public engine::PointerSource {
public:
    engine::PointerSample Sample() override {
        const Vector2 anchor(270.0f, 300.0f);
        engine::GameObject* input = Player();
        engine::GameObject* neighbour = Neighbour();
        auto* camera =
            engine::Object::FindObjectOfType<Quillfence::PlayerBehaviour::PlayerCamera>();
        Level* level = Level::CurrentLevel.get();
        if (input == nullptr || neighbour == nullptr || camera == nullptr || level == nullptr ||
            level->IsGameEnded())
            return Release(anchor);
        if (level != level_) {
            level_ = level;
            mesh_ = Bot::BakeHouse(*level->gameObject()->scene());
        }
        // The joystick player's controller stands a metre above its feet.
        const Vector3 from =
            input->transform()->position() - Vector3(0, EntityLine() ? 1.0f : 0.0f, 0);
        const Vector3 to = neighbour->transform()->position();
        const Vector2 screen =
            AutoplayBot::ScreenDrag(*camera, Bot::NextCorner(mesh_.get(), from, to) - from);
        if (screen.sqrMagnitude() < 1e-6f)
            return Release(anchor);
        pressed_ = true;
        return {true,
                pressedBefore() ? anchor + screen.normalized() * AutoplayBot::kDragLength : anchor};
    }

private:
    engine::PointerSample Release(Vector2 at) {
        pressed_ = false;
        was_ = false;
        return {false, at};
    }
    bool pressedBefore() {
        const bool before = was_;
        was_ = pressed_;
        return before;
    }

    const Level* level_ = nullptr;
    std::unique_ptr<engine::NavMeshData> mesh_;
    bool pressed_ = false;
    bool was_ = false;
};

class LevelLossTest : public ::testing::TestWithParam<int> {};

TEST_P(LevelLossTest, WalkingIntoTheNeighbourLosesAndRetryReplaysTheScene) {
    const int index = GetParam();
    HouseWorld w;
    w.rt.GetOrAdd<engine::InputSystem>().Use<WalkIntoTheNeighbour>();
    const Level* first = w.Open(index);
    ASSERT_NE(first, nullptr);
    if (!EntityLine()) {
        // The notice loses at once, but the player sees it: a "!" over the neighbour, and the
        // card only rises once the chase has shown.
        ASSERT_TRUE(w.rt.StepUntil([&] { return first->HeroIsNoised(); }, 60 * 60));
        w.rt.StepFrames(2);
        const engine::Transform* marks = Neighbour()->transform()->Find("Marks");
        ASSERT_NE(marks, nullptr);
        EXPECT_TRUE(marks->Find("Alert")->gameObject()->activeInHierarchy());
        const auto* card = engine::GameObject::Find("Lose")
                               ->transform()
                               ->Find("Card")
                               ->GetComponent<engine::RectTransform>();
        w.rt.StepFrames(46);
        EXPECT_LT(card->anchoredPosition().y, -1000.0f) << "0.8 s on, the chase is still in view";
        w.rt.StepFrames(72);
        EXPECT_FLOAT_EQ(card->anchoredPosition().y, 0.0f);
    }
    ASSERT_TRUE(w.rt.StepUntil([&] { return first->HeroIsLose(); }, 60 * 60)) << "still not caught";
    // The patrolling neighbour notices before he catches; the state-machine one just catches.
    EXPECT_TRUE(first->HeroIsNoised() || EntityLine());
    engine::GameObject* lose = engine::GameObject::Find("Lose");
    ASSERT_NE(lose, nullptr);
    auto* retry = lose->GetComponentInChildren<engine::Button>();
    ASSERT_NE(retry, nullptr);
    retry->Press();
    ASSERT_TRUE(w.rt.StepUntil([&] { return Level::CurrentLevel.get() != first; }, 600));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex(), index);
    EXPECT_FALSE(Level::CurrentLevel->HeroIsLose());
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelLossTest, ::testing::Range(1, kLevels + 1));

// The rifle offer on a level-line house: the booster opens it, the player takes it and
// watches the ad, the rifle player takes the bat player's place, and the autoplay finger wins
// the house with him: his shots break every counted piece.
TEST(LevelsTest, AHouseIsWonWithTheRifleAfterTheRewardedAd) {
    HouseWorld w;
    engine::RenderSystem::Get().UseHeadless(1080, 1920);
    engine::SdkServices::Get().UseAdSettings(engine::sdktest::TestAdSettings());
    engine::SdkServices::Get().UseAnalyticsOutput({});
    Level* level = w.Open(1);
    ASSERT_NE(level, nullptr);
    auto button = [](const char* name) {
        engine::GameObject* go = engine::GameObject::Find(name);
        return go != nullptr ? go->GetComponent<engine::Button>() : nullptr;
    };
    // The booster slides in once a rewarded ad is ready.
    ASSERT_TRUE(w.rt.StepUntil([&] { return button("Booster") != nullptr; }, 600));
    w.rt.StepFrames(120);
    button("Booster")->Press();
    ASSERT_NE(button("StartShooterMode"), nullptr) << "the offer has no accept button";
    button("StartShooterMode")->Press();
    engine::GameObject* rifle = nullptr;
    ASSERT_TRUE(w.rt.StepUntil(
        [&] {
            auto* input =
                engine::Object::FindObjectOfType<Quillfence::PlayerBehaviour::PlayerMoverInput>();
            rifle = input != nullptr && input->gameObject()->name() == "Shoot Player"
                        ? input->gameObject()
                        : nullptr;
            return rifle != nullptr;
        },
        60 * 10))
        << "the reward did not hand over the rifle";
    EXPECT_FALSE(engine::GameObject::Find("Player"));
    const int standing = Counted();

    w.rt.GetOrAdd<engine::InputSystem>().Use<AutoplayBot>();
    ASSERT_TRUE(w.rt.StepUntil([&] { return level->IsGameEnded(); }, 60 * 180));
    EXPECT_TRUE(level->HeroIsWin());
    EXPECT_EQ(standing, 8);
    EXPECT_TRUE(rifle->activeInHierarchy());
}

}  // namespace
