// Every character of the game in every pose its controller offers: run, idle, strike, cheer,
// hiding, the neighbour's patrol, alarm, chase and kick. The figures are the shipped models and
// controllers without the behaviours that move them; each one is driven by the parameters the
// game's code writes, must reach the named state, and every character gets a picture kept as an
// artifact for people to judge.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PngFile.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"

namespace fs = std::filesystem;

namespace {

// The fixed frame step; the settling time below comes to about 96 such frames.
constexpr float kDt = 1.0f / 60.0f;
// Seconds every figure plays before its picture is taken.
constexpr float kSettle = 1.6f;

// One figure of a picture: after kSettle seconds the animator must be in the state called `state`
// on layer `layer`.
struct Pose {
    const char* title;
    // Writes the parameters the game would; called once, `start` seconds into the play.
    std::function<void(engine::Animator&)> drive;
    int layer;
    const char* state;
    float start = 0.0f;
    // Moves the figure with its clips' root motion, as hiding does.
    bool rootMotion = false;
    // A child switched on for the pose (the entity player's picked-up bat).
    const char* show = nullptr;
};

// A character and the poses it must reach. Each pose is played by its own copy of the model, so no
// pose starts from what another one left behind.
struct Character {
    const char* name;
    const char* prefab;
    std::vector<Pose> poses;
};

// Captures by value because the returned function is called long after this one has ended.
// Velocity is written only when it is above zero, so poses without a speed leave that parameter as
// the controller has it.
auto Ints(int base, int hands, float velocity = 0.0f) {
    return [=](engine::Animator& a) {
        a.SetInteger("BaseLayer", base);
        a.SetInteger("HandsLayer", hands);
        if (velocity > 0.0f)
            a.SetFloat("Velocity", velocity);
    };
}

// The standing strike is looked up on layer 0 and the running one on layer 1. Victory and cheer
// write the same numbers, since they are two layers of one moment: the same parameters must give
// Victory on layer 0 and Cheer on layer 1.
std::vector<Pose> PlayerPoses(const char* strike) {
    return {{"idle", Ints(1, 1), 0, "Idle"},
            {"run", Ints(1, 1, 1.0f), 0, "Run"},
            {"strike", Ints(0, 2), 0, strike},
            {"strike running", Ints(1, 2, 1.0f), 1, "Attack During Run"},
            {"victory", Ints(5, 1), 0, "Victory"},
            {"cheer", Ints(5, 1), 1, "Cheer"}};
}

const std::vector<Character>& Characters() {
    // Alarm and chase write the same parameters and differ only in time: alarm is driven at 1.35 s
    // and checked about 0.25 s later, while chase has the full 1.6 s to pass on to its state. The
    // entity neighbour's swing is likewise driven late, at 1.2 s, to be caught in its state.
    static const std::vector<Character> all = {
        {"bat-player", "prefabs/player/BatPlayer.json", PlayerPoses("Idle Strike")},
        {"rifle-player", "prefabs/player/RiflePlayer.json", PlayerPoses("Idle Strike")},
        {"neighbour",
         "prefabs/neighbour/Neighbour.json",
         {{"idle", Ints(0, 0), 0, "Idle"},
          {"patrol", Ints(1, 1), 0, "Patrol"},
          {"alarm", Ints(1, 2), 0, "Alarm", kSettle - 0.25f},
          {"chase", Ints(1, 2), 0, "Chase"},
          {"kick", Ints(0, 1), 0, "Kick"},
          {"cheer", Ints(5, 0), 0, "Cheer"},
          {"dismay", Ints(5, 1), 0, "Dismay"}}},
        {"entity-player",
         "prefabs/entity/EntityPlayer.json",
         {{"idle", [](engine::Animator&) {}, 0, "Idle"},
          {"run", [](engine::Animator& a) { a.SetFloat("Velocity", 1.0f); }, 0, "Run"},
          {"punch", [](engine::Animator& a) { a.SetBool("Attacking", true); }, 1, "Punch"},
          {"bat swing",
           [](engine::Animator& a) {
               // Attacking alone gives Punch, as in the pose above; Armed turns it into the bat
               // swing.
               a.SetBool("Armed", true);
               a.SetBool("Attacking", true);
           },
           1, "Bat Swing", 0.0f, false, "Hips/Spine/ArmR/Bat"},
          {"hidden", [](engine::Animator& a) { a.SetTrigger("HideIn"); }, 0, "Hidden", 0.0f, true},
          {"victory", [](engine::Animator& a) { a.SetBool("Victory", true); }, 0, "Victory"}}},
        {"entity-neighbour",
         "prefabs/entity/Neighbour.json",
         {{"idle", [](engine::Animator& a) { a.SetInteger("Base", 0); }, 0, "Idle"},
          {"walk", [](engine::Animator& a) { a.SetInteger("Base", 1); }, 0, "Walk"},
          {"swing", [](engine::Animator& a) { a.SetTrigger("Attack"); }, 0, "Swing",
           kSettle - 0.4f},
          {"cheer",
           [](engine::Animator& a) {
               // The trigger that gives Swing when checked after 0.4 s; with Hands and Win set as
               // well and the full 1.6 s to play, the figure must end in Cheer.
               a.SetTrigger("Attack");
               a.SetInteger("Hands", 2);
               a.SetBool("Win", true);
           },
           0, "Cheer"}}},
    };
    return all;
}

// The model of a character prefab with only what draws and animates it: movers, sensors,
// bodies and colliders stay behind, so no level is needed.
engine::GameObject* Figure(const std::string& prefab, const engine::Vector3& at, float yaw) {
    engine::GameObject* original = engine::AssetDatabase::Current().LoadPrefab(prefab);
    // An ASSERT needs a function that returns void, so failures are noted here and null is
    // returned, which the test then asserts on.
    EXPECT_NE(original, nullptr) << prefab;
    if (original == nullptr)
        return nullptr;
    engine::Transform* model = original->transform()->Find("Model");
    EXPECT_NE(model, nullptr) << prefab << " has no Model";
    if (model == nullptr)
        return nullptr;
    static const std::set<std::string> kept = {"Transform", "Animator", "MeshFilter",
                                               "MeshRenderer"};
    engine::Runtime& rt = engine::Runtime::Current();
    engine::GameObject* figure = nullptr;
    {
        // Holds back the lifecycle of the copy until the unwanted components are gone; otherwise
        // behaviours that need a level could wake up first. Awaken is called only after this block
        // has ended.
        engine::Runtime::LifecycleHold hold(rt);
        figure = engine::Object::Instantiate(model->gameObject(), at,
                                             engine::Quaternion::Euler(0, yaw, 0));
        // The argument includes inactive children, so parts that are switched off, such as the
        // bat, are stripped as well.
        for (engine::Component* c : figure->GetComponentsInChildren<engine::Component>(true))
            if (!kept.count(c->GetClassInfo().name()))
                engine::Object::DestroyImmediate(c);
    }
    rt.Awaken(figure);
    return figure;
}

class CharacterPoses : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = engine::Window::Open();
        engine::AssetDatabase::SetDefaultRoot(fs::path(HS_SOURCE_DIR) / "assets");
        // Frames run headless while the poses settle; Shoot switches to the window just for the
        // picture.
        rt_.GetOrAdd<engine::RenderSystem>().UseHeadless();
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        camera_ = cam->AddComponent<engine::Camera>();
        camera_->SetOrthographic(true);
        camera_->SetOrthographicSize(5.0f);
        camera_->SetBackgroundColor(engine::Color(0.62f, 0.83f, 0.94f, 1.0f));
        engine::GameObject* sun = engine::GameObject::Create("Sun");
        sun->transform()->SetRotation(engine::Quaternion::Euler(35, 25, 0));
        sun->AddComponent<engine::Light>()->SetShadowStrength(0.5f);
        floor_ = engine::AssetDatabase::Current().Load<engine::Material>(
            "prefabs/level/materials/FloorOak.json");
    }

    // Three figures a row, rows one above the other, all turned toward the camera.
    static engine::Vector3 Cell(size_t i, float x0) {
        // Pose 4 lands in the middle column of the second row, at (x0, 0), and pose 6 starts the
        // third row at (x0 - 1.9, -3.2). The integer division by 3 picks the row.
        return {x0 + (static_cast<float>(i % 3) - 1.0f) * 1.9f,
                3.2f - 3.2f * static_cast<float>(i / 3), 0.0f};
    }

    void Plinth(const engine::Vector3& at) {
        engine::GameObject* go = engine::GameObject::Create("Plinth");
        // Lowered by half the plinth's 0.06 thickness, so that its top is level with the figure's
        // origin.
        go->transform()->SetPosition(at + engine::Vector3(0, -0.03f, 0));
        go->transform()->SetLocalScale({1.6f, 0.06f, 1.4f});
        go->AddComponent<engine::MeshFilter>()->SetSharedMesh(box_.get());
        go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(floor_);
    }

    void Shoot(const std::string& name, float x0) {
        camera_->transform()->SetPosition({x0, 1.1f, -20.0f});
        auto& render = rt_.GetOrAdd<engine::RenderSystem>();
        render.UseWindow(*window_);
        // These two frames are drawn into the window before the picture is saved. They also move
        // the animations on by 1/30 s, so the test checks the states before it calls Shoot.
        rt_.Step(kDt);
        rt_.Step(kDt);
        const std::string file = (fs::path(HS_ARTIFACTS) / ("poses-" + name + ".png")).string();
        std::string error;
        EXPECT_TRUE(render.SaveScreenshot(file, &error)) << error;
        render.UseHeadless();
        engine::Image image;
        // Reads the file back to prove that a valid picture was written; without it the width
        // below would mean nothing.
        ASSERT_TRUE(engine::PngFile::Read(file, image, error)) << error;
        EXPECT_EQ(image.width, 540);
    }

    // Declared before the runtime and so destroyed after it, which keeps the window alive while
    // the render system still exists.
    std::unique_ptr<engine::Window> window_;
    engine::Runtime rt_;
    // Listens from construction on, before SetUp loads any content, so complaints raised during
    // loading count in the final check too.
    engine::LogCapture log_;
    engine::Camera* camera_ = nullptr;
    engine::Material* floor_ = nullptr;
    std::unique_ptr<engine::Mesh> box_ = engine::PrimitiveMesh::Box();
};

TEST_F(CharacterPoses, EveryCharacterReachesEachOfItsPosesWithAllItsParts) {
    fs::create_directories(HS_ARTIFACTS);
    float x0 = 0.0f;
    for (const Character& character : Characters()) {
        SCOPED_TRACE(character.name);
        std::vector<engine::Animator*> animators;
        for (size_t i = 0; i < character.poses.size(); ++i) {
            const Pose& pose = character.poses[i];
            Plinth(Cell(i, x0));
            engine::GameObject* figure = Figure(character.prefab, Cell(i, x0), 150.0f);
            ASSERT_NE(figure, nullptr);
            auto* animator = figure->GetComponent<engine::Animator>();
            ASSERT_NE(animator, nullptr);
            animator->SetApplyRootMotion(pose.rootMotion);
            if (pose.show != nullptr) {
                engine::Transform* part = figure->transform()->Find(pose.show);
                ASSERT_NE(part, nullptr) << pose.show;
                part->gameObject()->SetActive(true);
            }
            // Kept in the order of the poses, so one index serves the animator, its pose and its
            // driven flag.
            animators.push_back(animator);
        }
        std::vector<bool> driven(animators.size(), false);
        // A pose is driven on the first frame whose time has reached its start. The flag keeps it
        // to one call, as a trigger set again on each frame could restart the state under test.
        for (float t = 0.0f; t < kSettle; t += kDt) {
            for (size_t i = 0; i < animators.size(); ++i) {
                if (!driven[i] && t >= character.poses[i].start) {
                    character.poses[i].drive(*animators[i]);
                    driven[i] = true;
                }
            }
            rt_.Step(kDt);
        }
        for (size_t i = 0; i < animators.size(); ++i) {
            const Pose& pose = character.poses[i];
            EXPECT_EQ(animators[i]->GetCurrentAnimatorStateInfo(pose.layer).name, pose.state)
                << pose.title;
        }
        Shoot(character.name, x0);
        // A row of figures spans 3.8 units between its outer centres, so a shift of 20 keeps the
        // earlier characters, which stay in the scene, out of the next picture.
        x0 += 20.0f;
    }
    // The figures leave the clips' event receivers behind; any other complaint is a fault of
    // the content (a curve on a missing bone, a property the bone lacks).
    for (const engine::LogLine& line : log_.lines()) {
        // Anything above Info must be the one expected complaint about clip events without a
        // receiver.
        if (line.level != engine::LogLevel::Info) {
            EXPECT_NE(line.message.find("which no behaviour of the object has"), std::string::npos)
                << line.message;
        }
    }
}

}  // namespace
