#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/storage/ScopedPlayerStore.h"
#include "game/destruction/MyOutline.h"
#include "tests/engine/render/gl/HiddenWindow.h"
#include "tests/kit/ShippedAssets.h"

namespace fs = std::filesystem;

namespace {

// The test level in a real (hidden) window, played until the furniture glows; the frame is
// kept as TestLevel.png in the test's working folder.
TEST(TestLevelScreenshotTest, FurnitureOutlinesShowThroughTheRoom) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::unique_ptr<engine::Window> window = testkit::OpenHiddenWindow();
    {
        engine::Runtime rt;
        engine::ScopedPlayerStore store;
        engine::LogCapture log;
        auto& render = rt.GetOrAdd<engine::RenderSystem>();
        render.UseWindow(*window);
        kit::UseShippedLevel("TestLevel");
        engine::SceneManager::LoadScene(1);
        rt.StepFrames(3, 0.02f);

        // A short drag starts play, which switches the outlines on.
        auto& pointer = rt.GetOrAdd<engine::InputSystem>().Use<engine::ScriptedPointer>();
        pointer.Press(pointer.nextFrame(), {270.0f, 300.0f});
        rt.Step(0.02f);
        pointer.MoveTo(pointer.nextFrame(), {270.0f, 380.0f});
        rt.Step(0.02f);
        pointer.Release(pointer.nextFrame());
        auto* outline = engine::GameObject::Find("Table")->GetComponent<MyOutline>();
        ASSERT_TRUE(rt.StepUntil([&] { return outline->outlineWidth > 4.0f; }, 200, 0.02f));
        rt.Step(0.02f);

        const std::string path = (fs::current_path() / "TestLevel.png").string();
        std::string error;
        ASSERT_TRUE(render.SaveScreenshot(path, &error)) << error;
        engine::Image shot;
        ASSERT_TRUE(engine::PngFile::Read(path, shot, error)) << error;
        ASSERT_GT(shot.width, 0);
        // The fill's colour is far above full intensity on red and green: pure yellow on screen.
        int glowing = 0;
        for (size_t i = 0; i + 3 < shot.rgba.size(); i += 4) {
            if (shot.rgba[i] > 240 && shot.rgba[i + 1] > 240 && shot.rgba[i + 2] < 30) {
                ++glowing;
            }
        }
        EXPECT_GT(glowing, 200) << "no outline in " << path;
        for (const engine::LogLine& line : log.lines()) {
            EXPECT_NE(line.level, engine::LogLevel::Error) << line.message;
        }
        engine::SceneManager::SetSceneLoader({});
    }
}

}  // namespace
