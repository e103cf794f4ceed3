#pragma once

#include <vector>

#include "engine/physics/Collider.h"
#include "game/destruction/IAvailable.h"

class IBreakable;

// Forwards weapon contacts on its collider to several break animations in list order, and
// deletes its own object as soon as the first of them is fully destroyed.
class MultiplyAdapter : public IAvailable {
    HS_OBJECT(MultiplyAdapter, IAvailable)

    bool IsAvailable() const { return isAvailable; }

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void On() override;
    void Off() override;

private:
    void Switch(bool on);

    std::vector<engine::Ref<IBreakable>> _breakableAnimations;
    engine::Ref<engine::Collider> _collider;
    bool isAvailable = true;
};
