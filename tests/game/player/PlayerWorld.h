/*
 * Assembles a whole player in code, so that a test spells out just what differs from the usual
 * one. Open runs the test's build function while the level is set up, after PrepareLevel has
 * filled the sound list and created the report keeper. Inside that function AddCamera has to come
 * before AddPlayer, which hands the stored camera to the player's input. AddPlayer wires component
 * fields by name through SetField and returns plain pointers to the parts. Once Open has returned,
 * pointer calls are scheduled for the next frame and Step plays them.
 */
#pragma once
// A level scene of hs_test::LevelWorld with a floor, the follow camera and player characters
// built the way the player prefabs are, stepped one physics step per frame with a scripted
// pointer.

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/TweenSystem.h"
#include "game/camera/PlayerCamera.h"
#include "game/player/AnimationEvent.h"
#include "game/player/BaseballBat.h"
#include "game/player/FurnitureBreaker.h"
#include "game/player/ManagerAnimation.h"
#include "game/player/PlayerMoverInput.h"
#include "game/player/ShootCharacterMover.h"
#include "tests/game/level/LevelWorld.h"

namespace hs_test {

// Keeps the start reports the player input sends.
class StartAnalytics : public AnalyticsEventsHandler {
public:
    struct Report {
        int32_t levelNumber, levelCount, levelLoop;
        std::string levelName;
    };
    std::vector<int32_t> levelStarts;
    std::vector<Report> starts;
    void LevelStart(int32_t start) override { levelStarts.push_back(start); }
    void SendEventStart(int32_t level_number, const std::string& level_name, int32_t level_count,
                        int32_t level_loop) override {
        // Report keeps its numbers ahead of the name, so the name goes last here although it
        // arrives second. Count and loop have the same type, so swapping them would still compile.
        starts.push_back({level_number, level_count, level_loop, level_name});
    }
};

// Calls a registered method by name, as scene wiring does; a throwing call is logged.
inline void CallByName(engine::Object* target, std::string_view method) {
    // The lookup happens outside the guard: a name that is not registered throws std::logic_error
    // into the test, while an exception from the method itself ends up in the log.
    const engine::MethodInfo* m = target->GetClassInfo().FindMethod(method);
    if (m == nullptr) {
        throw std::logic_error("no method " + std::string(method));
    }
    engine::Runtime::Guard("test call", target, [&] { m->call(target, nullptr); });
}

// The path starts from the source directory set at build time, so the test's working directory
// does not matter. "BatPlayer" gives assets/animation/player/BatPlayer.controller.json below it.
// The caller owns the result.
inline std::unique_ptr<engine::AnimatorController> LoadController(const std::string& name) {
    return engine::AnimatorController::Load(
        std::string(HS_SOURCE_DIR) + "/assets/animation/player/" + name + ".controller.json");
}

// One player character as the prefabs build it.
struct PlayerParts {
    // These pointers neither own nor track their objects, so they are good just as long as the
    // scene keeps the objects. The mover, the breaker and the bat parts stay null when
    // PlayerOptions leaves them out.
    engine::GameObject* root = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::CapsuleCollider* capsule = nullptr;
    Quillfence::PlayerBehaviour::PlayerMoverInput* input = nullptr;
    ShootCharacterMover* mover = nullptr;
    ManagerAnimation* animation = nullptr;
    engine::AudioSource* footsteps = nullptr;
    engine::Animator* animator = nullptr;
    AnimationEvent* events = nullptr;
    // Runs parallel to ragdollColliders: the box at an index sits on the same object as the body
    // at that index.
    std::vector<engine::Rigidbody*> ragdoll;
    std::vector<engine::BoxCollider*> ragdollColliders;
    // Bat player only.
    Quillfence::PlayerBehaviour::FurnitureBreaker* breaker = nullptr;
    engine::GameObject* bat = nullptr;
    engine::AudioSource* batSound = nullptr;
    engine::Transform* pointAttack = nullptr;
};

struct PlayerOptions {
    std::string name = "Player";
    engine::Vector3 position;
    // Without a mover the test reads the input's direction itself.
    bool withMover = true;
    bool withBreaker = true;
    // Speed and smoothing are copied into the mover's fields, so they have no effect when
    // withMover is false.
    float speed = 4.0f;
    float smoothTime = 0.05f;
    bool useGravity = true;
};

class PlayerWorld {
public:
    // One physics step per frame.
    static constexpr float kStep = 0.02f;

    PlayerWorld() {
        // Subsystems made for the first time inside a contact callback break the frame loop's
        // walk over them; make them up front.
        world.rt.GetOrAdd<engine::AudioSystem>();
        world.rt.GetOrAdd<engine::TweenSystem>();
        // The controller and the clips have to exist before Open, because AddPlayer and
        // PrepareLevel hand out bare pointers to them while this object keeps the ownership.
        batController = LoadController("BatPlayer");
        for (auto* clip : {&steps, &stairSteps, &batClip, &shotClip}) {
            *clip = LongClip();
        }
    }

    // Builds level `index` with `build` adding the test's objects, runs its first frames and
    // puts the scripted pointer in place.
    template <class Build>
    LevelScene Open(Build build, int index = 1) {
        // Captures build by reference, so this hook is good for the duration of this call and no
        // longer.
        world.extraContent = [&](int, engine::Scene& scene) {
            PrepareLevel(scene);
            build(scene);
        };
        LevelScene s = world.Open(index);
        // Cleared because the hook refers to the local build; a level opened later through world
        // would otherwise call it after it is gone.
        world.extraContent = nullptr;
        level = s.level;
        // Set after the level has opened, so Press, MoveTo and Release may be used once Open has
        // returned, not inside the build function.
        pointer = &world.rt.GetOrAdd<engine::InputSystem>().Use<engine::ScriptedPointer>();
        return s;
    }

    // Fifty frames make one second of game time at 0.02 s each.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            world.rt.Step(kStep);
        }
    }

    // Pointer changes for the next frame.
    void Press(engine::Vector2 at) { pointer->Press(pointer->nextFrame(), at); }
    void MoveTo(engine::Vector2 at) { pointer->MoveTo(pointer->nextFrame(), at); }
    void Release() { pointer->Release(pointer->nextFrame()); }

    engine::GameObject* AddFloor(engine::Scene& scene) {
        engine::GameObject* floor = engine::GameObject::CreateIn(scene, "Floor");
        // The spelling counts: the mover tests expect floors tagged "Flor" to change the body's
        // constraints and untagged ones to leave them alone.
        floor->SetTag("Flor");
        // Half the box's height of 1 below zero, which puts the walking surface at y = 0.
        floor->transform()->SetPosition({0.0f, -0.5f, 0.0f});
        floor->AddComponent<engine::BoxCollider>()->SetSize({60.0f, 1.0f, 60.0f});
        return floor;
    }

    Quillfence::PlayerBehaviour::PlayerCamera* AddCamera(engine::Scene& scene, float yaw = 0.0f) {
        engine::GameObject* go = engine::GameObject::CreateIn(scene, "Camera");
        // Twelve up and twelve back with a pitch of 45 degrees looks straight at the origin when
        // yaw is 0. Another yaw turns the view on the spot without moving the camera.
        go->transform()->SetPosition({0.0f, 12.0f, -12.0f});
        go->transform()->SetEulerAngles({45.0f, yaw, 0.0f});
        camera = go->AddComponent<Quillfence::PlayerBehaviour::PlayerCamera>();
        return camera;
    }

    PlayerParts AddPlayer(engine::Scene& scene, const PlayerOptions& o = {}) {
        using engine::GameObject;
        PlayerParts p;
        p.root = GameObject::CreateIn(scene, o.name);
        p.root->SetTag("Player");
        p.root->transform()->SetPosition(o.position);
        p.body = p.root->AddComponent<engine::Rigidbody>();
        // Keeps contacts from tipping the upright capsule over.
        p.body->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
        p.body->SetUseGravity(o.useGravity);
        p.capsule = p.root->AddComponent<engine::CapsuleCollider>();
        // Half the height of 1.8, so the capsule reaches from 0 to 1.8 above the root and the
        // root's position is the player's feet.
        p.capsule->SetCenter({0.0f, 0.9f, 0.0f});
        p.capsule->SetRadius(0.35f);
        p.capsule->SetHeight(1.8f);
        p.input = p.root->AddComponent<Quillfence::PlayerBehaviour::PlayerMoverInput>();
        p.input->LevelName = "Kitchen";
        // Without an earlier AddCamera the input is left with no camera from here. With several
        // cameras the one added last is used.
        if (camera != nullptr) {
            p.input->SetCamera(camera);
        }
        p.footsteps = GameObject::CreateIn(scene, "Footsteps", p.root->transform())
                          ->AddComponent<engine::AudioSource>();
        p.footsteps->SetPlayOnAwake(false);
        p.footsteps->SetLoop(true);

        GameObject* model = GameObject::CreateIn(scene, "Model", p.root->transform());
        p.animator = model->AddComponent<engine::Animator>();
        p.animator->SetController(batController.get());
        p.events = model->AddComponent<AnimationEvent>();
        // Has to come before the ragdoll lists are copied below and before AddBreaker, which hangs
        // the bat on one of these bodies.
        BuildRagdoll(scene, model, p);

        if (o.withMover) {
            p.mover = p.root->AddComponent<ShootCharacterMover>();
            // The input decides the direction by default; a test can point this field at another
            // logic afterwards, as the mover tests do with their scripted one.
            SetField(p.mover, "_moverLogic", RefTo(p.input));
            SetField(p.mover, "_speed", o.speed);
            SetField(p.mover, "_smoothTime", o.smoothTime);
            SetField(p.mover, "_audioSource", RefTo(p.footsteps));
        }
        p.animation = p.root->AddComponent<ManagerAnimation>();
        SetField(p.animation, "_event", RefTo(p.events));
        SetField(p.animation, "_animator", RefTo(p.animator));
        std::vector<engine::Value> bodies, colliders;
        // Both lists are filled in one pass to keep each body and its collider at the same index.
        for (size_t i = 0; i < p.ragdoll.size(); ++i) {
            bodies.push_back(RefTo(p.ragdoll[i]));
            colliders.push_back(RefTo(p.ragdollColliders[i]));
        }
        // Fields are addressed by string, so the odd spelling has to match the component's own
        // field name.
        SetField(p.animation, "_regdollRigidBodies", engine::Value(bodies));
        SetField(p.animation, "_regdollColliders", engine::Value(colliders));

        if (o.withBreaker) {
            AddBreaker(scene, p);
        }
        return p;
    }

    engine::Runtime& rt() { return world.rt; }

    LevelWorld world;
    engine::ScriptedPointer* pointer = nullptr;
    Quillfence::GameMeta::Level* level = nullptr;
    Quillfence::PlayerBehaviour::PlayerCamera* camera = nullptr;
    // Created anew for each level that Open builds, so reports from an earlier level are not in
    // it.
    StartAnalytics* analytics = nullptr;
    std::unique_ptr<engine::AnimatorController> batController;
    std::unique_ptr<engine::AudioClip> steps, stairSteps, batClip, shotClip;

private:
    static std::unique_ptr<engine::AudioClip> LongClip() {
        engine::SampleBuffer samples;
        samples.frequency = 8000;
        // 240000 samples at 8000 per second last 30 seconds, far longer than the few seconds these
        // tests step, so a source that stops playing was stopped and did not just run out.
        samples.samples.assign(8000 * 30, 0.1f);
        return engine::AudioClip::Create("clip", std::move(samples));
    }

    // The level's sound list gets the player's clips; the start reports are kept.
    void PrepareLevel(engine::Scene& scene) {
        // Looks at root objects alone; a sound list on a child object would keep its own clips.
        for (engine::GameObject* root : scene.GetRootGameObjects()) {
            if (auto* sounds = root->GetComponent<SoundList>()) {
                sounds->Steps = steps.get();
                sounds->StepsOnStairs = stairSteps.get();
                sounds->BaseballBat = batClip.get();
                sounds->Shoot_AK_Minigun = shotClip.get();
            }
        }
        analytics =
            engine::GameObject::CreateIn(scene, "Analytics")->AddComponent<StartAnalytics>();
    }

    // Seven kinematic bodies in the model's bone tree; the sixth (index 5, the chest) takes the
    // blow.
    static void BuildRagdoll(engine::Scene& scene, engine::GameObject* model, PlayerParts& p) {
        struct Part {
            const char* name;
            int parent;  // index in this table, -1: the model
            engine::Vector3 position;
            engine::Vector3 center;
            engine::Vector3 size;
        };
        // A parent has to stand above its children, since made is indexed while it is still being
        // filled. Positions are relative to the parent: the head ends up at 0.95 + 0.35 + 0.45 =
        // 1.75 above the model.
        const Part parts[] = {
            {"Hips", -1, {0.0f, 0.95f, 0.0f}, {}, {0.4f, 0.15f, 0.22f}},
            {"Spine", 0, {0.0f, 0.35f, 0.0f}, {}, {0.45f, 0.5f, 0.25f}},
            {"Head", 1, {0.0f, 0.45f, 0.0f}, {}, {0.25f, 0.25f, 0.25f}},
            {"ArmL", 1, {-0.4f, 0.25f, 0.0f}, {0.0f, -0.3f, 0.0f}, {0.12f, 0.6f, 0.12f}},
            {"ArmR", 1, {0.4f, 0.25f, 0.0f}, {0.0f, -0.3f, 0.0f}, {0.12f, 0.6f, 0.12f}},
            {"LegL", 0, {-0.12f, -0.5f, 0.0f}, {}, {0.15f, 0.8f, 0.15f}},
            {"LegR", 0, {0.12f, -0.5f, 0.0f}, {}, {0.15f, 0.8f, 0.15f}},
        };
        std::vector<engine::GameObject*> made;
        std::vector<engine::Rigidbody*> bodies;
        std::vector<engine::BoxCollider*> boxes;
        for (const Part& part : parts) {
            engine::Transform* parent =
                part.parent < 0 ? model->transform() : made[part.parent]->transform();
            engine::GameObject* go = engine::GameObject::CreateIn(scene, part.name, parent);
            go->transform()->SetLocalPosition(part.position);
            bodies.push_back(go->AddComponent<engine::Rigidbody>());
            auto* box = go->AddComponent<engine::BoxCollider>();
            // The arms' boxes hang 0.3 below their bone with a length of 0.6, so the bone sits at
            // the shoulder end and the box reaches down to -0.6.
            box->SetCenter(part.center);
            box->SetSize(part.size);
            boxes.push_back(box);
            made.push_back(go);
        }
        // Listed legs, arms, head, chest, hips.
        for (int i : {5, 6, 3, 4, 2, 1, 0}) {
            // Table row 4, the right arm, lands at list index 3, and row 1, the spine, at index 5.
            // AddBreaker relies on the first of these.
            p.ragdoll.push_back(bodies[i]);
            p.ragdollColliders.push_back(boxes[i]);
        }
    }

    static void AddBreaker(engine::Scene& scene, PlayerParts& p) {
        using engine::GameObject;
        GameObject* point = GameObject::CreateIn(scene, "AttackPoint", p.root->transform());
        point->transform()->SetLocalPosition({0.0f, 0.9f, 0.75f});
        p.pointAttack = point->transform();
        // In the right hand, pointing forward and a little down.
        p.bat = GameObject::CreateIn(scene, "Bat", p.ragdoll[3]->transform());
        // The bat is 0.9 long and centred here, so with the 25 degree tilt its near end lies at
        // about (0, -0.6, 0), the lower end of the arm's box.
        p.bat->transform()->SetLocalPosition({0.0f, -0.79f, 0.41f});
        p.bat->transform()->SetLocalEulerAngles({25.0f, 0.0f, 0.0f});
        p.bat->SetTag("Weapon");
        auto* batBox = p.bat->AddComponent<engine::BoxCollider>();
        batBox->SetSize({0.08f, 0.08f, 0.9f});
        // As a trigger the bat reports overlaps without pushing bodies around.
        batBox->SetTrigger(true);
        auto* bat = p.bat->AddComponent<BaseballBat>();
        // Starts hidden; BaseballBat::SetActiveWait switches this same object on and off.
        p.bat->SetActive(false);
        p.batSound = GameObject::CreateIn(scene, "BatSound", p.root->transform())
                         ->AddComponent<engine::AudioSource>();
        p.batSound->SetPlayOnAwake(false);
        p.batSound->SetLoop(true);
        p.breaker = p.root->AddComponent<Quillfence::PlayerBehaviour::FurnitureBreaker>();
        // A mask with just layer 6 set, so an object the breaker is meant to find has to be put on
        // that layer.
        SetField(p.breaker, "_breakableMask", 1 << 6);
        SetField(p.breaker, "_pointAttack", RefTo(point));
        SetField(p.breaker, "_weapon", RefTo(bat));
        SetField(p.breaker, "_audioSource", RefTo(p.batSound));
        // Closes the circle: the event receiver beside the animator was made before the breaker
        // existed, so it can be connected no earlier than here.
        SetField(p.events, "_invokable", RefTo(p.breaker));
    }
};

}  // namespace hs_test
