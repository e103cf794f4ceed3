/*
 * Registers GameOverLose and defines the pure virtual destructor, which derived destructors still
 * call.
 */
#include "game/neighbour/IGameOver.h"

#include "engine/core/Registration.h"

HS_DEFINE(IGameOver, "IGameOver") {
    c.Method("GameOverLose", &IGameOver::GameOverLose);
}

IGameOver::~IGameOver() = default;

void IGameOver::GameOverLose() {}
