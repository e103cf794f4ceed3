/*
 * Forwards routines and delayed calls to the current runtime's scheduler, with this behaviour as
 * the key for stopping or finding them.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace engine {

Behaviour::~Behaviour() = default;

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    return Runtime::Current().scheduler().StartRoutine(this, routine.Release());
}

void Behaviour::StopRoutine(RoutineHandle handle) {
    // StartRoutine returns 0 for a routine that has already finished, so there is nothing to stop.
    if (handle != 0)
        Runtime::Current().scheduler().StopRoutine(this, handle);
}

void Behaviour::StopAllRoutines() {
    Runtime::Current().scheduler().StopRoutines(this);
}

void Behaviour::Invoke(std::string_view method, float delaySeconds, float repeat) {
    Runtime::Current().scheduler().AddInvoke(this, std::string(method), delaySeconds, repeat);
}

void Behaviour::CancelInvoke() {
    Runtime::Current().scheduler().CancelInvokes(this, {});
}

void Behaviour::CancelInvoke(std::string_view method) {
    // The overload without arguments passes an empty name to cancel everything, so an empty name
    // must not get through from here.
    if (!method.empty())
        Runtime::Current().scheduler().CancelInvokes(this, method);
}

bool Behaviour::IsInvoking(std::string_view method) const {
    return Runtime::Current().scheduler().HasInvoke(this, method);
}

}  // namespace engine
