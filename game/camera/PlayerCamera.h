#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Task.h"
#include "engine/core/Transform.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/level/GameLayers.h"

namespace Quillfence::PlayerBehaviour {

// The game camera: follows the player at a fixed offset during play, swoops down on him once
// he has been noticed, fires the win confetti, and shrinks away loose pieces of furniture that
// come into its trigger volume. Given the house's box, the orthographic view is fitted to it on
// every frame, to the screen's shape and clear of the HUD's controls.
class PlayerCamera : public engine::Behaviour {
    HS_OBJECT(PlayerCamera, engine::Behaviour)

    // Distance of the camera from its target, metres.
    static constexpr float MAGNITUDE = 17.6f;

    // A finish-animation step may be started.
    bool isPlayAnimation = false;

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void SetAim(engine::Transform* aim);
    // A screen-plane direction (x right, y up) as a planar world direction (x, z) relative to
    // the camera's heading: straight up becomes the camera's forward on the ground.
    engine::Vector2 ToWorldDirection(engine::Vector2 localDirection) const;
    // Switches to perspective and lets the finish animation run.
    void PlayFinishAnimation();
    // The win: every confetti effect shows, then they burst one after another with a sound.
    engine::Routine PlayWinAnimation();

private:
    static constexpr int32_t _numberLayerBreakable = GameLayers::Breakable;

    // The follow position moved and the view sized so the whole house shows clear of the HUD.
    engine::Vector3 Framed(engine::Vector3 follow);
    // One step of the swoop: closer and lower, then a pause.
    engine::Routine Animation();
    // Shrinks a loose piece of furniture that entered the trigger until it is gone.
    static engine::Task ShrinkAway(engine::Ref<engine::GameObject> piece);

    engine::AnimationCurve _animationCurve;
    float _finishAnimPositionY = 0.0f;
    float _waitTime = 0.0f;
    float _deltaCurvePosition = 0.0f;
    engine::Ref<engine::Camera> _camera;
    engine::Ref<engine::Transform> _player;
    std::vector<engine::Ref<engine::ParticleSystem>> _confetiParticles;
    engine::Ref<engine::AudioSource> _audioSource;
    engine::Ref<engine::GameObject> _revardKalash;
    // Corners of the box that holds the house (walls, floors and roofs), world metres; the
    // view is not fitted while the box is empty.
    engine::Vector3 _houseMin;
    engine::Vector3 _houseMax;
    // HUD controls no floor may show under while they are active.
    std::vector<engine::Ref<engine::RectTransform>> _keepClear;
    engine::Ref<engine::Transform> _aim;
    engine::Vector3 _localPosition;
    // The rig's trigger volume and where it lies with the plain follow: framing moves the
    // camera off that point, and the volume is kept on the floor around the player.
    engine::Ref<engine::BoxCollider> _volume;
    engine::Vector3 _volumeCentre;
    engine::Vector3 _animationPosition;
    float _animationTime = 0.0f;
    bool _confettiIsPlay = false;
    int32_t _counter = 0;
};

}  // namespace Quillfence::PlayerBehaviour
