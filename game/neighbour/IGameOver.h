#pragma once

#include "engine/core/Behaviour.h"

// Base of the movers' logic: the hook the level calls when the player has been noticed.
class IGameOver : public engine::Behaviour {
    HS_OBJECT(IGameOver, engine::Behaviour)

    ~IGameOver() override = 0;

    // Does nothing by default.
    virtual void GameOverLose();
};
