/*
 * Builds a trigger volume from the configured dimensions and turns contacts with it into damage.
 * Start creates the mesh, which this component owns, and feeds its vertices and triangles to the
 * MeshCollider on the same object, which must be present. OnTriggerEnter filters by layer, then by
 * line of sight, and reports the hit in the name of _parentEntity.
 */
#include "game/destruction/BreakableDestroyer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/physics/CollisionMesh.h"
#include "engine/physics/Physics.h"
#include "game/destruction/AttackInfo.h"
#include "game/destruction/EntityBehaviour.h"
#include "game/destruction/EntityStats.h"
#include "game/neighbour/MeshTools.h"

HS_DEFINE(BreakableDestroyer, "BreakableDestroyer") {
    c.Field("_distance", &BreakableDestroyer::_distance)
        .Field("_height", &BreakableDestroyer::_height)
        .Field("_angle", &BreakableDestroyer::_angle)
        .Field("_targetLayers", &BreakableDestroyer::_targetLayers)
        .Field("_occlusionLayers", &BreakableDestroyer::_occlusionLayers)
        .Field("_parentEntity", &BreakableDestroyer::_parentEntity)
        .Method("DEBUG_LOG", &BreakableDestroyer::DEBUG_LOG);
}

// Defined here, where EntityBehaviour is a complete type; the header only forward-declares it.
BreakableDestroyer::BreakableDestroyer() = default;
BreakableDestroyer::~BreakableDestroyer() = default;

void BreakableDestroyer::Start() {
    _mesh = MeshTools::CreateWedgeMesh(_distance, _angle, _height);
    _meshCollider = GetComponent<engine::MeshCollider>();
    engine::MeshCollider& collider = *_meshCollider;
    collider.SetTriangles(engine::CollisionMesh{_mesh->vertices(), _mesh->triangles()});
    collider.SetConvex(true);
    collider.SetTrigger(true);
    collider.SetEnabled(true);
    collider.SetEnabled(false);
}

void BreakableDestroyer::OnTriggerEnter(engine::Collider& other) {
    EntityStats* stats = EntityStats::OnLayers(other, _targetLayers);
    if (stats == nullptr) {
        return;
    }
    // The segment runs between the two transforms' positions, not to the point of contact, so a
    // blocker between them cancels the hit even where the wedge touches the target.
    if (engine::Physics::Linecast(transform()->position(), other.transform()->position(),
                                  _occlusionLayers)) {
        return;
    }
    stats->TakeDamage(AttackInfo(_parentEntity.get(), 1.0f));
}

void BreakableDestroyer::DEBUG_LOG(const std::string& message) {
    engine::Log::Info(message);
}
