/*
 * Runs the scene validator over a list of two good and two bad scenes and checks which problems it
 * reports. One test has a game running, whose scene must stay untouched. The other has no runtime,
 * so the data folder has to be set as the default root beforehand.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SceneValidator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "tests/engine/assets/TestClasses.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
const fs::path kData = fs::path(HS_SOURCE_DIR) / "tests/engine/assets/data";
const std::vector<std::string> kScenes = {"scenes/Level.json", "scenes/Broken.json",
                                          "scenes/Small.json", "scenes/Missing.json"};

// Problems come back in the order of the list, and good scenes add no entry, so Broken is first
// and Missing second. The size is asserted before indexing.
void ExpectTheTwoBrokenScenes(const std::vector<SceneProblem>& problems) {
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].scene, "scenes/Broken.json");
    EXPECT_EQ(problems[0].message,
              "scenes/Broken.json: object 'a' component 'Test.Probe' field '_target': reference to "
              "unknown id 'nobody'");
    EXPECT_EQ(problems[1].scene, "scenes/Missing.json");
    EXPECT_EQ(problems[1].message.rfind("scenes/Missing.json: no such file", 0), 0u);
}
}  // namespace

TEST(SceneValidatorTest, ReportsEveryBrokenSceneAndLeavesTheRunningGameAlone) {
    Runtime rt;
    AssetDatabase::Current().SetRoot(kData);
    GameObject::Create("playing");
    ExpectTheTwoBrokenScenes(SceneValidator::Validate(kScenes));
    EXPECT_EQ(rt.activeScene().rootCount(), 1);
    // Level.json contains probes, so one left over from validating it would be found here even if
    // inactive.
    EXPECT_TRUE(Object::FindObjectsOfType<assets_test::Probe>(true).empty());
}

TEST(SceneValidatorTest, RunsWithoutARuntimeOfItsOwn) {
    const fs::path before = AssetDatabase::defaultRoot();
    AssetDatabase::SetDefaultRoot(kData);
    ExpectTheTwoBrokenScenes(SceneValidator::Validate(kScenes));
    EXPECT_FALSE(Runtime::exists());
    // The default root outlives this test, so it is put back for those that run later in the
    // process.
    AssetDatabase::SetDefaultRoot(before);
}
