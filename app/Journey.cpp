#include "app/Journey.h"

#include <utility>

#include "app/AutoplayBot.h"
#include "app/Bot.h"
#include "app/ScreenObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/render/Screen.h"
#include "engine/sdk/HouseAdNetwork.h"
#include "engine/sdk/HouseAdOverlay.h"
#include "engine/sdk/SdkServices.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"
#include "game/camera/PlayerCamera.h"
#include "game/level/Level.h"
#include "game/player/PlayerBehaviour.h"
#include "game/player/PlayerMoverInput.h"

using engine::Vector2;
using engine::Vector3;
using Quillfence::GameMeta::Level;
using screen::ActiveNamed;
using screen::ActivePlayer;
using screen::Covers;
using screen::Under;

namespace {

// Frames of the wait before the same step taps again: what a tap starts (a scene load, an ad)
// takes a moment to show.
constexpr int kTapAgain = 90;

// Where the finger rests and each walking drag starts: the lower middle, clear of the HUD.
Vector2 Anchor() {
    return {engine::Screen::width() * 0.5f, engine::Screen::height() * 0.32f};
}

}  // namespace

Journey::Journey(std::string name, std::vector<Step> steps)
    : name_(std::move(name)), steps_(std::move(steps)), bot_(std::make_unique<AutoplayBot>()) {}

Journey::~Journey() = default;

std::optional<Vector2> Journey::TapPoint(const engine::GameObject* object) {
    const engine::UiSystem* ui = engine::UiSystem::Find();
    if (ui == nullptr || object == nullptr)
        return std::nullopt;
    if (const auto* button = object->GetComponent<engine::Button>();
        button != nullptr && !button->interactable())
        return std::nullopt;
    const engine::Rect screen(0.0f, 0.0f, static_cast<float>(engine::Screen::width()),
                              static_cast<float>(engine::Screen::height()));
    for (const auto& target : ui->raycastTargets()) {
        const engine::Graphic* g = target.graphic.get();
        if (g == nullptr || !Under(g, object))
            continue;
        const Vector2 centre(target.screenRect.center().x, target.screenRect.center().y);
        // A finger reaches only what is on the screen (a slid-out button is not).
        if (!Covers(screen, centre))
            continue;
        if (Covers(target.screenRect, centre) && Under(ui->Raycast(centre), object))
            return centre;
    }
    return std::nullopt;
}

void Journey::NextStep() {
    engine::Log::Info(name_ + ": " + steps_[step_].what + " (frame " + std::to_string(stepFrames_) +
                      " of the step)");
    ++step_;
    stepFrames_ = 0;
    stepSeconds_ = 0.0;
    tapFrames_ = 0;
    tapHover_ = false;
    tapWait_ = 0;
    tapped_ = false;
    typed_ = false;
    walking_ = false;
}

engine::PointerSample Journey::Released() {
    walking_ = false;
    return {false, Anchor()};
}

engine::PointerSample Journey::Sample() {
    // A tap under way is finished before anything else, so that a step never leaves the finger
    // down.
    if (tapFrames_ > 0) {
        --tapFrames_;
        return {tapFrames_ > 0, tapAt_};
    }
    if (tapHover_) {
        // The finger comes down where it already is: a press that lands away from the last
        // pointer position reads as a drag on the level line and starts play.
        tapHover_ = false;
        tapFrames_ = AutoplayBot::kTapFrames;
        return {true, tapAt_};
    }
    while (!done()) {
        const Step& step = steps_[step_];
        const bool ended = step.until ? step.until() : step.action == Action::Tap && tapped_;
        if (!ended)
            break;
        NextStep();
    }
    if (done())
        return Released();
    const Step& step = steps_[step_];
    ++stepFrames_;
    stepSeconds_ += engine::Time::unscaledDeltaTime();
    if (stepSeconds_ * 60.0 > static_cast<double>(step.limit) + 0.5) {
        failure_ =
            name_ + ": " + step.what + ": not done after " + std::to_string(step.limit / 60) + " s";
        engine::Log::Error(failure_);
        return Released();
    }
    switch (step.action) {
        case Action::Bot:
            return bot_->Sample();
        case Action::Idle:
            return Released();
        case Action::Tap:
            return TapStep(step);
        case Action::Walk:
            return WalkStep(step);
        case Action::Type:
            if (!typed_) {
                typed_ = true;
                engine::Runtime::Current().GetOrAdd<engine::InputSystem>().TypeText(step.object);
            }
            return Released();
    }
    return Released();
}

bool Journey::OnTheAd(const engine::GameObject* object) {
    auto* house = dynamic_cast<engine::HouseAdNetwork*>(&engine::SdkServices::Get().ads());
    const engine::HouseAdOverlay* overlay = house != nullptr ? house->overlay() : nullptr;
    if (overlay == nullptr || object == nullptr)
        return false;
    for (const engine::Transform* t = object->transform(); t != nullptr; t = t->parent())
        if (t->gameObject() == overlay->root())
            return true;
    return false;
}

bool Journey::OnThePausePanel(const engine::GameObject* object) {
    for (const engine::Transform* t = object != nullptr ? object->transform() : nullptr;
         t != nullptr; t = t->parent())
        if (t->gameObject()->name() == "PausePanel")
            return true;
    return false;
}

engine::PointerSample Journey::TapStep(const Step& step) {
    if (tapped_ && !step.until)
        return Released();
    if (tapWait_ > 0) {
        --tapWait_;
        return Released();
    }
    // An ad covers the game while it shows (and pauses it): only the ad can be tapped. The
    // pause panel stops the game too, and is there to be tapped.
    const engine::GameObject* object = ActiveNamed(step.object);
    if (engine::Time::timeScale() == 0.0f && !OnTheAd(object) && !OnThePausePanel(object))
        return Released();
    const std::optional<Vector2> at = TapPoint(object);
    if (!at)
        return Released();
    tapAt_ = *at;
    tapHover_ = true;
    tapWait_ = kTapAgain;
    tapped_ = true;
    walking_ = false;
    return {false, tapAt_};
}

engine::PointerSample Journey::WalkStep(const Step& step) {
    const std::optional<Vector3> goal = step.where ? step.where() : std::nullopt;
    engine::GameObject* player = ActivePlayer();
    auto* camera = engine::Object::FindObjectOfType<Quillfence::PlayerBehaviour::PlayerCamera>();
    Level* level = Level::CurrentLevel.get();
    if (!goal || player == nullptr || camera == nullptr || level == nullptr || level->IsGameEnded())
        return Released();
    if (level != meshLevel_.get()) {
        meshLevel_ = level;
        mesh_ = Bot::BakeHouse(*level->gameObject()->scene());
    }
    // The joystick player's controller stands a metre above its feet.
    const bool entityLine = player->GetComponent<PlayerBehaviour>() != nullptr;
    const Vector3 from = player->transform()->position() - Vector3(0, entityLine ? 1.0f : 0.0f, 0);
    const Vector2 screen =
        AutoplayBot::ScreenDrag(*camera, Bot::NextCorner(mesh_.get(), from, *goal) - from);
    if (screen.sqrMagnitude() < 1e-6f)
        return Released();
    // Down at the anchor first, then held out the way to go.
    const bool wasWalking = walking_;
    walking_ = true;
    return {true,
            wasWalking ? Anchor() + screen.normalized() * AutoplayBot::kDragLength : Anchor()};
}
