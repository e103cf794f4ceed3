#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace engine {

class Collider;
struct Collision;
struct ControllerColliderHit;

/// A component with game logic: frame ticks, physics steps, contacts, routines and invokes.
/// Only the ticks a class overrides are ever called (see CallbackMaskOf).
class Behaviour : public Component {
    HS_OBJECT(Behaviour, Component)

    enum Callback : uint32_t {
        kStart = 1u << 0,
        kFixedUpdate = 1u << 1,
        kUpdate = 1u << 2,
        kLateUpdate = 1u << 3,
    };

    ~Behaviour() override;

    /// Before the first frame tick after the behaviour is first enabled.
    virtual void Start() {}
    /// Every fixed physics step (0.02 s of game time), before the physics world steps.
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}

    virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
    virtual void OnCollisionStay(const Collision& collision) { (void)collision; }
    virtual void OnCollisionExit(const Collision& collision) { (void)collision; }
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnTriggerStay(Collider& other) { (void)other; }
    virtual void OnTriggerExit(Collider& other) { (void)other; }
    virtual void OnControllerColliderHit(const ControllerColliderHit& hit) { (void)hit; }

    /// Runs `routine` until its first wait, then on later frames; stops when the object is
    /// deactivated or destroyed. Returns 0 when the routine finished at once or the object is
    /// inactive (it does not run then).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    /// Calls the registered method `method` after `delaySeconds` of game time; with `repeat`
    /// > 0, again every `repeat` seconds until cancelled.
    void Invoke(std::string_view method, float delaySeconds, float repeat = 0);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking(std::string_view method) const;

    uint32_t callbacks() const { return callbacks_; }

private:
    friend class Runtime;
    friend struct ComponentInit;
    uint32_t callbacks_ = 0;
    int32_t slots_[3] = {-1, -1, -1};  // positions in the runtime's tick lists
    bool started_ = false;
    bool startQueued_ = false;
};

/// Which ticks `T` overrides.
template <class T>
constexpr uint32_t CallbackMaskOf() {
    uint32_t mask = 0;
    if constexpr (std::is_base_of_v<Behaviour, T>) {
        if constexpr (!std::is_same_v<decltype(&T::Start), void (Behaviour::*)()>)
            mask |= Behaviour::kStart;
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>)
            mask |= Behaviour::kFixedUpdate;
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>)
            mask |= Behaviour::kUpdate;
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>)
            mask |= Behaviour::kLateUpdate;
    }
    return mask;
}

}  // namespace engine
