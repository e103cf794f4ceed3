/*
 * Advances a timer by its owner's steps: with a cool-down of 1, steps of 0.6 stop at 1.2.
 */
#include "game/level/MyTimer.h"

MyTimer::MyTimer(float coolDown, float startTime, bool active)
    : CoolDown(coolDown), IsActive(active), _time(startTime) {}

void MyTimer::Tick(float val) {
    if (IsActive && _time < CoolDown) {
        _time += val;
    }
}
