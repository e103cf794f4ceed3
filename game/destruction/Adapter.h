#pragma once

#include "engine/physics/Collider.h"
#include "game/destruction/IAvailable.h"

class IBreakable;
class Swaper;

// Forwards weapon contacts on its collider to one break animation, swapping a model on the way,
// and deletes its own object once that animation is fully destroyed. An empty adapter is inert.
class Adapter : public IAvailable {
    HS_OBJECT(Adapter, IAvailable)

    bool IsAvailable() const { return isAvailable; }
    // On or Off found no collider.
    bool NullCollider() const { return _nullCollider; }

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void On() override;
    void Off() override;

private:
    void Switch(bool on);

    engine::Ref<IBreakable> _breakableAnimation;
    engine::Ref<Swaper> _swaper;
    bool _isEmpty = false;
    engine::Ref<engine::Collider> _collider;
    bool isAvailable = true;
    bool _nullCollider = false;
};
