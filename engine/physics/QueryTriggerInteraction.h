#pragma once

namespace engine {

/// Whether a physics query reports trigger colliders.
enum class QueryTriggerInteraction {
    /// Follow PhysicsSettings::queriesHitTriggers (true unless the project says otherwise).
    UseGlobal = 0,
    Ignore = 1,
    Collide = 2,
};

}  // namespace engine
