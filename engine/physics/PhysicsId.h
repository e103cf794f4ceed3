#pragma once
#include <cstdint>

namespace engine {

/// Handle of a body or collider inside one PhysicsWorld. Handles count up from 1 in creation
/// order and are never reused, so sorting by handle gives a creation-stable order; 0 is none.
using PhysicsId = uint32_t;

}  // namespace engine
