#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"

// Keeps a swung weapon from showing through a wall: while a wall stands between the wielder's
// axis and any corner of the weapon's box, its renderer is off. A swing beside a wall sweeps the
// weapon through it, and the walls are too thin to hide it.
class WeaponWallHider : public engine::Behaviour {
    HS_OBJECT(WeaponWallHider, engine::Behaviour)

    void LateUpdate() override;
    void OnDisable() override;

private:
    // True when a wall stands between the axis and a corner of the box.
    bool Through();

    // A point on the wielder's upright axis; the lines to the corners start at its x and z.
    engine::Ref<engine::Transform> _wielder;
    engine::Ref<engine::Renderer> _renderer;
    // Half the weapon's box along its own axes, metres, about this object's origin.
    engine::Vector3 _halfExtents;
    // Layers of the walls.
    int _wallLayers = 0;
    // The corner whose line met a wall last.
    int _lastCorner = 0;
};
