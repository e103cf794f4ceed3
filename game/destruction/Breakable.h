#pragma once

#include "engine/physics/Collider.h"
#include "game/destruction/IAvailable.h"
#include "game/destruction/IBreakable.h"
#include "game/destruction/MyOutline.h"

namespace Quillfence::Environment {

// Furniture that shatters under the bat: a weapon entering its trigger hands the point of the
// hit to its break animation. Its room switches it on and off; the outline follows the breaks.
class Breakable final : public IAvailable {
    HS_OBJECT(Breakable, IAvailable)

    // The set-up fault of a contact breakable without an outline on its object.
    static constexpr const char* kNoOutline = "NUll outline";

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // Accepts contacts again; its collider blocks movement.
    void On() override;
    // Ignores contacts; its collider becomes a trigger, so it no longer blocks movement.
    void Off() override;
    void ActivateOutline(bool activate);

private:
    // The break animation is fully destroyed.
    void Destroy();

    engine::Ref<IBreakable> _animation;
    engine::Ref<engine::Collider> _collider;
    bool isAvailable = false;
    engine::Ref<MyOutline> _outline;
};

}  // namespace Quillfence::Environment
