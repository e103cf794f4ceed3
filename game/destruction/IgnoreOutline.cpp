/*
 * Appends one shared mask material to each renderer found at or below the object, after passing
 * the object to the smooth-normal loader.
 */
#include "game/destruction/IgnoreOutline.h"

#include "engine/core/Registration.h"

HS_DEFINE(IgnoreOutline, "IgnoreOutline") {
    c.Field("precomputeOutline", &IgnoreOutline::precomputeOutline)
        .Field("bakeKeys", &IgnoreOutline::bakeKeys)
        .Field("bakeValues", &IgnoreOutline::bakeValues);
}

std::unordered_set<uint64_t>& IgnoreOutline::registeredMeshes() {
    // Created on the first call and shared by all instances.
    static std::unordered_set<uint64_t> meshes;
    return meshes;
}

void IgnoreOutline::Awake() {
    const std::vector<engine::Renderer*> found = GetComponentsInChildren<engine::Renderer>();
    renderers.assign(found.begin(), found.end());
    outlineMaskMaterial =
        MyOutline::CopyResource(MyOutline::kMaskResource, "OutlineMask (Instance)");
    MyOutline::LoadSmoothNormals(*gameObject(), registeredMeshes(), bakeKeys, bakeValues);
    // Without a mask the renderers keep their materials, though the normals have already been
    // handled.
    if (!outlineMaskMaterial) {
        return;
    }
    for (const engine::Ref<engine::Renderer>& r : renderers) {
        // Edits a copy of the list and sets it back whole, keeping the existing materials in
        // front.
        std::vector<engine::Ref<engine::Material>> list = r->sharedMaterials();
        list.emplace_back(outlineMaskMaterial.get());
        r->SetSharedMaterials(std::move(list));
    }
}
