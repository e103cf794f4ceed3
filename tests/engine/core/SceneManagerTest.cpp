/*
 * Checks how scenes are loaded, activated and replaced, without reading real scene files. SetUp
 * installs a build list and a loader function that fills a scene with one object or throws. A test
 * then asks for a scene by its index in that list and steps the Runtime, since the switch happens
 * during a step. A global wake counter shows whether and when the new scene's components woke.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {
int g_awakes = 0;
class Waker : public Behaviour {
    HS_OBJECT(Waker, Behaviour)
    void Awake() override { ++g_awakes; }
};
HS_DEFINE(Waker, "Test.Waker") {}

// Scenes are "level<N>": one object named after the file, with a Waker; "broken" throws.
class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_awakes = 0;
        SceneManager::SetBuildList(
            {"scenes/boot.json", "scenes/level1.json", "scenes/broken.json"});
        SceneManager::SetSceneLoader([](const std::string& path, Scene& scene) {
            if (path.find("broken") != std::string::npos)
                throw std::runtime_error(path + ": bad json");
            // Keeps what follows the last slash, so "scenes/level1.json" gives "from level1.json".
            // Without a slash rfind returns npos, npos + 1 wraps to 0 and the whole path is kept.
            GameObject::CreateIn(scene, "from " + path.substr(path.rfind('/') + 1))
                ->AddComponent<Waker>();
        });
    }
    void TearDown() override { SceneManager::SetSceneLoader({}); }
    Runtime rt;
};
}  // namespace

TEST_F(SceneManagerTest, SynchronousLoadSwitchesAtTheEndOfTheFrame) {
    Ref<GameObject> old = GameObject::Create("old");
    SceneManager::LoadScene(1);
    EXPECT_TRUE(old);
    rt.Step(0.02f);
    EXPECT_FALSE(old);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "level1");
    EXPECT_NE(GameObject::Find("from level1.json"), nullptr);
    EXPECT_EQ(g_awakes, 1);
}

TEST_F(SceneManagerTest, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    auto op = SceneManager::LoadSceneAsync(1);
    // Set before the first step, as the load could otherwise be activated in it. Progress goes
    // from 0 to 0.9, holds there for five more frames, and reaches 1 in the step after activation
    // is allowed.
    op->SetAllowSceneActivation(false);
    EXPECT_FLOAT_EQ(op->progress(), 0.0f);
    rt.Step(0.02f);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_EQ(g_awakes, 0) << "the staged scene does not wake before activation";
    EXPECT_EQ(GameObject::Find("from level1.json"), nullptr);
    rt.StepFrames(5, 0.02f);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    op->SetAllowSceneActivation(true);
    rt.Step(0.02f);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
    EXPECT_EQ(g_awakes, 1);
}

TEST_F(SceneManagerTest, FailedOrInvalidLoadsKeepTheCurrentScene) {
    struct Row {
        int index;
        const char* logFragment;
    };
    for (Row row :
         {Row{2, "bad json"}, Row{7, "build list has 3 scenes"}, Row{-1, "build index -1"}}) {
        LogCapture log;
        // A new object in each row shows whether the scene was kept. It is destroyed at the end of
        // the row, so the next one starts without it.
        Ref<GameObject> current = GameObject::Create("current");
        auto op = SceneManager::LoadSceneAsync(row.index);
        rt.StepFrames(2, 0.02f);
        EXPECT_TRUE(current) << row.index;
        EXPECT_TRUE(op->isDone());
        EXPECT_FALSE(op->error().empty());
        EXPECT_TRUE(log.HasFragment(LogLevel::Error, row.logFragment)) << row.index;
        Object::DestroyImmediate(current.get());
    }
}

TEST_F(SceneManagerTest, SceneLoadedFiresAfterTheNewSceneWoke) {
    int seen = -2;
    // Puts two facts into one number: build index 1 times 10 plus one wake gives 11. Fired before
    // the wake it would be 10, and -2 would mean it never ran.
    auto id =
        SceneManager::sceneLoaded().Add([&](Scene& s) { seen = s.buildIndex() * 10 + g_awakes; });
    SceneManager::LoadScene(1);
    rt.Step(0.02f);
    SceneManager::sceneLoaded().Remove(id);
    EXPECT_EQ(seen, 11);
}

namespace {
class Keeper : public Behaviour {
    HS_OBJECT(Keeper, Behaviour)
    void Awake() override { Object::DontDestroyOnLoad(gameObject()); }
};
HS_DEFINE(Keeper, "Test.Keeper") {}
}  // namespace

TEST_F(SceneManagerTest, ARootMovingToThePersistentSceneWhileWakingSkipsNoOther) {
    SceneManager::SetSceneLoader([](const std::string&, Scene& scene) {
        // This first root leaves the scene while the roots are being woken. A plain loop by index
        // would then have "next" slide to position 0, go on to 1 and miss it, leaving g_awakes at
        // 0.
        GameObject::CreateIn(scene, "keeper")->AddComponent<Keeper>();
        GameObject::CreateIn(scene, "next")->AddComponent<Waker>();
    });
    SceneManager::LoadScene(1);
    rt.Step(0.02f);
    EXPECT_EQ(g_awakes, 1);
    EXPECT_EQ(rt.persistentScene().rootCount(), 1);
}
