/*
 * Builds a complete player scene for tests and keeps pointers to its parts. Construct it, call
 * Open once, then queue pointer actions and step; until Open has run, the scene pointers are null.
 * Component fields are filled by name, as scene data would do, and the game events are members
 * here, so a test can listen to what the player raises. Those fields point into this object, so it
 * has to stay in place while the scene lives.
 */
#pragma once
// A level scene of hs_test::LevelWorld with a floor, a main camera, a joystick canvas and the
// entity-line player (controller, joystick input, behaviour, attack and sight sensor), stepped
// one physics step per frame with a scripted pointer.

#include <memory>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "game/destruction/EntityStats.h"
#include "game/level/GameEvent.h"
#include "game/neighbour/AISensor.h"
#include "game/player/PlayerAttackBehaviour.h"
#include "game/player/PlayerBehaviour.h"
#include "game/player/PlayerInput.h"
#include "tests/game/level/LevelWorld.h"

namespace hs_test {

// The parameters the entity player's code drives, in states without clips.
inline constexpr const char* kEntityPlayerController = R"({
  "parameters": [
    {"name": "Velocity", "type": "float"},
    {"name": "Attacking", "type": "bool"},
    {"name": "Victory", "type": "bool"},
    {"name": "Armed", "type": "bool"},
    {"name": "HideIn", "type": "trigger"},
    {"name": "HideOut", "type": "trigger"}
  ],
  "layers": [{"name": "Base Layer", "defaultState": "Idle", "states": [{"name": "Idle"}]}]
})";

// Read when the scene is built, so they have to be passed to the constructor; changing them after
// Open has no effect.
struct EntityPlayerOptions {
    engine::Vector3 position{};
    float cameraYaw = 0.0f;
};

class EntityPlayerWorld {
public:
    static constexpr float kStep = 0.02f;
    // The three layers differ so that masks can tell them apart: attack and sensor look only at
    // furniture, and a hidden player can be told from a visible one.
    static constexpr int kPlayerLayer = 8;
    static constexpr int kHiddenLayer = 9;
    static constexpr int kFurnitureLayer = 6;
    // Screen pixels of the joystick ring's radius (200 canvas units at half scale).
    static constexpr float kRingRadius = 50.0f;

    explicit EntityPlayerWorld(EntityPlayerOptions options = {}) : options_(options) {
        // Subsystems made for the first time inside a contact callback break the frame loop's
        // walk over them; make them up front.
        world.rt.GetOrAdd<engine::TweenSystem>();
        // Made before the scene, because Build hands its raw pointer to the animator. The world
        // only borrows it, so it is kept as a member.
        controller = engine::AnimatorController::FromJson(kEntityPlayerController, "test", "");
    }

    void Open() {
        // The world calls this while it opens the level, so the player is part of the scene from
        // the start and not added to a running one.
        world.extraContent = [this](int, engine::Scene& scene) { Build(scene); };
        world.Open(1);
        // Dropped after use; a later load would otherwise run Build again and overwrite every
        // pointer below.
        world.extraContent = nullptr;
        // Both lookups need the opened world: the current level exists only once its scene is
        // loaded.
        level = Quillfence::GameMeta::Level::CurrentLevel.get();
        pointer = &world.rt.GetOrAdd<engine::InputSystem>().Use<engine::ScriptedPointer>();
    }

    void Step(int frames = 1) { world.rt.StepFrames(frames, kStep); }
    // Pointer actions are queued for the next frame, so nothing happens until Step is called.
    void Press(engine::Vector2 at) { pointer->Press(pointer->nextFrame(), at); }
    void MoveTo(engine::Vector2 at) { pointer->MoveTo(pointer->nextFrame(), at); }
    void Release() { pointer->Release(pointer->nextFrame()); }
    // Presses at `at`, then deflects the joystick by `deflection` ring radii.
    void Push(engine::Vector2 at, engine::Vector2 deflection) {
        // The press gets a frame of its own, so the joystick sees where the touch began before it
        // moves.
        Press(at);
        Step();
        // A deflection of {0, 1} moves the finger 50 pixels up, the full ring radius. The move is
        // still queued on return, so the caller has to step.
        MoveTo(at + deflection * kRingRadius);
    }

    engine::Vector3 Position() const { return player->transform()->position(); }
    // Valid only after Open. The ring is created with alpha 0, so any higher value means it has
    // been shown.
    float Alpha() const { return ring->color().a; }
    engine::Vector2 RingCentre() const {
        // Worked out from the canvas layout in screen pixels, so it can be compared with the
        // points given to Press.
        return engine::Canvas::RootOf(joystick->gameObject())
            ->ScreenRect(*joystick->gameObject()->GetComponent<engine::RectTransform>())
            .center();
    }

    // A hiding place's trigger, tagged "Hideable".
    engine::GameObject* HidingPlace(const engine::Vector3& at) {
        // Added by the test when needed, so the basic scene has no hiding place. The trigger
        // reaches 0.75 units to each side of the given point.
        engine::GameObject* go = engine::GameObject::Create("Wardrobe");
        go->SetTag("Hideable");
        go->transform()->SetPosition(at);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize({1.5f, 2, 1.5f});
        box->SetTrigger(true);
        return go;
    }

    // Declared before the controller and the events, so it is destroyed after them.
    LevelWorld world;
    std::unique_ptr<engine::AnimatorController> controller;
    Quillfence::GameMeta::Level* level = nullptr;
    engine::ScriptedPointer* pointer = nullptr;
    engine::Camera* camera = nullptr;
    engine::Joystick* joystick = nullptr;
    engine::UiImage* ring = nullptr;
    engine::UiImage* knob = nullptr;
    engine::GameObject* player = nullptr;
    engine::CharacterController* characterController = nullptr;
    PlayerInput* input = nullptr;
    PlayerBehaviour* behaviour = nullptr;
    PlayerAttackBehaviour* attack = nullptr;
    New_Logic::Entity::AI::AISensor* sensor = nullptr;
    engine::Animator* animator = nullptr;
    engine::GameObject* weapon = nullptr;
    engine::Transform* socket = nullptr;
    // Bound to the input and behaviour fields in Build; a test adds its listeners to these
    // objects.
    New_Logic::Events::GameEvent onInput, onHideable, onLeaveHideable, onPickup;

private:
    void Build(engine::Scene& scene) {
        using engine::GameObject;
        GameObject* floor = GameObject::CreateIn(scene, "Floor");
        // The box is 1 unit thick, so a centre at y -0.5 puts the walking surface at y 0.
        floor->transform()->SetPosition({0, -0.5f, 0});
        floor->AddComponent<engine::BoxCollider>()->SetSize({60, 1, 60});

        GameObject* cameraObject = GameObject::CreateIn(scene, "Main Camera");
        cameraObject->SetTag("MainCamera");
        cameraObject->transform()->SetPosition({0, 12, -12});
        // From 12 up and 12 back, a pitch of 45 degrees aims at the origin when the yaw is 0.
        // Another yaw turns the camera on the spot, which lets a test check movement relative to
        // the view.
        cameraObject->transform()->SetEulerAngles({45, options_.cameraYaw, 0});
        camera = cameraObject->AddComponent<engine::Camera>();

        GameObject* canvas = GameObject::CreateIn(scene, "Joystick Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        GameObject* ringObject = GameObject::CreateIn(scene, "Joystick", canvas->transform());
        // A width of 200 units means a radius of 100, which is 50 pixels at half scale;
        // kRingRadius has to change along with it.
        ringObject->AddComponent<engine::RectTransform>()->SetSizeDelta({200, 200});
        ring = ringObject->AddComponent<engine::UiImage>();
        ring->SetColor({0.2f, 0.6f, 1.0f, 0.0f});
        GameObject* knobObject = GameObject::CreateIn(scene, "Knob", ringObject->transform());
        auto* knobRect = knobObject->AddComponent<engine::RectTransform>();
        knobRect->SetSizeDelta({80, 80});
        knob = knobObject->AddComponent<engine::UiImage>();
        joystick = ringObject->AddComponent<engine::Joystick>();
        // The knob is a child of the ring, and the joystick needs it as its handle.
        SetField(joystick, "_handle", RefTo(knobRect));
        auto* events =
            GameObject::CreateIn(scene, "EventSystem")->AddComponent<engine::EventSystem>();

        player = GameObject::CreateIn(scene, "Player");
        player->SetTag("Player");
        player->SetLayer(kPlayerLayer);
        player->transform()->SetPosition(options_.position);
        characterController = player->AddComponent<engine::CharacterController>();
        // With height 2 and centre 1 the capsule's bottom is at the object's own position, so a
        // player placed at y 0 stands on the floor.
        characterController->SetCenter({0, 1, 0});
        characterController->SetHeight(2);
        characterController->SetRadius(0.4f);
        player->AddComponent<EntityStats>();
        input = player->AddComponent<PlayerInput>();
        // Joystick, images and event system already exist at this point; the canvas has to be
        // built before the player for these references to be set.
        SetField(input, "_joystick", RefTo(joystick));
        SetField(input, "_joystickBorderImg", RefTo(ring));
        SetField(input, "_joystickHandleImg", RefTo(knob));
        SetField(input, "_eventSystem", RefTo(events));
        SetField(input, "_getInputEvent", RefTo(&onInput));
        behaviour = player->AddComponent<PlayerBehaviour>();
        // The parameter names have to match the controller's JSON above, since they are plain
        // strings.
        SetField(behaviour, "_hideInAnimParamName", std::string("HideIn"));
        SetField(behaviour, "_hideOutAnimParamName", std::string("HideOut"));
        // This field holds the layer as text, so the number 9 is passed as "9".
        SetField(behaviour, "_hidedLayer", std::to_string(kHiddenLayer));
        SetField(behaviour, "_weaponEquippedAnimParamName", std::string("Armed"));
        SetField(behaviour, "_triggerHideableEvent", RefTo(&onHideable));
        SetField(behaviour, "_exitTriggerHideableEvent", RefTo(&onLeaveHideable));
        SetField(behaviour, "_onPickupWeaponEvent", RefTo(&onPickup));

        GameObject* model = GameObject::CreateIn(scene, "Model", player->transform());
        animator = model->AddComponent<engine::Animator>();
        animator->SetController(controller.get());
        weapon = GameObject::CreateIn(scene, "Bat", model->transform());
        GameObject* socketObject = GameObject::CreateIn(scene, "Socket", player->transform());
        // Chest height and slightly in front, inside the capsule's radius of 0.4. Attack rays and
        // bullets share this one point.
        socketObject->transform()->SetLocalPosition({0, 1, 0.3f});
        socket = socketObject->transform();

        sensor = player->AddComponent<New_Logic::Entity::AI::AISensor>();
        SetField(sensor, "distance", 3.0f);
        SetField(sensor, "angle", 45.0f);
        SetField(sensor, "height", 2.0f);
        // The layer number becomes a mask: layer 6 gives 64, so only objects on that layer are
        // scanned.
        SetField(sensor, "scanLayers", 1 << kFurnitureLayer);
        attack = player->AddComponent<PlayerAttackBehaviour>();
        SetField(attack, "_sensor", RefTo(sensor));
        SetField(attack, "_raycastSocket", RefTo(socket));
        SetField(attack, "_bulletSocket", RefTo(socket));
        SetField(attack, "_targetMask", 1 << kFurnitureLayer);
        SetField(attack, "_currentWeapon", RefTo(weapon));
        // The weapon's reach of 6 and angle of 60 differ from the sensor's 3 and 45, so a test can
        // tell which pair is in force.
        SetField(attack, "_weaponDistance", 6.0f);
        SetField(attack, "_weaponAngle", 60.0f);
        SetField(attack, "_attackRadius", 2.0f);
    }

    EntityPlayerOptions options_;
};

}  // namespace hs_test
