#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorControllerLayer.h"
#include "engine/animation/AnimatorControllerParameter.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine {

class AnimationClip;

/// The data asset an Animator plays: parameters and layers of states and transitions.
/// Shared by every animator using it; runtime state lives in the Animator.
class AnimatorController : public Object {
    HS_OBJECT(AnimatorController, Object)

    /// Turns {"asset": "path"} values of hook fields into the assets they name.
    using AssetResolver = std::function<Object*(const std::string& path)>;

    AnimatorController();
    ~AnimatorController() override;

    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorControllerLayer> layers;

    int FindParameter(std::string_view name) const;
    int FindLayer(std::string_view name) const;
    int FindState(int layer, std::string_view name) const;
    /// Keeps `clip` alive as long as the controller and returns it for use in states.
    const AnimationClip* AdoptClip(std::unique_ptr<AnimationClip> clip);

    /// Throws std::runtime_error naming `origin` and the entry when a name repeats, an index is
    /// out of range, a condition names an unknown parameter or does not suit its type.
    void Validate(const std::string& origin) const;

    /// Reads a controller from JSON: {"parameters": [{"name", "type": "float"|"int"|"bool"|
    /// "trigger", "default"}], "layers": [{"name", "weight", "mask": [...], "defaultState",
    /// "states": [{"name", "clip": "file" | {"asset": "path"} | {clip}, "speed", "loop",
    /// "hooks": [{"type", "fields": {...}}], "transitions": [...]}], "anyState": [...]}]}; a
    /// transition is {"to", "duration", "exitTime", "canTransitionToSelf", "conditions":
    /// [{"parameter", "mode": "if"|"ifNot"|"greater"|"less"|"equals"|"notEqual",
    /// "threshold"}]}. Clip files are read relative to `baseDir`; {"asset": "path"} values (clips
    /// and hook fields) go to `resolver`; an optional "type" must be "AnimatorController". Errors
    /// throw std::runtime_error naming `origin` and the entry: unknown keys, int defaults that
    /// are not whole numbers in the int range and hook field values of the wrong type included.
    ///
    /// The asset database loads ".controller.json" files the same way, with the clip files
    /// beside the controller and {"asset": ...} values as assets of the database, each loaded
    /// once and shared.
    static std::unique_ptr<AnimatorController> FromJson(std::string_view text,
                                                        const std::string& origin,
                                                        const std::string& baseDir,
                                                        const AssetResolver& resolver = {});
    static std::unique_ptr<AnimatorController> Load(const std::string& path,
                                                    const AssetResolver& resolver = {});

private:
    std::vector<std::unique_ptr<AnimationClip>> clips_;
};

}  // namespace engine
