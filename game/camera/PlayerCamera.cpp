/*
 * Start turns the camera's placed position into a fixed offset from the player, and LateUpdate
 * adds an offset to the aim's position. In orthographic view the result passes through Framed and
 * applies at once; in perspective the camera glides to the aim plus _animationPosition, which
 * Animation moves in step by step. PlayFinishAnimation changes from the first mode to the second.
 * Level::CurrentLevel must be set before Start runs.
 */
#include "game/camera/PlayerCamera.h"

#include "engine/core/Registration.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "game/camera/HouseFrame.h"
#include "game/level/Level.h"
#include "game/level/SoundList.h"

namespace Quillfence::PlayerBehaviour {

HS_DEFINE(PlayerCamera, "PlayerCamera") {
    c.Field("_animationCurve", &PlayerCamera::_animationCurve)
        .Field("_finishAnimPositionY", &PlayerCamera::_finishAnimPositionY)
        .Field("_waitTime", &PlayerCamera::_waitTime)
        .Field("_deltaCurvePosition", &PlayerCamera::_deltaCurvePosition)
        .Field("_camera", &PlayerCamera::_camera)
        .Field("_player", &PlayerCamera::_player)
        .Field("_confetiParticles", &PlayerCamera::_confetiParticles)
        .Field("_audioSource", &PlayerCamera::_audioSource)
        .Field("_revardKalash", &PlayerCamera::_revardKalash)
        .Field("_houseMin", &PlayerCamera::_houseMin)
        .Field("_houseMax", &PlayerCamera::_houseMax)
        .Field("_keepClear", &PlayerCamera::_keepClear)
        .Method("SetAim", &PlayerCamera::SetAim)
        .Method("PlayFinishAnimation", &PlayerCamera::PlayFinishAnimation);
}

namespace {

using GameMeta::Level;

// Seconds of the perspective follow's glide toward each new target position.
constexpr float kFollowSeconds = 0.2f;
// The confetti shows, and then bursts one effect after another.
constexpr float kConfettiPauseSeconds = 0.8f;
// A loose piece loses a thirtieth of its size first, then 1.2 times more every 40 ms, and is
// deleted once an axis falls below 0.1.
constexpr float kShrinkFirstDivisor = 30.0f;
constexpr float kShrinkGrowth = 1.2f;
constexpr int kShrinkWaitMs = 40;
constexpr float kShrinkSmallest = 0.1f;

}  // namespace

void PlayerCamera::Start() {
    Level& level = *Level::CurrentLevel;
    // Runs inside the level's start: a scene without the rifle offer must not stop the others.
    level.StartGameEvent.Add(this, [this] {
        if (_revardKalash) {
            _revardKalash->SetActive(false);
        }
    });
    _aim = _player;
    // Only the direction of the placed camera counts, its distance is replaced: placed 10 m above
    // and 10 m behind the player, it follows at about 12.45 m on both axes.
    _localPosition = (transform()->position() - _aim->position()).normalized() * MAGNITUDE;
    _animationPosition = _localPosition;
    _volume = GetComponent<engine::BoxCollider>();
    if (_volume) {
        _volumeCentre = _volume->center();
    }
    if (const SoundList* sounds = level.GetSoundList()) {
        _audioSource->SetClip(sounds->Confetti.get());
    }
    level.WinEvent.Add(this, [this] {
        if (!_confettiIsPlay) {
            StartRoutine(PlayWinAnimation());
            _confettiIsPlay = true;
        }
    });
}

void PlayerCamera::LateUpdate() {
    const engine::Vector3 target = _aim->position();
    if (_camera->orthographic()) {
        const engine::Vector3 follow = target + _localPosition;
        const engine::Vector3 framed = Framed(follow);
        transform()->SetPosition(framed);
        // The centre is in the camera's own axes, so the shift is turned into them before it is
        // undone: framed 2 m to the camera's right of the follow, the centre goes 2 m to the left
        // of _volumeCentre.
        if (_volume) {
            // Most frames the view is not pushed off the follow: the shape is not rebuilt then.
            const engine::Vector3 centre =
                _volumeCentre + transform()->InverseTransformDirection(follow - framed);
            const engine::Vector3 now = _volume->center();
            if (centre.x != now.x || centre.y != now.y || centre.z != now.z) {
                _volume->SetCenter(centre);
            }
        }
    } else {
        engine::DOMove(*transform(), target + _animationPosition, kFollowSeconds);
    }
}

engine::Vector3 PlayerCamera::Framed(engine::Vector3 follow) {
    std::vector<engine::Rect> covered;
    for (const engine::Ref<engine::RectTransform>& control : _keepClear) {
        if (!control || !control->gameObject()->activeInHierarchy()) {
            continue;
        }
        if (const engine::Canvas* canvas = engine::Canvas::RootOf(control->gameObject())) {
            covered.push_back(canvas->ScreenRect(*control));
        }
    }
    const engine::Vector2 screen(static_cast<float>(_camera->pixelWidth()),
                                 static_cast<float>(_camera->pixelHeight()));
    const HouseFrame::Fit fit =
        HouseFrame::Frame(transform()->rotation(), _houseMin, _houseMax, follow, screen, covered);
    // A size of 0 comes from an empty house box; the camera then keeps the size it had.
    if (fit.orthographicSize > 0.0f) {
        _camera->SetOrthographicSize(fit.orthographicSize);
    }
    return fit.position;
}

void PlayerCamera::Update() {
    // The flag is down from the start of a step to the end of its pause, which spaces the steps;
    // the height ends the swoop, since each step raises the flag again.
    if (_animationPosition.y > _finishAnimPositionY && isPlayAnimation) {
        StartRoutine(Animation());
    }
}

engine::Routine PlayerCamera::Animation() {
    isPlayAnimation = false;
    const engine::Vector3 n = _localPosition.normalized();
    const float drop = _animationCurve.Evaluate(_animationTime);
    // The horizontal parts shrink by the unit direction, the height by the curve. From (0, 12.45,
    // -12.45) a drop of 0.5 gives (0, 11.95, -11.74). The curve position advances per step, not by
    // the clock.
    _animationPosition = {_animationPosition.x - n.x, _animationPosition.y - drop,
                          _animationPosition.z - n.z};
    _animationTime += _deltaCurvePosition;
    co_await engine::WaitForSeconds(_waitTime);
    isPlayAnimation = true;
}

engine::Routine PlayerCamera::PlayWinAnimation() {
    for (const engine::Ref<engine::ParticleSystem>& confetti : _confetiParticles) {
        if (confetti) {
            confetti->gameObject()->SetActive(true);
        }
    }
    co_await engine::WaitForSeconds(kConfettiPauseSeconds);
    for (const engine::Ref<engine::ParticleSystem>& confetti : _confetiParticles) {
        // This adds to the pause above, so bursts come about 1.6, 2.4 and 3.2 s in; an empty entry
        // still takes its pause and plays the sound.
        co_await engine::WaitForSeconds(kConfettiPauseSeconds);
        if (confetti) {
            confetti->Play();
        }
        _audioSource->Play();
    }
}

void PlayerCamera::OnTriggerEnter(engine::Collider& other) {
    // Only every second entry counts, whatever entered: the first, the third, ...
    const int32_t entry = _counter++;
    if (entry % 2 != 0) {
        return;
    }
    engine::GameObject* piece = other.gameObject();
    if (piece->layer() != _numberLayerBreakable || other.isTrigger()) {
        return;
    }
    const engine::Rigidbody* body = piece->GetComponent<engine::Rigidbody>();
    if (body == nullptr || body->isKinematic()) {
        return;
    }
    ShrinkAway(engine::Ref<engine::GameObject>(piece));
}

engine::Task PlayerCamera::ShrinkAway(engine::Ref<engine::GameObject> piece) {
    engine::Vector3 scale = piece->transform()->lossyScale();
    engine::Vector3 delta = scale / kShrinkFirstDivisor;
    while (true) {
        scale -= delta;
        // A piece of scale 1 goes to 0.967, 0.927, 0.879 and so on, reaches 0.135 on the tenth
        // pass and is deleted on the eleventh, after about 0.4 s. One axis is enough: a piece at
        // 0.1 on any axis goes on the first pass.
        if (scale.x < kShrinkSmallest || scale.y < kShrinkSmallest || scale.z < kShrinkSmallest) {
            engine::Object::Destroy(piece.get());
            co_return;
        }
        if (!piece) {
            co_return;
        }
        piece->transform()->SetLocalScale(scale);
        delta *= kShrinkGrowth;
        co_await engine::Delay(kShrinkWaitMs);
    }
}

void PlayerCamera::SetAim(engine::Transform* aim) {
    // The offset stays as Start worked it out. Call this after Start, which sets the aim to the
    // player, and with a live transform, since LateUpdate reads its position.
    _aim = aim;
}

engine::Vector2 PlayerCamera::ToWorldDirection(engine::Vector2 localDirection) const {
    const float yaw = transform()->eulerAngles().y;
    // The turn is made in the x, y plane, with y standing for world z: at a yaw of 90 degrees, up
    // (0, 1) becomes (1, 0), world +x.
    const engine::Vector3 turned = engine::Quaternion::Euler(0.0f, 0.0f, -yaw) *
                                   engine::Vector3(localDirection.x, localDirection.y, 0.0f);
    return {turned.x, turned.y};
}

void PlayerCamera::PlayFinishAnimation() {
    // LateUpdate reads _animationPosition only in perspective; in orthographic view the steps
    // would not move the camera.
    _camera->SetOrthographic(false);
    isPlayAnimation = true;
}

}  // namespace Quillfence::PlayerBehaviour
