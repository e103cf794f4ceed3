#pragma once

#include <memory>
#include <string_view>

#include "engine/animation/AnimatorStateInfo.h"
#include "engine/core/Behaviour.h"

namespace engine {

class AnimatorController;

/// Plays an AnimatorController on its object: parameters drive the layers' state machines,
/// whose clips animate the object and its children. Advanced once a frame while enabled, after
/// behaviours' Update and before their LateUpdate; parameters can be set and read at any time.
class Animator : public Behaviour {
    HS_OBJECT(Animator, Behaviour)

    Animator();
    ~Animator() override;

    AnimatorController* controller() const;
    /// Starts over with `controller`: parameters at their defaults, layers in their default states.
    void SetController(AnimatorController* controller);
    /// When on, the clips' motion of this object itself ("" path position and rotation) moves
    /// it relative to where it stands instead of being set outright.
    bool applyRootMotion() const { return applyRootMotion_; }
    void SetApplyRootMotion(bool on) { applyRootMotion_ = on; }
    /// Playback rate of every layer, 1 = as authored, >= 0.
    float speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }

    /// The id of a parameter name, for the id overloads below.
    static int StringToHash(std::string_view name);

    // Unknown names and wrong kinds log one warning per name and are otherwise ignored.
    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    /// Moves the float toward `value` like a critically damped spring that gets there in about
    /// `dampTime` seconds, advanced by `deltaTime` seconds.
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    void SetFloat(int id, float value, float dampTime, float deltaTime);
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;
    void SetInteger(std::string_view name, int value);
    void SetInteger(int id, int value);
    int GetInteger(std::string_view name) const;
    int GetInteger(int id) const;
    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value);
    /// Bools, and triggers (set until a transition uses them up).
    bool GetBool(std::string_view name) const;
    bool GetBool(int id) const;
    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int id);

    int layerCount() const;
    /// -1 when there is no such layer.
    int GetLayerIndex(std::string_view name) const;
    float GetLayerWeight(int layer) const;
    /// `weight` is clamped to 0..1; the first layer always counts fully.
    void SetLayerWeight(int layer, float weight);
    /// The state a layer plays (during a transition: the one it leaves). Empty info for a
    /// layer that does not exist.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    /// The state a transition leads to; empty info when the layer is not in a transition.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

    /// Advances the state machines by `deltaTime` game seconds and poses the objects.
    void Evaluate(float deltaTime);
    /// Looks the animated objects up again (after the hierarchy below changed).
    void Rebind();

    void OnEnable() override;
    void OnDisable() override;

    /// Run-time state (parameters, layer positions, bindings); internal to the module.
    struct Impl;

private:
    Impl& impl() const;

    Ref<AnimatorController> controller_;
    bool applyRootMotion_ = false;
    float speed_ = 1.0f;
    mutable std::unique_ptr<Impl> impl_;
};

}  // namespace engine
