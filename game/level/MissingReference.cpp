/*
 * Turns a missing reference into one logged error: both public calls pass through a gate that
 * remembers which behaviour and piece were already reported, and only a first report has its text
 * built. The answer is false either way, so a caller's early return does not depend on whether
 * anything was logged.
 */
#include "game/level/MissingReference.h"

#include <set>
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace {

// Reports the line once per behaviour and missing piece: a check in a tick must not flood the
// log, nor build its text again on every tick.
template <class MakeLine>
bool ReportOnce(const engine::Component& owner, std::string_view what, MakeLine makeLine) {
    // MakeLine is a different lambda type for each caller, so Field and Companion each get their
    // own set, and a field named like a type is still reported separately.
    static std::set<std::pair<uint64_t, std::string>> reported;
    // The consequence is not part of the key: a later call that differs only in it stays silent.
    if (reported.emplace(owner.instanceId(), std::string(what)).second)
        engine::Log::Error(makeLine());
    return false;
}

std::string Place(const engine::Component& owner) {
    const engine::GameObject* object = owner.gameObject();
    return std::string(owner.GetClassInfo().name()) + " on '" +
           (object != nullptr ? object->name() : owner.name()) + "': ";
}

std::string Then(std::string_view consequence) {
    return consequence.empty() ? std::string() : "; " + std::string(consequence);
}

}  // namespace

bool MissingReference::Field(const engine::Component& owner, std::string_view field,
                             std::string_view consequence) {
    return ReportOnce(owner, field, [&] {
        return Place(owner) + std::string(field) + " is not set" + Then(consequence);
    });
}

bool MissingReference::Companion(const engine::Component& owner, std::string_view type,
                                 std::string_view consequence) {
    return ReportOnce(owner, type, [&] {
        return Place(owner) + "no " + std::string(type) + " on its object" + Then(consequence);
    });
}
