#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

class BreakableObject;

// A decoration that changes with its parent breakable's death: the cut model replaces the
// intact one and the pieces take the broken material and leave the breakables' layer.
class BreakableDecoration : public engine::Behaviour {
    HS_OBJECT(BreakableDecoration, engine::Behaviour)

    void Start() override;

    void Explode(BreakableObject* breakableObject);

private:
    engine::Ref<BreakableObject> _parentObject;
    engine::Ref<engine::Material> _materialAfterExplode;
    std::vector<engine::Ref<engine::MeshRenderer>> _partsToExplode;
    // The swap happens only when the intact model is assigned.
    engine::Ref<engine::GameObject> _standartModel;
    engine::Ref<engine::GameObject> _cuttedModel;
};
