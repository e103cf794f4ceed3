#include "engine/core/Behaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace engine {

Behaviour::~Behaviour() = default;

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    return Runtime::Current().StartRoutine(this, routine.Release());
}

void Behaviour::StopRoutine(RoutineHandle handle) {
    if (handle != 0)
        Runtime::Current().StopRoutine(this, handle);
}

void Behaviour::StopAllRoutines() {
    Runtime::Current().StopRoutines(this);
}

void Behaviour::Invoke(std::string_view method, float delaySeconds, float repeat) {
    Runtime::Current().AddInvoke(this, std::string(method), delaySeconds, repeat);
}

void Behaviour::CancelInvoke() {
    Runtime::Current().CancelInvokes(this, {});
}

void Behaviour::CancelInvoke(std::string_view method) {
    if (!method.empty())
        Runtime::Current().CancelInvokes(this, method);
}

bool Behaviour::IsInvoking(std::string_view method) const {
    return Runtime::Current().HasInvoke(this, method);
}

}  // namespace engine
