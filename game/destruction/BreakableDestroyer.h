#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"

class EntityBehaviour;

// A wedge-shaped trigger in front of an entity: every entity on the target layers that enters it
// with a clear line from the destroyer takes one point of damage. Its collider starts switched
// off; designers or animations switch it on for the moments it should hit.
class BreakableDestroyer : public engine::Behaviour {
    HS_OBJECT(BreakableDestroyer, engine::Behaviour)

    BreakableDestroyer();
    ~BreakableDestroyer() override;

    const engine::Mesh* WedgeMesh() const { return _mesh.get(); }

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void DEBUG_LOG(const std::string& message);

private:
    // Reach of the wedge, metres.
    float _distance = 0.0f;
    // Height of the wedge, metres.
    float _height = 0.0f;
    // Half-opening of the wedge, degrees.
    float _angle = 0.0f;
    int _targetLayers = 0;
    int _occlusionLayers = 0;
    engine::Ref<EntityBehaviour> _parentEntity;
    std::unique_ptr<engine::Mesh> _mesh;
    engine::Ref<engine::MeshCollider> _meshCollider;
};
