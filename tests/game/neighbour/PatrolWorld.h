/*
 * Builds a complete scene around a patrolling neighbour and gives tests direct pointers to its
 * parts. The constructor prepares the engine systems, the animator controller and the sound clips,
 * then opens the level, during which Build creates the objects and wires their fields together.
 * After that a test moves time on with Step or StepSeconds and reads directions, animator layers
 * and sounds. The spec is fixed at construction, so a different path or speed needs a new
 * PatrolWorld.
 */
#pragma once
// A level scene of hs_test::LevelWorld with the patrolling neighbour (mover logic, body mover,
// animation, weapon, eye), the player and the game camera, stepped one physics step per frame.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenSystem.h"
#include "game/camera/PlayerCamera.h"
#include "game/neighbour/EnemyEye.h"
#include "game/neighbour/EnemyMover.h"
#include "game/neighbour/EnemyMoverLogic.h"
#include "game/neighbour/InvisibleLogic.h"
#include "game/player/EnemyAnimation.h"
#include "tests/game/level/LevelWorld.h"

namespace hs_test {

struct PatrolSpec {
    std::vector<engine::Vector3> waypoints{{0, 0, 6}, {6, 0, 6}, {6, 0, 0}};
    // Handed to the logic as `_indexesOfStops`; empty by default.
    std::vector<int> stops;
    float timeOfStop = 1.0f;
    float minDistance = 0.5f;
    float speed = 4.0f;
    float smoothTime = 0.2f;
    engine::Vector3 neighbourAt{0, 0, 0};
    engine::Vector3 playerAt{-8, 0, -8};
    // Gravity off, no floor: contacts come only from what a test hands over.
    bool floating = false;
};

class PatrolWorld {
public:
    // Each frame lasts exactly this long, so frame counts convert directly to time: 50 frames are
    // one second.
    static constexpr float kStep = 0.02f;

    // The order matters. Build runs while the level opens and reads the controller and the four
    // clip pointers, so these must be set before Open; `level` can be fetched only once the level
    // is there.
    explicit PatrolWorld(const PatrolSpec& spec = {}) : spec_(spec) {
        world.rt.GetOrAdd<engine::PhysicsSystem>();
        world.rt.GetOrAdd<engine::RenderSystem>();
        world.rt.GetOrAdd<engine::AudioSystem>();
        world.rt.GetOrAdd<engine::TweenSystem>();
        controller = engine::AnimatorController::Load(
            std::string(HS_SOURCE_DIR) + "/assets/animation/player/BatPlayer.controller.json");
        // Four different clips of the world are borrowed, so a test can tell by the pointer which
        // sound is playing. The world keeps ownership.
        steps = world.breakClips[0].get();
        stairSteps = world.breakClips[1].get();
        bat = world.breakClips[2].get();
        alarm = world.breakClips[3].get();
        world.extraContent = [this](int, engine::Scene& scene) { Build(scene); };
        world.Open(1);
        // Build must not run for a later load: it would append to `waypoints` again and point the
        // members at other objects.
        world.extraContent = nullptr;
        level = Quillfence::GameMeta::Level::CurrentLevel.get();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            world.rt.Step(kStep);
        }
    }
    // Rounds to the nearest frame instead of cutting off, because a quotient such as 0.3 / 0.02
    // may come out just under 15 in floating point and would lose a frame.
    void StepSeconds(float seconds) { Step(static_cast<int>(std::lround(seconds / kStep))); }

    // Puts the neighbour at `at` (his body follows at once).
    void Teleport(const engine::Vector3& at) { body->SetPosition(at); }

    engine::Vector3 Direction() const { return logic->MoveDirection(); }
    // The planar unit vector from the neighbour to `target`.
    engine::Vector3 DirectionTo(const engine::Vector3& target) const {
        // Height is ignored and world z lands in the y of the result. From the origin, a target at
        // (6, 0, 6) gives about (0.71, 0.71, 0).
        const engine::Vector3 p = neighbour->transform()->position();
        const engine::Vector2 d = engine::Vector2(target.x - p.x, target.z - p.z).normalized();
        return {d.x, d.y, 0.0f};
    }
    int BaseLayer() const { return animator->GetInteger("BaseLayer"); }
    int HandsLayer() const { return animator->GetInteger("HandsLayer"); }

    LevelWorld world;
    Quillfence::GameMeta::Level* level = nullptr;
    // Owned here; the animator in Build gets only the raw pointer.
    std::unique_ptr<engine::AnimatorController> controller;
    engine::AudioClip* steps = nullptr;
    engine::AudioClip* stairSteps = nullptr;
    engine::AudioClip* bat = nullptr;
    engine::AudioClip* alarm = nullptr;

    // This and the pointers below are filled in by Build and own nothing; they refer to objects of
    // the opened scene and are valid only as long as it is.
    engine::GameObject* neighbour = nullptr;
    engine::Rigidbody* body = nullptr;
    Quillfence::Enemies::EnemyMoverLogic* logic = nullptr;
    EnemyMover* mover = nullptr;
    engine::Animator* animator = nullptr;
    engine::GameObject* weapon = nullptr;
    engine::AudioSource* batSound = nullptr;
    engine::AudioSource* footsteps = nullptr;
    engine::Transform* redZone = nullptr;
    Quillfence::Enemies::EnemyEye* eye = nullptr;
    engine::AudioSource* alarmSound = nullptr;
    // In the order of the spec, so index i here is index i of the path given to the logic.
    std::vector<engine::Transform*> waypoints;

    engine::GameObject* player = nullptr;
    engine::GameObject* cameraObject = nullptr;
    Quillfence::PlayerBehaviour::PlayerCamera* camera = nullptr;

private:
    void Build(engine::Scene& scene) {
        using engine::GameObject;
        // The sound list belongs to the level scene that already exists, so it is searched for
        // among the root objects and its four neighbour clips are replaced. Children are not
        // looked at.
        for (GameObject* root : scene.GetRootGameObjects()) {
            if (auto* sounds = root->GetComponent<SoundList>()) {
                sounds->Neighbor_Steps = steps;
                sounds->NeighborStepsStairs = stairSteps;
                sounds->NeighborBaseballBat = bat;
                sounds->TriggerSound = alarm;
            }
        }
        // Goes together with the gravity switch on the neighbour's body below: gravity without a
        // floor would let him fall. The box is 1 m thick and centred at -0.5, so its top lies at y
        // = 0.
        if (!spec_.floating) {
            GameObject* floor = GameObject::CreateIn(scene, "Floor");
            floor->transform()->SetPosition({0.0f, -0.5f, 0.0f});
            floor->AddComponent<engine::BoxCollider>()->SetSize({60.0f, 1.0f, 60.0f});
        }

        player = GameObject::CreateIn(scene, "Player");
        player->SetTag("Player");
        player->transform()->SetPosition(spec_.playerAt);
        // Kinematic, so contacts do not push the player and he stays where a test puts him.
        player->AddComponent<engine::Rigidbody>()->SetKinematic(true);
        auto* capsule = player->AddComponent<engine::CapsuleCollider>();
        // Half the height of 1.8, which puts the bottom of the capsule at the object's origin, on
        // the floor.
        capsule->SetCenter({0.0f, 0.9f, 0.0f});
        capsule->SetHeight(1.8f);
        capsule->SetRadius(0.35f);
        player->AddComponent<InvisibleLogic>();

        cameraObject = GameObject::CreateIn(scene, "Camera");
        // As far up as back, 12 m each, which fits the pitch of 45 degrees. The yaw of 30 keeps
        // the view out of line with the world axes.
        cameraObject->transform()->SetPosition(spec_.playerAt + engine::Vector3(0, 12, -12));
        cameraObject->transform()->SetEulerAngles({45.0f, 30.0f, 0.0f});
        auto* lens = cameraObject->AddComponent<engine::Camera>();
        lens->SetOrthographic(true);
        camera = cameraObject->AddComponent<Quillfence::PlayerBehaviour::PlayerCamera>();
        SetField(camera, "_camera", RefTo(lens));
        SetField(camera, "_player", RefTo(player->transform()));
        SetField(camera, "_audioSource", RefTo(cameraObject->AddComponent<engine::AudioSource>()));

        // The same points are collected twice in one order: as plain pointers for the tests and as
        // references for the logic's `_path` field.
        engine::Value::Array path;
        for (size_t i = 0; i < spec_.waypoints.size(); ++i) {
            GameObject* point = GameObject::CreateIn(scene, "Waypoint " + std::to_string(i));
            point->transform()->SetPosition(spec_.waypoints[i]);
            waypoints.push_back(point->transform());
            path.push_back(RefTo(point->transform()));
        }
        engine::Value::Array stops;
        for (int s : spec_.stops) {
            stops.push_back(engine::Value(s));
        }

        neighbour = GameObject::CreateIn(scene, "Neighbour");
        neighbour->transform()->SetPosition(spec_.neighbourAt);
        body = neighbour->AddComponent<engine::Rigidbody>();
        // Contacts may push the body but not tip it over or turn it.
        body->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
        body->SetUseGravity(!spec_.floating);
        auto* shape = neighbour->AddComponent<engine::CapsuleCollider>();
        // Half the height of 2, so at y = 0 the capsule just stands on the floor.
        shape->SetCenter({0.0f, 1.0f, 0.0f});
        shape->SetHeight(2.0f);
        shape->SetRadius(0.4f);
        batSound = neighbour->AddComponent<engine::AudioSource>();
        batSound->SetPlayOnAwake(false);
        // A child of its own for the footsteps, so they and the bat sound have separate sources
        // and can be checked independently.
        footsteps = GameObject::CreateIn(scene, "Footsteps", neighbour->transform())
                        ->AddComponent<engine::AudioSource>();
        footsteps->SetPlayOnAwake(false);
        redZone = GameObject::CreateIn(scene, "RedZone", neighbour->transform())->transform();
        weapon = GameObject::CreateIn(scene, "Weapon", neighbour->transform());
        weapon->SetTag("Finish");
        // With the box size below, the weapon reaches from 0.1 to 1.1 m ahead of him, 0.4 m to one
        // side and 1 m up. As a trigger it reports overlaps without pushing anything.
        weapon->transform()->SetLocalPosition({0.4f, 1.0f, 0.6f});
        auto* weaponBox = weapon->AddComponent<engine::BoxCollider>();
        weaponBox->SetSize({0.1f, 0.1f, 1.0f});
        weaponBox->SetTrigger(true);

        GameObject* model = GameObject::CreateIn(scene, "Model", neighbour->transform());
        animator = model->AddComponent<engine::Animator>();
        animator->SetController(controller.get());
        auto* animation = neighbour->AddComponent<EnemyAnimation>();
        SetField(animation, "_animator", RefTo(animator));

        // Comes after the player, the camera, the weapon and the bat sound because its fields
        // refer to them; the mover follows because it refers to the logic.
        logic = neighbour->AddComponent<Quillfence::Enemies::EnemyMoverLogic>();
        SetField(logic, "_path", engine::Value(path));
        SetField(logic, "_indexesOfStops", engine::Value(stops));
        SetField(logic, "_timeOfStop", spec_.timeOfStop);
        SetField(logic, "_minDistance", spec_.minDistance);
        SetField(logic, "_aim", RefTo(player->transform()));
        SetField(logic, "_weapon", RefTo(weapon));
        SetField(logic, "_audio", RefTo(batSound));
        logic->SetCamera(camera);

        mover = neighbour->AddComponent<EnemyMover>();
        SetField(mover, "_moverLogic", RefTo(logic));
        SetField(mover, "_speed", spec_.speed);
        SetField(mover, "_smoothTime", spec_.smoothTime);
        SetField(mover, "_redZone", RefTo(redZone));
        SetField(mover, "_moveAudio", RefTo(footsteps));

        GameObject* eyeObject = GameObject::CreateIn(scene, "Eye", neighbour->transform());
        // The box is 6 m long and centred 3 m ahead, so the eye covers 0 to 6 m in front of him,
        // 1.5 m to each side and up to 2 m in height. The default player at (-8, 0, -8) is outside
        // it.
        eyeObject->transform()->SetLocalPosition({0.0f, 1.0f, 3.0f});
        auto* eyeBox = eyeObject->AddComponent<engine::BoxCollider>();
        eyeBox->SetSize({3.0f, 2.0f, 6.0f});
        eyeBox->SetTrigger(true);
        eye = eyeObject->AddComponent<Quillfence::Enemies::EnemyEye>();
        alarmSound = eyeObject->AddComponent<engine::AudioSource>();
        alarmSound->SetPlayOnAwake(false);
        SetField(eye, "_trigger", RefTo(player->transform()));
        SetField(eye, "audioSource", RefTo(alarmSound));

        // A second pass over the roots, at the very end, because the level needs the camera, the
        // logic and the eye, which did not exist during the first.
        for (GameObject* root : scene.GetRootGameObjects()) {
            if (auto* lvl = root->GetComponent<Quillfence::GameMeta::Level>()) {
                SetField(lvl, "_camera", RefTo(camera));
                SetField(lvl, "_enemyMoverLogic", RefTo(logic));
                SetField(lvl, "_enemyEye", RefTo(eye));
            }
        }
    }

    // A copy, so the temporary behind the default argument may end without harm.
    PatrolSpec spec_;
};

}  // namespace hs_test
