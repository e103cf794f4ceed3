#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "game/destruction/IBreakable.h"

class MyBreakablePart;

// Bigger furniture made of several break animations: at most one part breaks per
// breakWaitTime, they share the compound's outline, and the compound is fully destroyed once
// every part is.
class MultiplyBreakable : public IBreakable {
    HS_OBJECT(MultiplyBreakable, IBreakable)

    static constexpr const char* kDuplicate = "DUPLICATE";

    // Lock after each part break, seconds.
    float breakWaitTime = 0.2f;

    int32_t CountBreakables() const { return _countBreakables; }
    bool CanBreak() const { return canBreak; }
    engine::Transform* Duplicate() const { return _duplicate.get(); }

    void Start() override;

    // A compound breaks only through its parts.
    void Break(engine::Vector3 directionBreak) override;
    void SetFullDestroyAction(std::function<void()> action) override;

private:
    // Takes the shared lock when it is free.
    bool TryLock();
    void CountDestroyedPart();
    engine::Routine Unlock();

    std::vector<engine::Ref<MyBreakablePart>> _breakables;
    int32_t _countBreakables = 0;
    bool canBreak = true;
    std::vector<engine::Ref<engine::Transform>> _transforms;
    engine::Ref<engine::Transform> _duplicate;
};
