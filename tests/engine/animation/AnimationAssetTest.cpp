/*
 * Checks that animation controllers, clips and hook channels load through the asset database as
 * shared objects, and that a broken controller reports where it went wrong. The first test loads a
 * scene from the data folder, steps the runtime by fixed frames and compares pointers and played
 * results. The second writes its own files to a temporary folder and loads one bad controller
 * after another, first directly and then through a scene that refers to it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorStateInfo.h"
#include "engine/animation/StateHook.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const fs::path kData = fs::path(HS_SOURCE_DIR) / "tests/engine/animation/data";
constexpr float kDt = 0.02f;

// An event channel as the game has them: a data asset that hooks raise.
class TestChannel : public Object {
    HS_OBJECT(TestChannel, Object)
public:
    int raised = 0;
};

class ChannelHook : public StateHook {
    HS_OBJECT(ChannelHook, StateHook)
public:
    void OnStateEnter(Animator&, const AnimatorStateInfo&, int) override {
        // A hook without a channel is allowed and raises nothing.
        if (_onEnter)
            ++_onEnter->raised;
    }
    Ref<TestChannel> _onEnter;
};

class StepCounter : public Behaviour {
    HS_OBJECT(StepCounter, Behaviour)
public:
    void Step() { ++steps; }
    int steps = 0;
};

// The JSON files refer to these classes, the hook field and the step method by the strings
// registered here, so a rename has to be made in the data as well.
HS_DEFINE(TestChannel, "TestChannel") {}
HS_DEFINE(ChannelHook, "ChannelHook") {
    c.Field("_onEnter", &ChannelHook::_onEnter);
}
HS_DEFINE(StepCounter, "StepCounter") {
    c.Method("Step", &StepCounter::Step);
}

}  // namespace

TEST(AnimationAssets, SceneAnimatorPlaysAControllerFromTheAssetDatabase) {
    Runtime rt;
    AssetDatabase& db = AssetDatabase::Current();
    db.SetRoot(kData);
    SceneManager::SetBuildList({"scenes/Hero.json"});
    SceneManager::LoadScene(0);
    rt.Step(kDt);
    GameObject* hero = GameObject::Find("Hero");
    ASSERT_NE(hero, nullptr);
    auto* animator = hero->GetComponent<Animator>();
    ASSERT_NE(animator->controller(), nullptr);
    // Compares pointers, not contents: loading the path again has to hand back the very controller
    // the scene's animator already uses.
    EXPECT_EQ(animator->controller(), db.Load<AnimatorController>("anim/Hero.controller.json"));
    EXPECT_EQ(animator->controller()->name(), "Hero");

    // 30 frames of 0.02 s are 0.6 s of play, by which time the walk must have put the arm at 0.6
    // and called Step exactly once.
    rt.StepFrames(30, kDt);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
    EXPECT_NEAR(GameObject::Find("Hero/Arm")->transform()->localPosition().x, 0.6f, 1e-3f);
    EXPECT_EQ(hero->GetComponent<StepCounter>()->steps, 1);

    // The clip beside the controller is an asset of its own; the one named by path is the very
    // clip the flag's Animation plays.
    EXPECT_TRUE(db.isLoaded("anim/Walk.clip.json"));
    const auto& states = animator->controller()->layers[0].states;
    EXPECT_EQ(states[0].clip, db.Load<AnimationClip>("anim/Walk.clip.json"));
    EXPECT_EQ(states[1].clip, GameObject::Find("Flag")->GetComponent<Animation>()->clip());

    // The hook's channel field is the shared data asset.
    auto* channel = db.Load<TestChannel>("events/AttackBegan.json");
    // The trigger is acted on in the next step, which enters Attack and runs its hook. The count
    // is read through the separately loaded channel, so it reaches 1 only if hook and database
    // share one object.
    animator->SetTrigger("Attack");
    rt.Step(kDt);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Attack"));
    EXPECT_EQ(channel->raised, 1);
    // Another 0.6 s must be enough for Attack to finish and hand back to Walk.
    rt.StepFrames(30, kDt);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
    EXPECT_NEAR(hero->transform()->localScale().y, 1.0f, 1e-4f);  // Walk leaves it at rest
}

TEST(AnimationAssets, BrokenControllerFilesNameTheFileTheEntryAndTheCause) {
    // The process id keeps test runs that go on at the same time out of each other's folder.
    const fs::path dir = fs::path(::testing::TempDir()) / ("hs_anim_" + std::to_string(getpid()));
    fs::create_directories(dir / "anim");
    fs::create_directories(dir / "events");
    fs::create_directories(dir / "scenes");
    auto write = [&](const std::string& name, const std::string& text) {
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before anything loads it.
        std::ofstream(dir / name) << text;
    };
    write("anim/Walk.clip.json",
          R"({"curves": [{"property": "localPosition.x", "keys": [[0, 0]]}]})");
    // Well-formed JSON with an empty key list, so the failure comes from the clip's contents and
    // not from parsing. The last row refers to it.
    write("anim/Broken.clip.json", R"({"curves": [{"property": "localPosition.x", "keys": []}]})");
    write("events/AttackBegan.json", R"({"type": "TestChannel"})");
    write("scenes/Hero.json", R"({"objects": [{"id": "hero", "name": "Hero", "components": [
        {"type": "Animator", "fields": {"controller": {"asset": "anim/Bad.controller.json"}}}]}]})");

    struct Row {
        const char* state;  // one state of the only layer; Walk.clip.json loads before it fails
        const char* expected;
    };
    // Each fragment is pasted into the first state, right after its clip. The last three close
    // that state themselves and open a second one named Other, left unclosed because the
    // surrounding text adds the final brace; that is why two of them expect states[1] in the
    // message. The last expects the clip file's own path instead, since the fault lies inside that
    // file.
    const Row rows[] = {
        {R"("hooks": [{"type": "ChannelHook", "fields": {"_onEnter": {"asset": "events/Nope.json"}}}])",
         "anim/Bad.controller.json: layers[0].states[0].hooks[0].fields._onEnter: "
         "events/Nope.json"},
        {R"("hooks": [{"type": "ChannelHook", "fields": {"_onEnter": {"asset": "anim/Walk.clip.json"}}}])",
         "layers[0].states[0].hooks[0].fields._onEnter: reference to 'Walk'"},
        {R"("hooks": [{"type": "ChannelHook", "fields": {"_onEnter": 3}}])",
         "layers[0].states[0].hooks[0].fields._onEnter: expected a reference"},
        {R"("transitions": [{"to": "Other"}]}, {"name": "Other", "clip": {"asset": "events/AttackBegan.json"})",
         "layers[0].states[1].clip: 'events/AttackBegan.json' is not an animation clip"},
        {R"("transitions": [{"to": "Other"}]}, {"name": "Other", "clip": "Missing.clip.json")",
         "layers[0].states[1].clip: anim/Missing.clip.json"},
        {R"("transitions": [{"to": "Other"}]}, {"name": "Other", "clip": "Broken.clip.json")",
         "anim/Broken.clip.json: curves[0].keys: needs keys"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        // The same file is overwritten for each row, so the scene written above can keep one fixed
        // reference to it.
        write(
            "anim/Bad.controller.json",
            std::string(
                R"({"layers": [{"name": "L", "states": [{"name": "Walk", "clip": "Walk.clip.json", )") +
                row.state + "}]}]}");
        Runtime rt;
        AssetDatabase& db = AssetDatabase::Current();
        db.SetRoot(dir);
        try {
            db.Load<AnimatorController>("anim/Bad.controller.json");
            // Reached only when the load returns without throwing. The failure is non-fatal, so
            // the remaining rows still run.
            ADD_FAILURE() << "no error";
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(row.expected), std::string::npos) << e.what();
        }
        EXPECT_FALSE(db.isLoaded("anim/Walk.clip.json"));  // dropped with the failed load

        // Named by a scene: the scene's error leads to the same place.
        Scene scene("Hero", -1);
        try {
            db.BuildScene("scenes/Hero.json", scene);
            ADD_FAILURE() << "no error";
        } catch (const AssetError& e) {
            const std::string what = e.what();
            // The outer error has to carry the whole chain: the scene file, the object being built
            // and the same inner cause as the direct load.
            EXPECT_NE(what.find("scenes/Hero.json"), std::string::npos) << what;
            EXPECT_NE(what.find("'Hero'"), std::string::npos) << what;
            EXPECT_NE(what.find(row.expected), std::string::npos) << what;
        }
        // The failure happens while Hero's components are being filled in, and the half-built
        // object must not stay behind in the scene.
        EXPECT_EQ(scene.rootCount(), 0);
    }
    // The checks in the loop are non-fatal, so a row with a wrong message still gets to this
    // clean-up.
    fs::remove_all(dir);
}
