#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Task.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

// The outline of a piece of furniture: every renderer below the object gets an outline mask
// and an outline fill material; while switched on the fill's width pulses. Pieces that fly off
// lose the outline again, and the fully destroyed furniture loses it everywhere.
class MyOutline : public engine::Behaviour {
    HS_OBJECT(MyOutline, engine::Behaviour)

    // A list of vectors that designer data can hold in a list.
    struct ListVector3 {
        HS_STRUCT(ListVector3)
        std::vector<engine::Vector3> data;
    };

    static constexpr const char* kMaskResource = "Materials/OutlineMask";
    static constexpr const char* kFillResource = "Materials/OutlineFill";
    // The depth comparison sent to both materials: always, so the outline shows through walls.
    static constexpr float kZTestAlways = 8.0f;
    // The UV channel that carries the smoothed normals.
    static constexpr int kSmoothNormalsChannel = 3;

    // Fill colour and width sent to the fill material. The colour is replaced at the first
    // frame; the width follows the pulse from the first physics step on (thousandths of the
    // view height).
    engine::Color outlineColor{1.0f, 1.0f, 1.0f, 1.0f};
    float outlineWidth = 2.0f;
    // The smoothed normals of bakeKeys[i] are bakeValues[i].data, so they are not computed
    // at run time.
    bool precomputeOutline = false;
    std::vector<engine::Ref<engine::Mesh>> bakeKeys;
    std::vector<ListVector3> bakeValues;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDestroy() override;

    // On: the width pulses from 0; off: the width is 0 from the next physics step.
    void SetActiveOutline(bool active);
    // 100 ms later, takes the outline off the renderers that are no longer below the object.
    engine::Task Refresh();
    // Takes the outline off every renderer below the object.
    void AllOff();
    // Fills the bake lists with the smoothed normals of every mesh below the object.
    void Bake();

    // Per vertex: the normalised sum of the normals of every vertex at exactly its position
    // (a vertex alone at its position keeps its own normal).
    static std::vector<engine::Vector3> SmoothNormals(const engine::Mesh& mesh);
    // Writes smoothed normals into channel 3 of every mesh below `root` that is not yet in
    // `done` (instance ids), taking baked values where the bake lists hold them.
    static void LoadSmoothNormals(const engine::GameObject& root,
                                  std::unordered_set<uint64_t>& done,
                                  const std::vector<engine::Ref<engine::Mesh>>& bakeKeys,
                                  const std::vector<ListVector3>& bakeValues);
    // A fresh copy of a resource material named `name`; null (with the loader's error line)
    // when the resource is missing.
    static std::unique_ptr<engine::Material> CopyResource(const char* resource, const char* name);
    // Removes the first occurrence of each of `materials` from the renderer's list.
    static void RemoveMaterials(engine::Renderer& renderer,
                                std::initializer_list<const engine::Material*> materials);

    engine::Material* MaskMaterial() const { return outlineMaskMaterial.get(); }
    engine::Material* FillMaterial() const { return outlineFillMaterial.get(); }

private:
    engine::Routine PulseStep();
    void SetOutlineWidth(float width) {
        outlineWidth = width;
        needsUpdate = true;
    }

    std::unordered_set<uint64_t> recordMeshes;
    float _animationOutlineSize = 0.0f;
    bool _isActiveOutline = false;
    bool _isPlayAnimation = false;
    bool _isGrow = true;
    std::vector<engine::Ref<engine::Renderer>> renderers;
    std::unique_ptr<engine::Material> outlineMaskMaterial;
    std::unique_ptr<engine::Material> outlineFillMaterial;
    bool needsUpdate = false;
    // What Update last sent the materials.
    bool _sent = false;
    engine::Color _sentColor;
    float _sentWidth = 0.0f;
};
