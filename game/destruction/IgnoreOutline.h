#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "game/destruction/MyOutline.h"

// Gives every renderer below the object only the outline mask, with the smoothed normals, so
// that outlines of other objects are not drawn over it.
class IgnoreOutline : public engine::Behaviour {
    HS_OBJECT(IgnoreOutline, engine::Behaviour)

    using ListVector3 = MyOutline::ListVector3;

    bool precomputeOutline = false;
    std::vector<engine::Ref<engine::Mesh>> bakeKeys;
    std::vector<ListVector3> bakeValues;

    void Awake() override;

    engine::Material* MaskMaterial() const { return outlineMaskMaterial.get(); }

private:
    // Meshes whose smoothed normals some IgnoreOutline of this run has written (instance ids).
    static std::unordered_set<uint64_t>& registeredMeshes();

    std::vector<engine::Ref<engine::Renderer>> renderers;
    std::unique_ptr<engine::Material> outlineMaskMaterial;
};
