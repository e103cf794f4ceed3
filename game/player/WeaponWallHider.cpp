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
    // Tested every frame even while nothing moves: the first line also brings the physics
    // world up to date at this point of the frame, and later steps depend on when that happens.
    _renderer->SetEnabled(!Through());
}

bool WeaponWallHider::Through() {
    const engine::Vector3 axis = _wielder->position();
    // The corner that met a wall last time is tried first: a weapon in a wall tends to stay.
    for (int i = 0; i < 8; ++i) {
        const int c = (_lastCorner + i) % 8;
        const engine::Vector3 corner = transform()->TransformPoint(
            {c & 1 ? _halfExtents.x : -_halfExtents.x, c & 2 ? _halfExtents.y : -_halfExtents.y,
             c & 4 ? _halfExtents.z : -_halfExtents.z});
        if (engine::Physics::Linecast({axis.x, corner.y, axis.z}, corner, _wallLayers,
                                      engine::QueryTriggerInteraction::Ignore)) {
            _lastCorner = c;
            return true;
        }
    }
    return false;
}

// Shown again for whoever switches the weapon's object on next.
void WeaponWallHider::OnDisable() {
    if (_renderer) {
        _renderer->SetEnabled(true);
    }
}
