#pragma once
#include "engine/core/Component.h"

namespace engine {

/// Marks a debug tool (a level jump panel, a cheat): outside a debug build its object is
/// switched off as soon as it wakes, before anything below it runs. Put it first on the
/// object. See Application::isDebugBuild.
class DebugOnly : public Component {
    HS_OBJECT(DebugOnly, Component)

    void Awake() override;
};

}  // namespace engine
