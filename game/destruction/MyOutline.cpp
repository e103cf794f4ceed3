/*
 * Draws a pulsing outline by appending two private material copies, mask and fill, to the
 * renderers below the object. Awake makes the copies, writes smoothed normals into the meshes and
 * attaches the materials. SetActiveOutline only sets state; FixedUpdate turns that state into a
 * width and starts the pulse steps, and Update sends colour and width to the materials when they
 * differ from what was last sent. Refresh and AllOff detach the materials again. The static
 * helpers hold no state of their own and work only on what they are passed.
 */
#include "game/destruction/MyOutline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "engine/assets/Resources.h"
#include "engine/core/Registration.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/ParticleSystem.h"

HS_DEFINE_STRUCT(MyOutline::ListVector3) {
    c.Field("data", &MyOutline::ListVector3::data);
}

HS_DEFINE(MyOutline, "MyOutline") {
    c.Field("outlineColor", &MyOutline::outlineColor)
        .Field("outlineWidth", &MyOutline::outlineWidth)
        .Field("precomputeOutline", &MyOutline::precomputeOutline)
        .Field("bakeKeys", &MyOutline::bakeKeys)
        .Field("bakeValues", &MyOutline::bakeValues)
        .Method("SetActiveOutline", &MyOutline::SetActiveOutline)
        .Method("Refresh", &MyOutline::Refresh)
        .Method("AllOff", &MyOutline::AllOff)
        .Method("Bake", &MyOutline::Bake);
}

namespace {

// The pulse: the width moves by this much per step, one step every kPulseStepSeconds, turning
// down above kPulseTop and up again at kPulseBottom or below.
constexpr float kPulseStep = 0.4f;
// Both limits are tested after the step, so the width overshoots them: rising from 0 it reaches
// 5.2 on the 13th step, falls to 0.8 and then swings between these two.
constexpr float kPulseTop = 5.0f;
constexpr float kPulseBottom = 1.0f;
constexpr float kPulseStepSeconds = 0.04f;
constexpr int kRefreshDelayMs = 100;

// The colour of a switched-on outline, in the renderer's float units: far brighter than 1 on
// red and green, so it glows rather than reads as orange paint.
constexpr engine::Color kOutlineColor{255.0f, 155.0f, 0.0f, 1.0f};

// Exact, unlike Color's own comparison, so every change reaches the material.
bool SameColor(const engine::Color& a, const engine::Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool Contains(const std::vector<engine::Renderer*>& list, const engine::Renderer* r) {
    return std::find(list.begin(), list.end(), r) != list.end();
}

}  // namespace

// ---- shared helpers ----

std::vector<engine::Vector3> MyOutline::SmoothNormals(const engine::Mesh& mesh) {
    const auto count = static_cast<size_t>(mesh.vertexCount());
    const std::vector<engine::Vector3>& normals = mesh.normals();
    // Without one normal per vertex the work starts from zero vectors, so the result still has one
    // entry per vertex, as SetUVs needs for the channel.
    std::vector<engine::Vector3> result =
        normals.size() == count ? normals : std::vector<engine::Vector3>(count);
    const std::vector<engine::Vector3>& vertices = mesh.vertices();

    // Vertices sorted by position, so each group of equal positions is one run. A position
    // with a NaN equals nothing, not even itself.
    auto key = [&](size_t i) {
        return std::array<float, 3>{vertices[i].x, vertices[i].y, vertices[i].z};
    };
    std::vector<size_t> order;
    order.reserve(count);
    // NaN positions stay out because they would break the strict ordering the sort requires; those
    // vertices keep their starting normal.
    for (size_t i = 0; i < count; ++i) {
        const engine::Vector3& v = vertices[i];
        if (!std::isnan(v.x) && !std::isnan(v.y) && !std::isnan(v.z)) {
            order.push_back(i);
        }
    }
    // Stable, so equal positions stay in index order and their normals are added in the same order
    // on every run.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return key(a) < key(b); });
    for (size_t begin = 0; begin < order.size();) {
        size_t end = begin + 1;
        while (end < order.size() && key(order[end]) == key(order[begin])) {
            ++end;
        }
        if (end - begin > 1) {
            engine::Vector3 sum;
            for (size_t k = begin; k < end; ++k) {
                sum += result[order[k]];
            }
            // At a cube corner the normals (1,0,0), (0,1,0) and (0,0,1) add up to (1,1,1), so all
            // three vertices get about (0.577, 0.577, 0.577).
            const engine::Vector3 smooth = sum.normalized();
            for (size_t k = begin; k < end; ++k) {
                result[order[k]] = smooth;
            }
        }
        begin = end;
    }
    return result;
}

void MyOutline::LoadSmoothNormals(const engine::GameObject& root,
                                  std::unordered_set<uint64_t>& done,
                                  const std::vector<engine::Ref<engine::Mesh>>& bakeKeys,
                                  const std::vector<ListVector3>& bakeValues) {
    for (engine::MeshFilter* filter : root.GetComponentsInChildren<engine::MeshFilter>()) {
        engine::Mesh* mesh = filter->sharedMesh();
        // The insert is both test and record: it fails for a mesh that was handled earlier,
        // including one shared by two filters below this root.
        if (mesh == nullptr || !done.insert(mesh->instanceId()).second) {
            continue;
        }
        const auto baked = std::find(bakeKeys.begin(), bakeKeys.end(), mesh);
        const auto index = static_cast<size_t>(baked - bakeKeys.begin());
        // Baked values that no longer fit the mesh are computed again.
        if (baked != bakeKeys.end() && index < bakeValues.size() &&
            bakeValues[index].data.size() == static_cast<size_t>(mesh->vertexCount())) {
            mesh->SetUVs(kSmoothNormalsChannel, bakeValues[index].data);
        } else {
            mesh->SetUVs(kSmoothNormalsChannel, SmoothNormals(*mesh));
        }
    }
}

std::unique_ptr<engine::Material> MyOutline::CopyResource(const char* resource, const char* name) {
    const engine::Material* source = engine::Resources::Load<engine::Material>(resource);
    if (source == nullptr) {
        return nullptr;
    }
    // A copy, so that colour and width set on it never reach the loaded resource or another
    // outline's materials. The caller owns it.
    auto copy = std::make_unique<engine::Material>(*source);
    copy->SetName(name);
    return copy;
}

void MyOutline::RemoveMaterials(engine::Renderer& renderer,
                                std::initializer_list<const engine::Material*> materials) {
    std::vector<engine::Ref<engine::Material>> list = renderer.sharedMaterials();
    for (const engine::Material* material : materials) {
        // CopyResource gives null for a missing resource; searching for that null would erase an
        // empty slot of the renderer's list.
        if (material == nullptr) {
            continue;
        }
        const auto it = std::find_if(list.begin(), list.end(),
                                     [&](const auto& entry) { return entry.get() == material; });
        if (it != list.end()) {
            list.erase(it);
        }
    }
    renderer.SetSharedMaterials(std::move(list));
}

// ---- outline ----

void MyOutline::Awake() {
    outlineMaskMaterial = CopyResource(kMaskResource, "OutlineMask (Instance)");
    outlineFillMaterial = CopyResource(kFillResource, "OutlineFill (Instance)");

    renderers.clear();
    for (engine::Renderer* r : GetComponentsInChildren<engine::Renderer>()) {
        // Renderers that sit beside a particle system get no outline materials.
        if (r->GetComponent<engine::ParticleSystem>() == nullptr) {
            renderers.emplace_back(r);
        }
    }
    LoadSmoothNormals(*gameObject(), recordMeshes, bakeKeys, bakeValues);
    needsUpdate = true;
    for (const engine::Ref<engine::Renderer>& r : renderers) {
        std::vector<engine::Ref<engine::Material>> list = r->sharedMaterials();
        // The mask goes in before the fill, both after the renderer's own materials. A copy that
        // failed to load is left out and the other is still attached.
        for (engine::Material* material : {outlineMaskMaterial.get(), outlineFillMaterial.get()}) {
            if (material != nullptr) {
                list.emplace_back(material);
            }
        }
        r->SetSharedMaterials(std::move(list));
    }
}

void MyOutline::Start() {
    outlineColor = kOutlineColor;
}

void MyOutline::FixedUpdate() {
    // Runs every physics step, so a width written to outlineWidth from elsewhere lasts only until
    // the next one.
    SetOutlineWidth(_animationOutlineSize);
    if (_isActiveOutline && _isPlayAnimation) {
        // The flag passes the turn: cleared here, it is set again by PulseStep after its wait, so
        // each step starts the next.
        _isPlayAnimation = false;
        // Switching off and on again within one wait leaves the old step pending. If it were not
        // stopped, it would set the flag as well and the pulse would run too fast.
        StopAllRoutines();
        StartRoutine(PulseStep());
    }
}

engine::Routine MyOutline::PulseStep() {
    _animationOutlineSize += _isGrow ? kPulseStep : -kPulseStep;
    // Between the limits _isGrow keeps its value, which carries the direction from step to step.
    if (_animationOutlineSize > kPulseTop || _animationOutlineSize <= kPulseBottom) {
        _isGrow = _animationOutlineSize <= kPulseBottom;
    }
    co_await engine::WaitForSeconds(kPulseStepSeconds);
    // Switching off during the wait ends the chain here.
    if (_isActiveOutline) {
        _isPlayAnimation = true;
    }
}

void MyOutline::Update() {
    if (!needsUpdate) {
        return;
    }
    needsUpdate = false;
    // Each physics step asks again; the materials only hear of a colour or width they lack.
    if (_sent && SameColor(_sentColor, outlineColor) && _sentWidth == outlineWidth) {
        return;
    }
    static const int kZTest = engine::Material::PropertyToID("_ZTest");
    static const int kOutlineColorId = engine::Material::PropertyToID("_OutlineColor");
    static const int kOutlineWidth = engine::Material::PropertyToID("_OutlineWidth");
    if (outlineMaskMaterial) {
        outlineMaskMaterial->SetFloat(kZTest, kZTestAlways);
    }
    if (outlineFillMaterial) {
        outlineFillMaterial->SetColor(kOutlineColorId, outlineColor);
        outlineFillMaterial->SetFloat(kZTest, kZTestAlways);
        outlineFillMaterial->SetFloat(kOutlineWidth, outlineWidth);
    }
    _sent = true;
    _sentColor = outlineColor;
    _sentWidth = outlineWidth;
}

void MyOutline::OnDestroy() {
    outlineMaskMaterial.reset();
    outlineFillMaterial.reset();
}

// Touches no material itself: the next FixedUpdate takes over the width and the following Update
// sends it. Calling it with true while already on restarts the pulse from 0.
void MyOutline::SetActiveOutline(bool active) {
    _isActiveOutline = active;
    _isPlayAnimation = active;
    _animationOutlineSize = 0.0f;
}

engine::Task MyOutline::Refresh() {
    co_await engine::Delay(kRefreshDelayMs, *this);
    // While the furniture itself is switched off nothing can be told apart: keep everything.
    if (!gameObject()->activeInHierarchy()) {
        co_return;
    }
    const std::vector<engine::Renderer*> current = GetComponentsInChildren<engine::Renderer>();
    for (const engine::Ref<engine::Renderer>& r : renderers) {
        // The reference is tested first because a piece may have been deleted since the list was
        // taken.
        if (r && !Contains(current, r.get())) {
            RemoveMaterials(*r, {outlineMaskMaterial.get(), outlineFillMaterial.get()});
        }
    }
    // Renderers that have left are forgotten here, so a later Refresh does not visit them again.
    // Newly found ones are only tracked; they get no materials.
    renderers.assign(current.begin(), current.end());
}

void MyOutline::AllOff() {
    // Walks the present hierarchy, not the stored list, so pieces that have already moved
    // elsewhere are Refresh's work.
    for (engine::Renderer* r : GetComponentsInChildren<engine::Renderer>()) {
        RemoveMaterials(*r, {outlineMaskMaterial.get(), outlineFillMaterial.get()});
    }
}

void MyOutline::Bake() {
    for (engine::MeshFilter* filter : GetComponentsInChildren<engine::MeshFilter>()) {
        engine::Mesh* mesh = filter->sharedMesh();
        // Meshes already listed keep their pair, so baking twice adds nothing and a mesh shared by
        // several filters is stored once.
        if (mesh == nullptr ||
            std::find(bakeKeys.begin(), bakeKeys.end(), mesh) != bakeKeys.end()) {
            continue;
        }
        // Key and value are appended together, since LoadSmoothNormals finds the values by the
        // key's index.
        bakeKeys.emplace_back(mesh);
        bakeValues.push_back({SmoothNormals(*mesh)});
    }
}
