// Inputs the fuzzers found that broke a reader, kept in fuzz/regressions/ (fuzz seeds too). Each
// must be refused the reader's own way: its error type, the file named first.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ContentFolder.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

std::string Regression(const std::string& name) {
    std::ifstream in(fs::path(HS_SOURCE_DIR) / "fuzz/regressions" / name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), {}};
}

// A number past the double range ("1e400") makes the JSON reader throw its out_of_range
// error, which the readers did not turn into their own.
TEST(FuzzRegressionTest, SceneWithANumberPastTheDoubleRange) {
    ContentFolder content;
    content.Write("scenes/Big.json", Regression("scene/number-overflow.json"));
    engine::Runtime runtime;
    engine::AssetDatabase& db = engine::AssetDatabase::Current();
    db.SetRoot(content.path());
    engine::Scene scene("Big", -1);
    try {
        db.BuildScene("scenes/Big.json", scene);
        ADD_FAILURE() << "loaded";
    } catch (const engine::AssetError& e) {
        EXPECT_THAT(e.what(), StartsWith("scenes/Big.json: "));
        EXPECT_THAT(e.what(), HasSubstr("1e400"));
    }
    EXPECT_EQ(scene.rootCount(), 0);
}

TEST(FuzzRegressionTest, ClipAndControllerWithANumberPastTheDoubleRange) {
    const std::string text = Regression("animator/number-overflow.json");
    try {
        engine::AnimationClip::FromJson(text, "Big.clip.json");
        ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(e.what(), StartsWith("Big.clip.json: "));
    }
    try {
        engine::AnimatorController::FromJson(text, "Big.controller.json", "");
        ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(e.what(), StartsWith("Big.controller.json: "));
    }
}

// A level controller with none of its references set, as the scene-playing fuzzer found it:
// it dereferenced the missing jingle wiring. Now it says what is missing and the scene plays.
TEST(FuzzRegressionTest, ALevelWithNoReferencesSetPlaysAndNamesWhatIsMissing) {
    ContentFolder content;
    const auto scene =
        content.Write("scenes/Lone.json", Regression("scene/level-without-references.json"));
    const auto previous = engine::SceneManager::buildList();
    engine::AssetDatabase::InstallSceneLoader();
    engine::SceneManager::SetBuildList({scene.string()});
    {
        engine::LogCapture log;
        engine::Runtime runtime;
        engine::SceneManager::LoadScene(0);
        runtime.StepFrames(12, 1.0f / 60.0f);
        EXPECT_EQ(runtime.activeScene().buildIndex(), 0);
        EXPECT_NE(engine::GameObject::Find("Lone"), nullptr);
        EXPECT_TRUE(log.HasFragment(engine::LogLevel::Error, "_levelAudio is not set"));
    }
    engine::SceneManager::SetBuildList(previous);
}

// An int parameter's default went through float into int: past the int range that is
// undefined (the sanitizers stop there), and a fraction was cut off without a word.
TEST(FuzzRegressionTest, IntParameterDefaultsPastTheIntRangeOrWithAFraction) {
    const std::string outOfRange = Regression("animator/int-default-out-of-range.json");
    std::string fraction = outOfRange;
    fraction.replace(fraction.find("3e9"), 3, "2.5");
    for (const std::string& text : {outOfRange, fraction}) {
        SCOPED_TRACE(text);
        try {
            engine::AnimatorController::FromJson(text, "Count.controller.json", "");
            ADD_FAILURE() << "loaded";
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), StartsWith("Count.controller.json: parameters[0].default: "));
            EXPECT_THAT(e.what(), HasSubstr("is not a whole number"));
        }
    }
}

}  // namespace
