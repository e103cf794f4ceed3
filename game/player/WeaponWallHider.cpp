#include "game/player/WeaponWallHider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/physics/Physics.h"
#include "game/level/MissingReference.h"

HS_DEFINE(WeaponWallHider, "WeaponWallHider") {
    c.Field("_wielder", &WeaponWallHider::_wielder)
        .Field("_renderer", &WeaponWallHider::_renderer)
        .Field("_halfExtents", &WeaponWallHider::_halfExtents)
        .Field("_wallLayers", &WeaponWallHider::_wallLayers);
}

void WeaponWallHider::LateUpdate() {
    if (!MissingReference::Check(*this, _wielder, "_wielder") ||
        !MissingReference::Check(*this, _renderer, "_renderer")) {
        return;
    }
    const engine::Vector3 axis = _wielder->position();
    bool through = false;
    for (int c = 0; c < 8 && !through; ++c) {
        const engine::Vector3 corner = transform()->TransformPoint(
            {c & 1 ? _halfExtents.x : -_halfExtents.x, c & 2 ? _halfExtents.y : -_halfExtents.y,
             c & 4 ? _halfExtents.z : -_halfExtents.z});
        through = engine::Physics::Linecast({axis.x, corner.y, axis.z}, corner, _wallLayers,
                                            engine::QueryTriggerInteraction::Ignore);
    }
    _renderer->SetEnabled(!through);
}

// Shown again for whoever switches the weapon's object on next.
void WeaponWallHider::OnDisable() {
    if (_renderer) {
        _renderer->SetEnabled(true);
    }
}
