#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
class Rigidbody;
}

namespace Quillfence::CharacterBehaviour {

// Turns a body at once to face its horizontal velocity (a body at rest faces +z).
class CharacterRotator : public engine::Behaviour {
    HS_OBJECT(CharacterRotator, engine::Behaviour)

    void Awake() override;
    void FixedUpdate() override;

private:
    engine::Ref<engine::Rigidbody> _rigidbody;
};

}  // namespace Quillfence::CharacterBehaviour
