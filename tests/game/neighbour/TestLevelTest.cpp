/*
 * Plays the shipped level from load to outcome by feeding touches to a scripted pointer and
 * stepping the runtime at a fixed rate. The fixture loads the scene and looks up the level, the
 * player and the neighbour; each test then drags the finger, steps until the game reaches a state
 * or a time limit runs out, and checks the scene at that point. Pointer events are queued for the
 * next frame, so they count only once a step has run. The log is captured throughout, and both
 * tests end by requiring that it holds no error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/storage/ScopedPlayerStore.h"
#include "game/destruction/BreakAnimation.h"
#include "game/destruction/MyOutline.h"
#include "game/level/Level.h"
#include "game/neighbour/EnemyMoverLogic.h"
#include "tests/kit/ShippedAssets.h"

namespace {

// The shipped test level played headless, one physics step per frame, with a scripted finger.
class TestLevelTest : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;

    // A failed ASSERT here keeps the test body from running, so the tests use these pointers
    // without checking them again.
    void SetUp() override {
        kit::UseShippedLevel("TestLevel");
        engine::SceneManager::LoadScene(1);
        Step(3);
        level = Quillfence::GameMeta::Level::CurrentLevel.get();
        ASSERT_NE(level, nullptr);
        pointer = &rt.GetOrAdd<engine::InputSystem>().Use<engine::ScriptedPointer>();
        player = engine::GameObject::Find("Player");
        ASSERT_NE(player, nullptr);
        // The neighbour is still inactive at this point, so the search is told to include inactive
        // objects.
        logic = engine::Object::FindObjectOfType<Quillfence::Enemies::EnemyMoverLogic>(true);
        ASSERT_NE(logic, nullptr);
        neighbour = logic->gameObject();
    }
    // The scene loader is static and outlives the fixture; clearing it keeps this level's loader
    // from reaching the next test.
    void TearDown() override { engine::SceneManager::SetSceneLoader({}); }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            rt.Step(kStep);
        }
    }
    template <class F>
    bool StepUntil(F done, float seconds) {
        // The limit becomes whole frames, the fraction dropped: 8 seconds at 0.02 is 400 frames.
        return rt.StepUntil(done, static_cast<int>(seconds / kStep), kStep);
    }
    // Holds the finger down and drags it by `delta` pixels from the middle of the screen.
    void Drag(engine::Vector2 delta) {
        const engine::Vector2 from{270.0f, 400.0f};
        pointer->Press(pointer->nextFrame(), from);
        Step();
        // Press and move fall in separate frames, so the touch has a starting point before it is
        // deflected. The finger then stays down until Release.
        pointer->MoveTo(pointer->nextFrame(), from + delta);
        Step();
    }
    void Release() {
        pointer->Release(pointer->nextFrame());
        Step();
    }
    engine::Vector3 PlayerAt() const { return player->transform()->position(); }

    engine::Runtime rt;
    engine::ScopedPlayerStore store;
    // Capturing starts before SetUp runs, so errors logged while the level loads fail the tests
    // too.
    engine::LogCapture log;
    Quillfence::GameMeta::Level* level = nullptr;
    engine::ScriptedPointer* pointer = nullptr;
    engine::GameObject* player = nullptr;
    engine::GameObject* neighbour = nullptr;
    Quillfence::Enemies::EnemyMoverLogic* logic = nullptr;
};

// Walking into the neighbour's sight: the lose screen opens, the camera swoops, and the
// neighbour runs the player down with his weapon.
TEST_F(TestLevelTest, NoticedPlayerIsChasedAndCaught) {
    EXPECT_FALSE(neighbour->activeSelf()) << "hidden until play starts";
    Drag({0.0f, 300.0f});
    EXPECT_TRUE(neighbour->activeSelf());
    ASSERT_TRUE(StepUntil([&] { return PlayerAt().z > 1.5f; }, 8.0f)) << PlayerAt();
    Release();
    ASSERT_TRUE(StepUntil([&] { return level->HeroIsNoised(); }, 20.0f)) << "never noticed";
    // Being noticed and being caught are separate states: the lose screen is already open here,
    // while the loss is set only later in the chase.
    EXPECT_FALSE(level->HeroIsLose());
    engine::GameObject* lose = engine::GameObject::Find("UI Canvas/Lose");
    ASSERT_NE(lose, nullptr);
    EXPECT_TRUE(lose->activeInHierarchy());
    EXPECT_FALSE(
        engine::GameObject::Find("Main Camera")->GetComponent<engine::Camera>()->orthographic());
    Step(10);
    engine::GameObject* weapon = engine::GameObject::Find("Neighbour/Model/Hips/Spine/ArmR/Weapon");
    ASSERT_NE(weapon, nullptr) << "the weapon shows in the chase";
    const engine::Vector3 toPlayer = PlayerAt() - neighbour->transform()->position();
    const engine::Vector3 v = neighbour->GetComponent<engine::Rigidbody>()->velocity();
    // A positive dot product means he is moving and within 90 degrees of the player's direction;
    // standing still gives 0 and fails.
    EXPECT_GT(engine::Vector3::Dot(v, toPlayer), 0.0f) << "he runs at the player";

    ASSERT_TRUE(StepUntil([&] { return level->HeroIsLose(); }, 15.0f)) << "never caught";
    EXPECT_FALSE(level->HeroIsWin());
    // He turns to face the camera (which looks along yaw 0) and cheers.
    Step(150);
    const float yaw = neighbour->transform()->eulerAngles().y;
    // The remainder wraps the difference, so equal headings match: a yaw of -179 gives -359, which
    // wraps to 1.
    EXPECT_NEAR(std::remainder(yaw - 180.0f, 360.0f), 0.0f, 2.0f) << yaw;
    for (const engine::LogLine& line : log.lines()) {
        EXPECT_NE(line.level, engine::LogLevel::Error) << line.message;
    }
}

// Walking into the sofa: the bat knocks its pieces off, they leave its outline, and the outline
// pulses from play start.
TEST_F(TestLevelTest, BatBreaksTheSofaWhileItsOutlinePulses) {
    engine::GameObject* sofa = engine::GameObject::Find("Sofa");
    ASSERT_NE(sofa, nullptr);
    auto* outline = sofa->GetComponent<MyOutline>();
    auto* animation = sofa->GetComponent<BreakAnimation>();
    // A copy taken before the break, so the checks below keep following the same piece whatever
    // happens to the animation's own list.
    std::vector<engine::Ref<engine::Transform>> parts(animation->GetFailParts());
    const engine::Vector3 toSofa = sofa->transform()->position() - PlayerAt();
    // World x and z map straight onto screen x and y. Normalizing makes the drag 300 pixels long
    // however far away the sofa is.
    const engine::Vector2 direction = engine::Vector2(toSofa.x, toSofa.z).normalized();
    Drag(direction * 300.0f);
    float widest = 0.0f;
    const bool broke = StepUntil(
        [&] {
            // The width is sampled every frame while waiting, because a single reading could fall
            // in a narrow moment of the pulse.
            widest = std::max(widest, outline->outlineWidth);
            // A piece has come off once it has no parent; the reference is tested first in case
            // the piece is gone.
            return parts[0] && parts[0]->parent() == nullptr;
        },
        8.0f);
    ASSERT_TRUE(broke) << "the bat never broke the sofa";
    EXPECT_GT(widest, 1.0f) << "the outline pulses";
    EXPECT_EQ(sofa->layer(), 0);
    Release();
    // Loose: physics carries it off the sofa (how far in a given frame depends on where it lands).
    const engine::Vector3 start = parts[0]->position();
    float farthest = 0.0f;
    for (int frame = 0; frame < 60; ++frame) {
        Step(1);
        // Keeps the greatest distance over 60 frames (1.2 seconds), so a piece that rolls back
        // still counts.
        farthest = std::max(farthest, (parts[0]->position() - start).magnitude());
    }
    EXPECT_GT(farthest, 0.1f) << "the piece falls free";
    auto* renderer = parts[0]->GetComponent<engine::Renderer>();
    for (const auto& m : renderer->sharedMaterials()) {
        EXPECT_NE(m.get(), outline->FillMaterial()) << "a flown piece loses the outline";
    }
    for (const engine::LogLine& line : log.lines()) {
        EXPECT_NE(line.level, engine::LogLevel::Error) << line.message;
    }
}

}  // namespace
