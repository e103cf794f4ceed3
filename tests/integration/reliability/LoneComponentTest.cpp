// Every component a scene file may name, placed alone on an object with none of its designer
// references set, woken and played for a few frames: it may log errors, it must not crash.
// Content that forgets a reference is a mistake the game reports, not one that ends it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ContentFolder.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace {

/// Frames each component plays for (1/60 s).
constexpr int kFrames = 10;

std::vector<std::string> ComponentTypes() {
    std::vector<std::string> names;
    for (const engine::ClassInfo* info : engine::ClassRegistry::All())
        if (info->creatable() && info->IsA(engine::ClassOf<engine::Component>()) &&
            !info->IsA(engine::ClassOf<engine::Transform>()))
            names.push_back(info->name());
    return names;
}

/// Loads a scene of one object with `type` in a child process and plays it; the child's exit
/// status: 0 when it got through, else the signal or code it ended with.
int PlayAlone(const ContentFolder& content, const std::string& type) {
    const auto scene =
        content.Write("scenes/" + type + ".json",
                      R"({"objects": [{"id": "lone", "name": "Lone", "components": [{"type": ")" +
                          type + R"("}]}]})");
    const pid_t child = fork();
    if (child == 0) {
        engine::LogCapture quiet;
        engine::Application::SetHeadless(true);
        engine::AssetDatabase::InstallSceneLoader();
        engine::SceneManager::SetBuildList({scene.string()});
        engine::Runtime runtime;
        engine::SceneManager::LoadScene(0);
        runtime.StepFrames(kFrames, 1.0f / 60.0f);
        _exit(runtime.activeScene().buildIndex() == 0 ? 0 : 3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(LoneComponentTest, EveryComponentAloneOnAnObjectPlaysWithoutCrashing) {
    ContentFolder content;
    const auto types = ComponentTypes();
    ASSERT_FALSE(types.empty());
    std::vector<std::string> crashed;
    for (const std::string& type : types) {
        if (const int status = PlayAlone(content, type); status != 0)
            crashed.push_back(type + " (status " + std::to_string(status) + ")");
    }
    EXPECT_TRUE(crashed.empty()) << testing::PrintToString(crashed);
}

}  // namespace
