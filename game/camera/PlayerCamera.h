#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"

namespace Quillfence::PlayerBehaviour {

// The game camera: follows the player at a fixed offset during play, swoops down on him once
// he has been noticed, and fires the win confetti.
class PlayerCamera : public engine::Behaviour {
    HS_OBJECT(PlayerCamera, engine::Behaviour)

    // Distance of the camera from its target, metres.
    static constexpr float MAGNITUDE = 17.6f;

    // A finish-animation step may be started.
    bool isPlayAnimation = false;

    void SetAim(engine::Transform* aim);
    // A screen-plane direction (x right, y up) as a planar world direction (x, z) relative to
    // the camera's heading: straight up becomes the camera's forward on the ground.
    engine::Vector2 ToWorldDirection(const engine::Vector2& localDirection) const;
    // Switches to perspective and lets the finish animation run.
    void PlayFinishAnimation();

private:
    static constexpr int32_t _numberLayerBreakable = 6;

    engine::AnimationCurve _animationCurve;
    float _finishAnimPositionY = 0.0f;
    float _waitTime = 0.0f;
    float _deltaCurvePosition = 0.0f;
    engine::Ref<engine::Camera> _camera;
    engine::Ref<engine::Transform> _player;
    std::vector<engine::Ref<engine::ParticleSystem>> _confetiParticles;
    engine::Ref<engine::AudioSource> _audioSource;
    engine::Ref<engine::GameObject> _revardKalash;
    engine::Ref<engine::Transform> _aim;
    engine::Vector3 _localPosition;
    engine::Vector3 _animationPosition;
    float _animationTime = 0.0f;
    bool _confettiIsPlay = false;
    int32_t _counter = 0;
};

}  // namespace Quillfence::PlayerBehaviour
