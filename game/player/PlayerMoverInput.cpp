/*
 * Measures a drag from the point where the finger went down and hands the body mover a world
 * direction, while the first touch and the first long drag each trigger their level events once.
 * Update, FixedUpdate and MoveDirection all call CatchPress first, so whichever runs earliest in a
 * frame records the anchor and whether a control owns the touch. TouchActive then applies that
 * answer to both the bookkeeping and the steering. Start raises the stored try count before the
 * first touch reads it back for the reports.
 */
#include "game/player/PlayerMoverInput.h"

#include "engine/core/Registration.h"
#include "engine/core/Time.h"
#include "engine/input/Pointer.h"
#include "engine/storage/PlayerStore.h"
#include "engine/ui/EventSystem.h"
#include "game/camera/PlayerCamera.h"
#include "game/level/Level.h"
#include "game/level/MissingReference.h"
#include "game/services/AnalyticsEventsHandler.h"
#include "game/ui/FinalUI.h"

namespace Quillfence::PlayerBehaviour {

HS_DEFINE(PlayerMoverInput, "PlayerMoverInput") {
    c.Field("_camera", &PlayerMoverInput::_camera)
        .Field("Tutor", &PlayerMoverInput::Tutor)
        .Field("Shooter", &PlayerMoverInput::Shooter)
        .Field("_Level", &PlayerMoverInput::_Level)
        .Field("startmove", &PlayerMoverInput::startmove)
        .Field("levelTry", &PlayerMoverInput::levelTry)
        .Field("LevelCount", &PlayerMoverInput::LevelCount)
        .Field("LevelLoop", &PlayerMoverInput::LevelLoop)
        .Field("LevelName", &PlayerMoverInput::LevelName)
        .Method("SetCamera", &PlayerMoverInput::SetCamera);
}

void PlayerMoverInput::Start() {
    Shooter = engine::GameObject::Find("Shooter");
    _Level = engine::GameObject::Find("UI Canvas");
    startmove = false;
    // A stored 2 becomes 3 and is written back at once, so an attempt abandoned before any touch
    // still counts.
    levelTry = engine::PlayerStore::GetInt("levelTry") + 1;
    engine::PlayerStore::SetInt("levelTry", levelTry);
}

void PlayerMoverInput::CatchPress() {
    const int64_t frame = engine::Time::frameCount();
    // Several callers may see the same press in one frame; the first handles it and the rest
    // return here.
    if (!engine::Pointer::down() || frame == _pressFrame) {
        return;
    }
    _pressFrame = frame;
    _startPosition = engine::Pointer::position();
    const engine::EventSystem* events = engine::EventSystem::current();
    _touchOnControl = events != nullptr && events->pointerData().pointerPress;
}

void PlayerMoverInput::Update() {
    CatchPress();
}

void PlayerMoverInput::FixedUpdate() {
    CatchPress();
    if (!TouchActive()) {
        return;
    }
    // Looked up on every step of a touch: once hidden, the hint is no longer found.
    Tutor = engine::GameObject::Find("Tutor");
    if (engine::GameObject* tutor = Tutor.get()) {
        tutor->SetActive(false);
    }
    if (startmove) {
        return;
    }
    UIHandling::FinalUI* finalUI = _Level ? _Level->GetComponent<UIHandling::FinalUI>() : nullptr;
    // startmove is still false on this path, so the next physics step of a touch tries again.
    if (finalUI == nullptr) {
        MissingReference::Field(*this, "_Level", "its object has no FinalUI");
        return;
    }
    finalUI->levelGo = true;
    startmove = true;
    // Read again from the store, because another player character's Start may have raised the
    // count since.
    levelTry = engine::PlayerStore::GetInt("levelTry");
    LevelCount = engine::PlayerStore::GetInt("LevelCount");
    LevelLoop = engine::PlayerStore::GetInt("LevelLoop");
    AnalyticsEventsHandler& analytics = *AnalyticsEventsHandler::instance;
    analytics.LevelStart(levelTry);
    analytics.SendEventStart(LevelCount, LevelName, levelTry, LevelLoop);
}

bool PlayerMoverInput::TouchActive() const {
    // With no "Shooter" found, nothing blocks touches.
    const engine::GameObject* shooter = Shooter.get();
    return engine::Pointer::held() && !_touchOnControl &&
           (shooter == nullptr || !shooter->activeInHierarchy());
}

engine::Vector3 PlayerMoverInput::MoveDirection() {
    // The body mover may step before this behaviour's own physics step.
    CatchPress();
    const engine::Vector2 pointer = engine::Pointer::position();
    engine::Vector2 delta;
    if (TouchActive()) {
        // A zero anchor means none is set, so the drag starts here with length 0.
        if (_startPosition == engine::Vector2::zero) {
            _startPosition = pointer;
        }
        delta = pointer - _startPosition;
    } else {
        // The anchor follows the pointer until a touch begins.
        _startPosition = pointer;
    }
    // The threshold tests the raw delta, since the clamped one never exceeds 1. A drag of (30, 40)
    // is exactly 50 pixels long and not decisive; (36, 48) is 60 long, passes, and is clamped to
    // (0.6, 0.8).
    const engine::Vector2 clamped = engine::Vector2::ClampMagnitude(delta, 1.0f);
    GameMeta::Level& level = *GameMeta::Level::CurrentLevel;
    const bool decisive = delta.magnitude() > kDragThreshold;
    if (!_isStarted && decisive) {
        level.StartGame();
        _isStarted = true;
    }
    // The result changes meaning here, so a caller must check HeroIsWin before using it as a
    // direction.
    if (level.HeroIsWin()) {
        return _camera->transform()->eulerAngles();
    }
    // The threshold holds after play has started too: bringing the finger back within 50 pixels of
    // the anchor stops the player.
    if (_isStarted && decisive) {
        const engine::Vector2 world = _camera->ToWorldDirection(clamped);
        return {world.x, world.y, 0.0f};
    }
    return engine::Vector3::zero;
}

void PlayerMoverInput::SetCamera(PlayerCamera* camera) {
    _camera = camera;
}

}  // namespace Quillfence::PlayerBehaviour
