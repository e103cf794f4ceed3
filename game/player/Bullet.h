#pragma once

#include "engine/core/Behaviour.h"

// A fired rifle bullet: gone when it meets a wall (tag "Wall") or a solid collider on layer 7.
class Bullet : public engine::Behaviour {
    HS_OBJECT(Bullet, engine::Behaviour)

    void OnTriggerEnter(engine::Collider& other) override;
};
