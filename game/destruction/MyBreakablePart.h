#pragma once

#include <functional>

#include "game/destruction/BreakAnimation.h"

class MyOutline;

// One break animation of a compound: it breaks only when its compound's shared lock lets it,
// and refreshes the compound's outline after each break.
class MyBreakablePart : public BreakAnimation {
    HS_OBJECT(MyBreakablePart, BreakAnimation)

    // Without a compound there is no predicate and the part never breaks.
    void Break(engine::Vector3 directionBreak) override;

    void SetCanBreak(std::function<bool()> predicate) { canBreak = std::move(predicate); }
    void SetOutline(MyOutline* outline);

private:
    std::function<bool()> canBreak;
    engine::Ref<MyOutline> _outline;
};
