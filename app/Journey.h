#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/input/PointerSource.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

class AutoplayBot;

namespace Quillfence::GameMeta {
class Level;
}

namespace engine {
class GameObject;
class NavMeshData;
}  // namespace engine

/// A player's way through the game as a list of steps, each played through the pointer as a
/// finger would and each ending when what the player waits for shows on screen: let the bot
/// play, tap a named button, walk to a place, hold still. A step that does not end within its
/// time fails the journey. Like the bot, it only reads the scene.
class Journey : public engine::PointerSource {
public:
    /// How a step moves the pointer while it waits for its end.
    enum class Action {
        /// The autoplay bot plays (and taps the final screen's buttons itself).
        Bot,
        /// The finger is off the screen.
        Idle,
        /// Taps the named object's button once it is on screen, on top and interactable; the step
        /// ends after the tap unless it has an `until`.
        Tap,
        /// Walks the character being played along the house toward `where()`.
        Walk,
        /// Types `object` as keyboard text into the focused text field, once.
        Type,
    };

    struct Step {
        /// Says what the player waits for, in the failure message.
        std::string what;
        Action action = Action::Idle;
        /// Tap: the scene object's name; Type: the text typed.
        std::string object;
        /// Walk: the world point to head for; null or an empty answer stands still.
        std::function<std::optional<engine::Vector3>()> where;
        /// The step ends once this holds (checked before each frame's move); a tap without it
        /// ends when the tap is over.
        std::function<bool()> until;
        /// Time the step may take, in sixtieths of a second of unscaled time (ads pause game
        /// time); headless, one frame each. A window may draw faster than 60 frames a second.
        int64_t limit = 60 * 60;
    };

    Journey(std::string name, std::vector<Step> steps);
    ~Journey() override;

    engine::PointerSample Sample() override;

    const std::string& name() const { return name_; }
    /// Every step has ended.
    bool finished() const { return step_ == steps_.size(); }
    /// Set when a step ran out of time: "<journey>: <step>: not done after N s"; the journey then
    /// stops and the finger stays off the screen.
    const std::string& failure() const { return failure_; }
    bool done() const { return finished() || !failure_.empty(); }

    /// The centre of the first raycast target of `object` (or a child) that nothing covers,
    /// when its button, if any, is interactable.
    static std::optional<engine::Vector2> TapPoint(const engine::GameObject* object);

private:
    /// Whether `object` belongs to the house ad shown over the game.
    static bool OnTheAd(const engine::GameObject* object);
    /// Whether `object` belongs to the pause panel, which stops the game and is tapped.
    static bool OnThePausePanel(const engine::GameObject* object);
    engine::PointerSample Released();
    engine::PointerSample TapStep(const Step& step);
    engine::PointerSample WalkStep(const Step& step);
    void NextStep();

    std::string name_;
    std::vector<Step> steps_;
    size_t step_ = 0;
    int64_t stepFrames_ = 0;
    double stepSeconds_ = 0.0;
    std::string failure_;
    std::unique_ptr<AutoplayBot> bot_;
    /// A running tap: the pointer moves to the spot released, then stays down for
    /// `tapFrames_` frames and comes up.
    bool tapHover_ = false;
    int tapFrames_ = 0;
    /// Frames until the step may tap again.
    int tapWait_ = 0;
    bool tapped_ = false;
    engine::Vector2 tapAt_;
    bool typed_ = false;
    /// The walk's mesh, baked for the scene it was made in.
    std::unique_ptr<engine::NavMeshData> mesh_;
    engine::Ref<Quillfence::GameMeta::Level> meshLevel_;
    bool walking_ = false;
};
