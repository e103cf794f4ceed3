#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

// Something in a room that the room switches on and off as the player comes and goes, and
// that tells when it has been destroyed for good.
class IAvailable : public engine::Behaviour {
    HS_OBJECT(IAvailable, engine::Behaviour)

    ~IAvailable() override = 0;

    // Fired with this item when it is fully destroyed.
    engine::Event<IAvailable*> OnDestroy;

    // Both do nothing here.
    virtual void On();
    virtual void Off();
};
