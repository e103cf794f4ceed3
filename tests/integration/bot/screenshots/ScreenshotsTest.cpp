// Windowed pictures of three houses played by the bot (the first, an entity-line farmhouse and
// the mansion): at the start, in the middle of the smashing and on the win screen with its
// confetti. They are kept as artifacts for people to judge; the test checks that each one was
// drawn and is not a blank frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "app/AutoplayBot.h"
#include "app/BuildList.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/storage/ScopedPlayerStore.h"
#include "game/destruction/BreakableObject.h"
#include "game/destruction/EntityStats.h"
#include "game/level/Level.h"

namespace fs = std::filesystem;

namespace {

int Standing() {
    int n = 0;
    for (const BreakableObject* p : engine::Object::FindObjectsOfType<BreakableObject>())
        n += p->Stats()->IsDead() ? 0 : 1;
    return n;
}

bool WinShown() {
    const engine::GameObject* win = engine::GameObject::Find("Win");
    return win != nullptr && win->activeInHierarchy();
}

// The game runs headless at a steady 60 frames a second and is drawn into the window only for
// the frames that are kept, so the pictures come from the same play as a headless run.
class Shooter {
public:
    Shooter() : window_(engine::Window::Open()) {
        const fs::path assets = fs::path(HS_SOURCE_DIR) / "assets";
        engine::SceneManager::SetBuildList(BuildList::Load(assets / "build_list.json"));
        engine::AssetDatabase::SetDefaultRoot(assets);
        engine::AssetDatabase::InstallSceneLoader();
        rt_.GetOrAdd<engine::RenderSystem>().UseHeadless();
    }
    ~Shooter() { engine::SceneManager::SetSceneLoader({}); }

    void Open(int index) {
        rt_.GetOrAdd<engine::InputSystem>().Use<AutoplayBot>();
        engine::SceneManager::LoadScene(index);
        rt_.Step(1.0f / 60.0f);
    }
    // The finger leaves the screen: the win card stays up instead of being tapped away.
    void LetGo() { rt_.GetOrAdd<engine::InputSystem>().Use<engine::ScriptedPointer>(); }
    bool PlayUntil(const std::function<bool()>& done, int maxFrames) {
        return rt_.StepUntil(done, maxFrames);
    }
    fs::path Shoot(const std::string& name) {
        const char* tag = std::getenv("HS_SCREENSHOT_TAG");
        const fs::path file = fs::path(HS_ARTIFACTS) / (tag ? name + "-" + tag : name);
        auto& render = rt_.GetOrAdd<engine::RenderSystem>();
        render.UseWindow(*window_);
        // The first frame in the window sets up its shaders and shadows; the second is kept.
        rt_.Step(1.0f / 60.0f);
        rt_.Step(1.0f / 60.0f);
        std::string error;
        EXPECT_TRUE(render.SaveScreenshot(file.string() + ".png", &error)) << error;
        render.UseHeadless();
        return file.string() + ".png";
    }

private:
    std::unique_ptr<engine::Window> window_;
    engine::Runtime rt_;
    engine::ScopedPlayerStore store_;
};

// Enough colours that the picture shows a house, not a cleared screen.
void ExpectAPicture(const fs::path& file) {
    engine::Image image;
    std::string error;
    ASSERT_TRUE(engine::PngFile::Read(file.string(), image, error)) << error;
    ASSERT_EQ(image.width, 540);
    ASSERT_EQ(image.height, 960);
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < image.rgba.size() && colours.size() < 64; i += 4 * 97)
        colours.insert(uint32_t(image.rgba[i]) << 16 | uint32_t(image.rgba[i + 1]) << 8 |
                       image.rgba[i + 2]);
    EXPECT_GE(colours.size(), 32u) << file;
}

TEST(ScreenshotsTest, ThreeHousesAtTheStartMidSmashAndOnTheWinScreen) {
    fs::create_directories(HS_ARTIFACTS);
    Shooter shooter;
    // Simulated seconds the bot may take for half a house, tries included.
    constexpr int kPatience = 60 * 600;
    for (int index : {1, 5, 10}) {
        SCOPED_TRACE("level " + std::to_string(index));
        const std::string name = "level" + std::to_string(index);
        shooter.Open(index);
        shooter.PlayUntil([] { return false; }, 10);
        ExpectAPicture(shooter.Shoot(name + "-start"));
        const int half = Standing() / 2;
        ASSERT_TRUE(shooter.PlayUntil([&] { return Standing() <= half; }, kPatience));
        ExpectAPicture(shooter.Shoot(name + "-smash"));
        ASSERT_TRUE(shooter.PlayUntil(WinShown, kPatience));
        shooter.LetGo();
        // The card has slid in and the camera's confetti has burst twice.
        shooter.PlayUntil([] { return false; }, 150);
        ASSERT_TRUE(WinShown());
        ExpectAPicture(shooter.Shoot(name + "-win"));
    }
}

}  // namespace
