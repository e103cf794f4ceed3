/*
 * Gates the base class's break behind an injected predicate and then starts the outline's
 * clean-up, which does its work later and not within Break.
 */
#include "game/destruction/MyBreakablePart.h"

#include "engine/core/Registration.h"
#include "game/destruction/MyOutline.h"

HS_DEFINE(MyBreakablePart, "MyBreakablePart") {
    c.Method("SetOutline", &MyBreakablePart::SetOutline);
}

void MyBreakablePart::Break(engine::Vector3 directionBreak) {
    // Calling an empty std::function throws, so it is tested before it is asked.
    if (!canBreak || !canBreak()) {
        return;
    }
    BreakAnimation::Break(directionBreak);
    // A compound without an outline has nothing to refresh.
    if (_outline) {
        _outline->Refresh();
    }
}

void MyBreakablePart::SetOutline(MyOutline* outline) {
    _outline = outline;
}
