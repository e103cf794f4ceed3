#pragma once
#include <cstdint>
#include <memory>

#include "app/Bot.h"
#include "app/bot/NeighbourMemory.h"
#include "engine/core/Object.h"
#include "engine/input/PointerSource.h"
#include "engine/math/Vector2.h"

namespace Quillfence::GameMeta {
class Level;
}
namespace Quillfence::PlayerBehaviour {
class PlayerCamera;
}

/// Plays the game by driving the pointer, as a finger would: on each level it asks a Bot which
/// way to walk and holds a drag that way; on the final screen it taps continue or retry. It only
/// reads the scene, so that a recording of its pointer replays the same game. A person's press in
/// the window wins over it.
class AutoplayBot : public engine::PointerSource {
public:
    /// Frames from pressing to releasing a tap.
    static constexpr int kTapFrames = 3;
    /// Length of the held drag, screen pixels (past the player's 50-pixel dead zone).
    static constexpr float kDragLength = 150.0f;
    /// Seconds of game time an attempt may take before the bot restarts the level.
    static constexpr float kAttemptLimit = 240.0f;

    /// `newcomer`: the bot plays as a newcomer (see Bot), remembering what it saw of the
    /// neighbour across tries at the same house.
    explicit AutoplayBot(bool newcomer = false);

    /// The drag on the screen that `camera` turns into the floor direction `w` (its y is
    /// ignored), as long as `w` is: the camera's turn is a rotation, so the screen axes map to
    /// two orthonormal ground directions.
    static engine::Vector2 ScreenDrag(const Quillfence::PlayerBehaviour::PlayerCamera& camera,
                                      const engine::Vector3& w);
    ~AutoplayBot() override;

    engine::PointerSample Sample() override;
    bool yieldsToWindow() const override { return true; }

private:
    enum class Gesture { Released, Pressed };

    engine::PointerSample Release();
    engine::PointerSample Drag(engine::Vector2 offset);
    /// Taps the centre of the first raycast target on `object` (or a child); false when it has
    /// no target on screen yet.
    bool Tap(engine::GameObject* object, engine::PointerSample& out);
    engine::Vector2 Anchor() const;

    std::unique_ptr<Bot> bot_;
    bool newcomer_;
    /// What the newcomer saw of the neighbour in the house played last.
    bot::NeighbourMemory seen_;
    engine::Ref<Quillfence::GameMeta::Level> level_;
    engine::Ref<engine::GameObject> player_;
    engine::Ref<Quillfence::PlayerBehaviour::PlayerCamera> camera_;
    float attemptStart_ = 0.0f;
    /// The build index of the level played last and the count of tries at it in a row.
    int lastIndex_ = -1;
    int attempt_ = 0;
    Gesture gesture_ = Gesture::Released;
    engine::Vector2 pointer_;
    /// Where the held drag went down.
    engine::Vector2 anchor_;
    /// Frames of a running tap: press on the first, release on the last.
    int tapFrames_ = 0;
    engine::Vector2 tapAt_;
    /// Frames to wait before the next tap (scenes load); a new level ends the wait.
    int tapCooldown_ = 0;
    /// Frames the final screen has been open.
    int settle_ = 0;
};
