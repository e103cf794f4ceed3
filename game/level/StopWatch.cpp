/*
 * Adds each step to the elapsed time while IsActive is set; a paused watch keeps its time.
 */
#include "game/level/StopWatch.h"

StopWatch::StopWatch(float startTime, bool active) : IsActive(active), _time(startTime) {}

void StopWatch::Tick(float val) {
    if (IsActive) {
        _time += val;
    }
}
