// A touch on the HUD's controls, played through the pointer on the shipped houses of both
// lines: one that goes down on a button is the button's, whatever the finger does next.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/sdk/EventJournal.h"
#include "engine/sdk/SdkServices.h"
#include "engine/storage/PlayerStore.h"
#include "engine/storage/ScopedPlayerStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/level/Level.h"
#include "game/player/PlayerBehaviour.h"
#include "game/player/PlayerMoverInput.h"
#include "tests/kit/ShippedContent.h"

using engine::Vector2;
using engine::Vector3;
using Quillfence::GameMeta::Level;

namespace {

engine::GameObject* Player() {
    if (auto* input =
            engine::Object::FindObjectOfType<Quillfence::PlayerBehaviour::PlayerMoverInput>())
        return input->gameObject();
    auto* player = engine::Object::FindObjectOfType<PlayerBehaviour>();
    return player != nullptr ? player->gameObject() : nullptr;
}

int StartReports() {
    int count = 0;
    for (const std::string& line : engine::SdkServices::Get().journal().memoryLines())
        count += line.find("\"name\":\"level_start\"") != std::string::npos;
    return count;
}

// Where the finger goes down on a control: the centre of its rectangle on the screen.
bool ScreenCentre(const std::string& name, Vector2& at) {
    engine::GameObject* go = engine::GameObject::Find(name);
    const auto* rect = go != nullptr ? go->GetComponent<engine::RectTransform>() : nullptr;
    const engine::Canvas* canvas = go != nullptr ? engine::Canvas::RootOf(go) : nullptr;
    if (rect == nullptr || canvas == nullptr || !go->activeInHierarchy())
        return false;
    at = canvas->ScreenRect(*rect).center();
    return true;
}

// A press on a control, then a long drag off it toward the middle of the screen, held: the
// player does not move, no try is counted and no start is reported. A drag made after it from
// the middle of the screen does all of that.
TEST(HudTouchTest, ATouchThatGoesDownOnAControlIsTheControls) {
    struct Row {
        int level;
        const char* control;
    };
    const Row rows[] = {
        {1, "Pause"}, {1, "SkipLevel"}, {1, "Booster"}, {1, "Reload"},
        {5, "Pause"}, {5, "SkipLevel"}, {5, "Hide"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.level) + " " + r.control);
        engine::Runtime rt;
        kit::ShippedContent content;
        engine::ScopedPlayerStore store;
        engine::SdkServices::Get().UseAnalyticsOutput({});
        auto& pointer = rt.GetOrAdd<engine::InputSystem>().Use<engine::ScriptedPointer>();
        engine::SceneManager::LoadScene(r.level);
        ASSERT_TRUE(rt.StepUntil([] { return Level::CurrentLevel.get() != nullptr; }, 10));
        rt.StepFrames(10);
        engine::GameObject* player = Player();
        ASSERT_NE(player, nullptr);
        Vector2 on;
        ASSERT_TRUE(ScreenCentre(r.control, on));
        // Off the screen's very centre, where the joystick would anchor a frame late.
        const Vector2 middle(250.0f, 500.0f);
        const Vector3 start = player->transform()->position();
        const int tries = engine::PlayerStore::GetInt("levelTry");

        pointer.Press(pointer.nextFrame(), on);
        rt.StepFrames(1);
        for (int frame = 1; frame <= 20; ++frame) {
            pointer.MoveTo(pointer.nextFrame(), on + (middle - on) * (frame / 20.0f));
            rt.StepFrames(1);
        }
        rt.StepFrames(60);
        EXPECT_LT((player->transform()->position() - start).magnitude(), 0.05f);
        EXPECT_EQ(engine::PlayerStore::GetInt("levelTry"), tries);
        EXPECT_EQ(StartReports(), 0);
        pointer.Release(pointer.nextFrame());
        rt.StepFrames(5);

        pointer.Press(pointer.nextFrame(), middle);
        rt.StepFrames(1);
        pointer.MoveTo(pointer.nextFrame(), middle + Vector2(0.0f, 150.0f));
        rt.StepFrames(60);
        pointer.Release(pointer.nextFrame());
        rt.StepFrames(1);
        EXPECT_GT((player->transform()->position() - start).magnitude(), 0.5f);
        EXPECT_EQ(StartReports(), 1);
    }
}

}  // namespace
