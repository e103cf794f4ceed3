#include "app/AutoplayBot.h"

#include "app/ScreenObjects.h"

#include <initializer_list>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"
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

namespace {

// Frames of the pause after a tap. Every button the bot taps leaves the level: until the next
// one is there, a tap is tried again only after the pause (a second press would load it once
// more).
constexpr int kTapCooldown = 120;
// Frames a final-screen panel needs to slide in before its button is where it ends up.
constexpr int kPanelSettle = 50;

}  // namespace

AutoplayBot::AutoplayBot(bool newcomer) : newcomer_(newcomer), pointer_(Anchor()) {}

AutoplayBot::~AutoplayBot() = default;

Vector2 AutoplayBot::ScreenDrag(const Quillfence::PlayerBehaviour::PlayerCamera& camera,
                                const Vector3& w) {
    const Vector2 right = camera.ToWorldDirection({1.0f, 0.0f});
    const Vector2 up = camera.ToWorldDirection({0.0f, 1.0f});
    return {w.x * right.x + w.z * right.y, w.x * up.x + w.z * up.y};
}

Vector2 AutoplayBot::Anchor() const {
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    // The lower middle of the screen, clear of the HUD; the first free spot of a few.
    const engine::UiSystem* ui = engine::UiSystem::Find();
    for (Vector2 spot : {Vector2(0.5f, 0.32f), Vector2(0.5f, 0.45f), Vector2(0.3f, 0.4f)}) {
        const Vector2 p(w * spot.x, h * spot.y);
        if (ui == nullptr || ui->Raycast(p) == nullptr)
            return p;
    }
    return {w * 0.5f, h * 0.32f};
}

engine::PointerSample AutoplayBot::Release() {
    gesture_ = Gesture::Released;
    // While released the pointer rests on the anchor, which the player's input follows, so
    // that the next press starts from there.
    pointer_ = Anchor();
    return {false, pointer_};
}

engine::PointerSample AutoplayBot::Drag(Vector2 offset) {
    if (gesture_ == Gesture::Released) {
        gesture_ = Gesture::Pressed;
        pointer_ = Anchor();
        anchor_ = pointer_;
        return {true, pointer_};
    }
    pointer_ = anchor_ + offset;
    return {true, pointer_};
}

bool AutoplayBot::Tap(engine::GameObject* object, engine::PointerSample& out) {
    const engine::UiSystem* ui = engine::UiSystem::Find();
    if (ui == nullptr)
        return false;
    for (const auto& target : ui->raycastTargets()) {
        const engine::Graphic* g = target.graphic.get();
        if (g == nullptr)
            continue;
        for (const engine::Transform* t = g->transform(); t != nullptr; t = t->parent()) {
            if (t->gameObject() != object)
                continue;
            const Vector2 centre(target.screenRect.center().x, target.screenRect.center().y);
            // Only where nothing else lies on top.
            if (!screen::Covers(target.screenRect, centre) ||
                !screen::Under(ui->Raycast(centre), object))
                return false;
            tapAt_ = centre;
            tapFrames_ = kTapFrames;
            gesture_ = Gesture::Released;
            out = {false, tapAt_};
            return true;
        }
    }
    return false;
}

engine::PointerSample AutoplayBot::Sample() {
    if (tapFrames_ > 0) {
        --tapFrames_;
        if (tapFrames_ == 0) {
            tapCooldown_ = kTapCooldown;
            return {false, tapAt_};
        }
        return {true, tapAt_};
    }

    // A house ad covers the game and pauses it: headless it closes by itself, in a window the
    // bot presses its Close once it shows, as a player would. The wait after a tap runs only
    // while the game does: a tap's ad keeps its level from loading.
    if (engine::Time::timeScale() == 0.0f) {
        engine::PointerSample out;
        if (engine::GameObject* ad = ActiveNamed("House Ad")) {
            engine::Transform* close = ad->transform()->Find("Close");
            if (close != nullptr && close->gameObject()->activeInHierarchy() &&
                Tap(close->gameObject(), out))
                return out;
        }
        return Release();
    }

    Level* level = Level::CurrentLevel.get();
    const engine::Scene& active = engine::SceneManager::GetActiveScene();
    if (level == nullptr || level->gameObject()->scene() != &active)
        return Release();
    if (level != level_.get()) {
        level_ = level;
        player_ = nullptr;
        camera_ = nullptr;
        // The same house again is another try at it.
        const int index = level->gameObject()->scene()->buildIndex();
        attempt_ = index == lastIndex_ ? attempt_ + 1 : 1;
        lastIndex_ = index;
        // A newcomer remembers the house it retries, and starts afresh in the next one.
        if (attempt_ == 1)
            seen_ = {};
        bot_.reset();
        bot_ = std::make_unique<Bot>(*level->gameObject()->scene(), attempt_,
                                     newcomer_ ? &seen_ : nullptr);
        tapCooldown_ = 0;
        attemptStart_ = engine::Time::time();
        settle_ = 0;
        return Release();
    }

    if (tapCooldown_ > 0)
        --tapCooldown_;

    engine::GameObject* win = ActiveNamed("Win");
    engine::GameObject* lose = ActiveNamed("Lose");
    if (win != nullptr || lose != nullptr) {
        engine::PointerSample out;
        if (++settle_ > kPanelSettle && tapCooldown_ == 0 &&
            Tap(ActiveNamed(win != nullptr ? "Continue" : "Retry"), out))
            return out;
        return Release();
    }
    settle_ = 0;
    if (level->IsGameEnded())
        return Release();
    // Past the time limit, or with the player held fast where he stands, start over.
    if ((engine::Time::time() - attemptStart_ > kAttemptLimit ||
         bot_->held(engine::Time::time())) &&
        tapCooldown_ == 0) {
        engine::PointerSample out;
        if (Tap(ActiveNamed("Reload"), out))
            return out;
    }

    // Searching the scene each frame would cost more than the rest of the bot.
    if (!player_ || !player_->activeInHierarchy())
        player_ = screen::ActivePlayer();
    if (!camera_ || !camera_->isActiveAndEnabled())
        camera_ = engine::Object::FindObjectOfType<Quillfence::PlayerBehaviour::PlayerCamera>();
    engine::GameObject* player = player_.get();
    Quillfence::PlayerBehaviour::PlayerCamera* camera = camera_.get();
    if (player == nullptr || camera == nullptr)
        return Release();
    const Vector3 w = bot_->Steer(*player, engine::Time::time());
    if (w.sqrMagnitude() < 1e-6f)
        return Release();
    const Vector2 screen = ScreenDrag(*camera, w);
    if (screen.sqrMagnitude() < 1e-6f)
        return Release();
    return Drag(screen.normalized() * kDragLength);
}
