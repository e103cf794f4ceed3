#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"

namespace engine {

/// Base of everything drawn in the 3D scene: an ordered material list (entry i draws sub-mesh
/// i of the mesh; entries past the last sub-mesh draw the last one again, which is how extra
/// passes such as outlines are added), a shadow switch and a sorting order for blended
/// materials. Disabled renderers and renderers on inactive objects are not drawn.
class Renderer : public Component {
    HS_OBJECT(Renderer, Component)

    Renderer();
    ~Renderer() override;

    /// The list as assigned; entries may be empty or destroyed materials (skipped when drawn).
    const std::vector<Ref<Material>>& sharedMaterials() const { return materials_; }
    /// Replaces the list; the materials stay shared (nothing is copied).
    void SetSharedMaterials(std::vector<Ref<Material>> materials);
    /// Same as SetSharedMaterials.
    void SetMaterials(std::vector<Ref<Material>> materials) {
        SetSharedMaterials(std::move(materials));
    }
    /// First entry, or null.
    Material* sharedMaterial() const;
    /// Sets the first entry (the list grows to one entry when empty).
    void SetSharedMaterial(Material* material);
    void SetMaterial(Material* material) { SetSharedMaterial(material); }

    /// This renderer's own copy of the first material, made on first use and named
    /// "<name> (Instance)"; changing it changes this renderer only. Null when there is none.
    Material* material();
    /// Every entry replaced by this renderer's own copy (entries already its own are kept).
    std::vector<Material*> materials();

    /// World-space box around what is drawn.
    virtual Bounds bounds() const = 0;

    bool castShadows() const { return castShadows_; }
    void SetCastShadows(bool cast) { castShadows_ = cast; }

    /// Blended materials draw by sorting layer, then by order (lower first), then back to front.
    /// Layer names are free text; "Default" and "" sort as 0, any other name as its position
    /// in RenderSystem::sortingLayers().
    const std::string& sortingLayerName() const { return sortingLayerName_; }
    void SetSortingLayerName(std::string name) { sortingLayerName_ = std::move(name); }
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    /// A copy gets its own copies of the source's own materials (see material()).
    void CopyFrom(const Component& source) override;

private:
    Material* Own(Material* source);

    std::vector<Ref<Material>> materials_;
    std::vector<std::unique_ptr<Material>> instances_;
    bool castShadows_ = true;
    std::string sortingLayerName_ = "Default";
    int sortingOrder_ = 0;
};

}  // namespace engine
