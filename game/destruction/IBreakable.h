#pragma once

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/math/Vector3.h"

// Something that breaks at a point and tells when it is fully destroyed.
class IBreakable : public engine::Behaviour {
    HS_OBJECT(IBreakable, engine::Behaviour)

    // One hit that came from the world point `directionBreak`.
    virtual void Break(engine::Vector3 directionBreak) = 0;
    // Adds `action` to the full-destruction callbacks; earlier ones stay.
    virtual void SetFullDestroyAction(std::function<void()> action) = 0;

protected:
    engine::Event<> fullDestroyAction;
};
