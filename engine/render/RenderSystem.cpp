/*
 * Builds and draws one frame on each call: particle systems are stepped, the scene is turned into
 * a RenderFrame, and the current backend executes it. The frame goes together in a fixed order:
 * light, gathered drawables, shadow map, one pass per camera, overlay. Each pass culls its
 * drawables, sorts them and merges equal neighbours into batches. Batches refer to the shared
 * arrays `instances` and `particles` by index, so these arrays may only grow while a frame is
 * being built. Components register themselves through Add and Remove, and registration order
 * decides which light is used and how sorting ties end.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderBackend.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/PngFile.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

namespace {

// Adding a registered item again changes nothing, so it keeps its first position in the list.
template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

// Uses erase rather than a swap with the last element, because the first enabled light wins and
// draw ties follow list order. An item that is not in the list is ignored.
template <class T>
void RemoveKeepingOrder(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
        list.erase(it);
}

// A point p is on the inner side when Dot(normal, p) + distance >= 0. The normal is not scaled to
// unit length, so only the sign of that sum has a meaning, not its size in metres.
struct Plane {
    Vector3 normal;
    float distance;
};

// Frustum planes of a view-projection matrix (GL clip space), pointing inward.
std::array<Plane, 6> FrustumPlanes(const Matrix4x4& vp) {
    const Vector4 r0 = vp.GetRow(0), r1 = vp.GetRow(1), r2 = vp.GetRow(2), r3 = vp.GetRow(3);
    // GL keeps -w <= x <= w, so w + x >= 0 and w - x >= 0 give the left and right planes as row 3
    // plus or minus row 0. Rows 1 and 2 give the other two pairs in the same way.
    const Vector4 rows[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    std::array<Plane, 6> planes;
    for (int i = 0; i < 6; ++i) {
        planes[i] = {Vector3(rows[i].x, rows[i].y, rows[i].z), rows[i].w};
    }
    return planes;
}

// Conservative test: a box is rejected only when it lies wholly behind a single plane. A box near
// a frustum corner may be kept though it is not visible, which costs a draw but loses nothing.
bool Outside(const std::array<Plane, 6>& planes, const Bounds& box) {
    for (const Plane& p : planes) {
        // The farthest the box extends along the normal. With normal (1, 0, 0), distance 5 and x
        // extent 2, a centre at x = -6 gives -6 + 5 + 2 = 1 and stays; a centre at x = -8 gives -1
        // and is outside.
        const float reach = std::fabs(p.normal.x) * box.extents.x +
                            std::fabs(p.normal.y) * box.extents.y +
                            std::fabs(p.normal.z) * box.extents.z;
        if (Vector3::Dot(p.normal, box.center) + p.distance + reach < 0.0f)
            return true;
    }
    return false;
}

// The sign of the determinant of the upper 3x3 part. Scale (-1, 1, 1) gives a negative value and
// counts as mirrored; (-1, -1, 1) is a plain rotation, gives a positive one and does not.
bool Mirrored(const Matrix4x4& m) {
    const Vector3 x(m(0, 0), m(1, 0), m(2, 0)), y(m(0, 1), m(1, 1), m(2, 1)),
        z(m(0, 2), m(1, 2), m(2, 2));
    return Vector3::Dot(Vector3::Cross(x, y), z) < 0.0f;
}

// A mesh renderer that takes part in this frame.
struct MeshEntry {
    const MeshRenderer* renderer;
    const Mesh* mesh;
    // Draw items hold pointers to this matrix, so the vector of entries must not change while such
    // items exist.
    Matrix4x4 model;
    Bounds bounds;
    int layer;
    int order;  // registration order: ties keep scene order
    bool mirrored;
};

// The fields from `queue` to `mirrored` are the sort keys of BatchOpaque in order of weight.
// `order` is not compared there; the stable sort keeps equal items in gathering order.
struct OpaqueItem {
    int queue, slot;
    int program;
    const Material* material;
    const Mesh* mesh;
    int subMesh;
    bool mirrored;
    int order;
    const Matrix4x4* model;
};

// Holds either a mesh with its model matrix or a particle system; the pointers of the other kind
// are null.
struct BlendedItem {
    int queue, sortingLayer, sortingOrder;
    // Depth along the camera's forward axis, not the straight-line distance to the camera.
    float distance;
    int order, slot;
    const Material* material;
    const Mesh* mesh;  // null for particles
    int subMesh;
    bool mirrored;
    const Matrix4x4* model;
    const ParticleSystem* particles;
};

struct SpriteEntry {
    const SpriteRenderer* renderer;
    const Material* material;
    Matrix4x4 model;
    Bounds bounds;
    int order;
};

int IndexCount(const Mesh* mesh, int subMesh) {
    return static_cast<int>(mesh->GetTriangles(subMesh).size());
}

// The box around the part of `view`'s frustum that gets shadows, up to `distance` metres deep.
Bounds ShadowReceivers(const Camera& view, float distance) {
    Bounds receivers;
    bool first = true;
    const float nearDistance = view.nearClipPlane();
    // The inner max keeps the box at least 0.1 m deep for a zero or negative distance, unless the
    // far plane is nearer. Near 0.3, far 1000 and distance 50 give a far side at 50.3.
    const float farDistance =
        std::min(view.farClipPlane(), nearDistance + std::max(distance, 0.1f));
    for (float z : {nearDistance, farDistance}) {
        for (float x : {0.0f, 1.0f}) {
            for (float y : {0.0f, 1.0f}) {
                const Vector3 corner = view.ViewportToWorldPoint({x, y, z});
                // The box starts as a point at the first of the eight corners, so that no default
                // value can widen it.
                if (first) {
                    receivers = Bounds(corner, Vector3::zero);
                    first = false;
                } else {
                    receivers.Encapsulate(corner);
                }
            }
        }
    }
    return receivers;
}

// The box around every mesh that casts shadows; false when none does.
bool ShadowCasters(const std::vector<MeshEntry>& meshes, Bounds& casters) {
    // `casters` is left untouched when the result is false, so callers must check the result
    // before relying on the box.
    bool anyCaster = false;
    for (const MeshEntry& m : meshes) {
        if (!m.renderer->castShadows())
            continue;
        if (!anyCaster) {
            casters = m.bounds;
            anyCaster = true;
        } else {
            casters.Encapsulate(m.bounds);
        }
    }
    return anyCaster;
}

// Orthographic projection of the light over `area`, deep enough for every caster.
Matrix4x4 LightViewProjection(const Vector3& lightDirection, const Bounds& area,
                              const Bounds& casters, int shadowMapSize) {
    // LookRotation needs an up vector that is not parallel to the direction. Within about 8
    // degrees of vertical, world up is too close to it, so forward is used instead.
    const Vector3 up = std::fabs(lightDirection.y) > 0.99f ? Vector3::forward : Vector3::up;
    // The view only rotates; where the light's box lies is set entirely by the Ortho bounds below.
    const Matrix4x4 lightView =
        Matrix4x4::TRS(Vector3::zero, Quaternion::LookRotation(lightDirection, up), Vector3::one)
            .inverse();
    const Bounds inLight = area.Transformed(lightView);
    const Bounds castersInLight = casters.Transformed(lightView);
    // A square box of whole metres whose centre sits on a texel keeps the shadow edges
    // still while the camera moves.
    const float side = std::ceil(std::max(inLight.size().x, inLight.size().y) + 1.0f);
    const float texel = side / static_cast<float>(shadowMapSize);
    // With side 16 and a 1024 map a texel is 0.015625 m, so a centre at 3.02 is 193.28 texels,
    // rounds to 193 and lands at 3.015625.
    const float cx = std::round(inLight.center.x / texel) * texel;
    const float cy = std::round(inLight.center.y / texel) * texel;
    // The near side follows the casters rather than the area, so an object between the light and
    // the area still casts into it. The far side must reach past both boxes.
    const float zNear = castersInLight.min().z - 1.0f;
    const float zFar = std::max(castersInLight.max().z, inLight.max().z) + 1.0f;
    return Matrix4x4::Ortho(cx - side * 0.5f, cx + side * 0.5f, cy - side * 0.5f, cy + side * 0.5f,
                            zNear, zFar) *
           lightView;
}

// The shadow pass: opaque shadow-casting sub-meshes inside the light's box, batched by mesh.
void BatchShadowCasters(const std::vector<MeshEntry>& meshes, RenderFrame& frame) {
    LightSetup& light = frame.light;
    const auto planes = FrustumPlanes(light.lightViewProjection);
    struct Caster {
        const Mesh* mesh;
        int subMesh;
        bool mirrored;
        const Matrix4x4* model;
    };
    std::vector<Caster> list;
    for (const MeshEntry& m : meshes) {
        if (!m.renderer->castShadows() || Outside(planes, m.bounds))
            continue;
        const auto& materials = m.renderer->sharedMaterials();
        const int subMeshes = m.mesh->subMeshCount();
        // Walks sub-meshes, not material slots: a sub-mesh without a material casts nothing, and
        // surplus materials do not draw the last sub-mesh into the map again as they do in the
        // camera passes.
        for (int s = 0; s < subMeshes; ++s) {
            const Material* mat =
                s < static_cast<int>(materials.size()) ? materials[s].get() : nullptr;
            if (mat == nullptr || !mat->shader().castsShadows() ||
                mat->renderQueue() >= Shader::kFirstBlendedQueue)
                continue;
            list.push_back({m.mesh, s, m.mirrored, &m.model});
        }
    }
    // Sorting by address gives no meaningful order between meshes; its purpose is to bring equal
    // ones together so that they form one batch.
    std::stable_sort(list.begin(), list.end(), [](const Caster& a, const Caster& b) {
        return std::tie(a.mesh, a.subMesh, a.mirrored) < std::tie(b.mesh, b.subMesh, b.mirrored);
    });
    for (const Caster& c : list) {
        // A change in any key starts a new batch. Starting with an empty instance array, casters
        // A, A, B become A with first 0 and count 2, then B with first 2 and count 1.
        if (light.casters.empty() || light.casters.back().mesh != c.mesh ||
            light.casters.back().subMesh != c.subMesh ||
            light.casters.back().mirrored != c.mirrored) {
            light.casters.push_back({c.mesh, c.subMesh, nullptr,
                                     static_cast<int>(frame.instances.size()), 0, c.mirrored});
        }
        frame.instances.push_back(*c.model);
        ++light.casters.back().instanceCount;
    }
    frame.stats.drawCalls += static_cast<int>(light.casters.size());
}

// Opaque draws grouped by queue, material slot and GL state; neighbours that share material,
// mesh and handedness batch.
void BatchOpaque(std::vector<OpaqueItem>& opaque, CameraPass& pass, RenderFrame& frame) {
    // Slot comes before program and material, so within a queue the surplus materials of a mesh
    // are drawn over its last sub-mesh in slot order.
    std::stable_sort(opaque.begin(), opaque.end(), [](const OpaqueItem& a, const OpaqueItem& b) {
        return std::tie(a.queue, a.slot, a.program, a.material, a.mesh, a.subMesh, a.mirrored) <
               std::tie(b.queue, b.slot, b.program, b.material, b.mesh, b.subMesh, b.mirrored);
    });
    for (const OpaqueItem& item : opaque) {
        MeshBatch* last = pass.opaque.empty() ? nullptr : &pass.opaque.back();
        if (last == nullptr || last->material != item.material || last->mesh != item.mesh ||
            last->subMesh != item.subMesh || last->mirrored != item.mirrored) {
            pass.opaque.push_back({item.mesh, item.subMesh, item.material,
                                   static_cast<int>(frame.instances.size()), 0, item.mirrored});
            // The pointer must be fetched again after push_back, which may have moved the batches.
            last = &pass.opaque.back();
        }
        frame.instances.push_back(*item.model);
        ++last->instanceCount;
    }
}

// Blended draws in queue, sorting layer and order, then back to front; neighbours that share
// material, mesh and handedness batch, each particle system is a draw of its own.
void BatchBlended(std::vector<BlendedItem>& blended, CameraPass& pass, RenderFrame& frame) {
    std::stable_sort(blended.begin(), blended.end(),
                     [](const BlendedItem& a, const BlendedItem& b) {
                         if (a.queue != b.queue)
                             return a.queue < b.queue;
                         if (a.sortingLayer != b.sortingLayer)
                             return a.sortingLayer < b.sortingLayer;
                         if (a.sortingOrder != b.sortingOrder)
                             return a.sortingOrder < b.sortingOrder;
                         // The farther item comes first, so that nearer ones blend over it.
                         if (a.distance != b.distance)
                             return a.distance > b.distance;
                         // Particle systems carry order 0 while registered meshes and sprites
                         // start at 1, so at equal distance the particles are drawn first.
                         return std::tie(a.order, a.slot) < std::tie(b.order, b.slot);
                     });
    for (const BlendedItem& item : blended) {
        if (item.particles != nullptr) {
            BlendedDraw& draw = pass.blended.emplace_back();
            draw.particles = true;
            // The start is taken before the particles are appended and the count from the growth
            // afterwards: 40 particles already present and 25 added give first 40 and count 25.
            draw.particleBatch = {item.material, static_cast<int>(frame.particles.size()), 0};
            for (const auto& p : item.particles->particles()) {
                frame.particles.push_back({Vector4(item.particles->WorldPosition(p), p.size),
                                           ParticleSystem::FadedColor(p)});
            }
            draw.particleBatch.particleCount =
                static_cast<int>(frame.particles.size()) - draw.particleBatch.firstParticle;
            frame.stats.particles += draw.particleBatch.particleCount;
            continue;
        }
        BlendedDraw* last = pass.blended.empty() ? nullptr : &pass.blended.back();
        // Only direct neighbours may merge, since joining others would break the back-to-front
        // order: materials A, B, A stay three draws. A particle draw also ends the run, as its
        // mesh fields are unset.
        if (last == nullptr || last->particles || last->mesh.material != item.material ||
            last->mesh.mesh != item.mesh || last->mesh.subMesh != item.subMesh ||
            last->mesh.mirrored != item.mirrored) {
            BlendedDraw& draw = pass.blended.emplace_back();
            draw.mesh = {
                item.mesh, item.subMesh, item.material, static_cast<int>(frame.instances.size()),
                0,         item.mirrored};
            last = &draw;
        }
        frame.instances.push_back(*item.model);
        ++last->mesh.instanceCount;
    }
}

}  // namespace

// What may be drawn this frame, gathered once for the shadow pass and every camera.
struct RenderSystem::Drawables {
    // Entries are complete before the first pass reads them and stay unchanged until the frame is
    // built, which keeps the pointers held by draw items valid.
    std::vector<MeshEntry> meshes;
    std::vector<SpriteEntry> sprites;
    std::vector<const ParticleSystemRenderer*> particleRenderers;
};

// One camera's draws before sorting.
struct RenderSystem::PassItems {
    // Made anew for each camera, because culling and distance depend on the view.
    std::vector<OpaqueItem> opaque;
    std::vector<BlendedItem> blended;
};

// Starting with a null backend means that size queries and Render work before a window or headless
// mode is chosen.
RenderSystem::RenderSystem() : backend_(std::make_unique<NullRenderBackend>(540, 960)) {
    Screen::SetSize(backend_->width(), backend_->height(), backend_->pixelScale());
}

RenderSystem::~RenderSystem() = default;

RenderSystem& RenderSystem::Get() {
    return Runtime::Current().GetOrAdd<RenderSystem>();
}

// Unlike Get(), this creates nothing: the result is null when there is no runtime or no render
// system in it.
RenderSystem* RenderSystem::Find() {
    return Runtime::exists() ? Runtime::Current().Find<RenderSystem>() : nullptr;
}

void RenderSystem::UseWindow(Window& window) {
    // The new backend is constructed before the old one is released, so if its constructor throws,
    // the old one stays in use.
    backend_ = std::make_unique<GlRenderBackend>(window);
    Screen::SetSize(backend_->width(), backend_->height(), backend_->pixelScale());
}

void RenderSystem::UseHeadless(int width, int height) {
    backend_ = std::make_unique<NullRenderBackend>(width, height);
    // Publishes the new size at once, so code that runs before the next Render already sees it.
    Screen::SetSize(backend_->width(), backend_->height(), backend_->pixelScale());
}

bool RenderSystem::headless() const {
    return backend_->headless();
}

Subscription RenderSystem::AddOverlaySource(OverlaySource source) {
    return overlaySources_.Add(std::move(source));
}

void RenderSystem::RemoveOverlaySource(Subscription id) {
    overlaySources_.Remove(id);
}

// The reason for a failure is dropped here; SaveScreenshot reports it.
bool RenderSystem::ReadPixels(Image& out) {
    std::string error;
    return backend_->ReadPixels(out, error);
}

bool RenderSystem::SaveScreenshot(const std::string& path, std::string* error) {
    Image image;
    std::string reason;
    // The write is skipped when reading fails, so `reason` holds the message of the step that
    // failed. `error` may be null and is not touched on success.
    bool ok = backend_->ReadPixels(image, reason) && PngFile::Write(path, image, reason);
    if (!ok && error != nullptr)
        *error = "screenshot '" + path + "': " + reason;
    return ok;
}

// The index is the sorting rank. With layers Default, Units, Effects, "Effects" gives 2; an
// unknown name gives 0 and so sorts with the default layer.
int RenderSystem::SortingLayerIndex(const std::string& name) const {
    if (name.empty() || name == "Default")
        return 0;
    for (size_t i = 0; i < sortingLayers_.size(); ++i) {
        if (sortingLayers_[i] == name)
            return static_cast<int>(i);
    }
    return 0;
}

// Created on first use and then kept, so the address placed in draw items stays the same from
// frame to frame.
Material& RenderSystem::defaultParticleMaterial() {
    if (!particleMaterial_) {
        particleMaterial_ = std::make_unique<Material>("Particles");
        particleMaterial_->SetName("Default-Particle");
    }
    return *particleMaterial_;
}

// One unit quad serves every sprite, with size and place coming from the sprite's matrix. Sharing
// the mesh is what lets neighbouring sprites with the same material batch.
const Mesh& RenderSystem::SpriteQuad() {
    if (!spriteQuad_) {
        spriteQuad_ = std::make_unique<Mesh>("Sprite");
        spriteQuad_->SetVertices(
            {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}});
        spriteQuad_->SetNormals(std::vector<Vector3>(4, Vector3::back));
        // UVs follow the vertex order: bottom left, top left, top right, bottom right.
        spriteQuad_->SetUVs(0, std::vector<Vector2>{{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        spriteQuad_->SetTriangles({0, 1, 2, 0, 2, 3});
    }
    return *spriteQuad_;
}

void RenderSystem::Add(Camera* camera) {
    AddOnce(cameras_, camera);
}
void RenderSystem::Remove(Camera* camera) {
    RemoveKeepingOrder(cameras_, camera);
}
void RenderSystem::Add(Light* light) {
    AddOnce(lights_, light);
}
void RenderSystem::Remove(Light* light) {
    RemoveKeepingOrder(lights_, light);
}
// The position in this list becomes the draw order for ties, so a renderer that is removed and
// added again moves to the end.
void RenderSystem::Add(Renderer* renderer) {
    AddOnce(renderers_, renderer);
}
void RenderSystem::Remove(Renderer* renderer) {
    RemoveKeepingOrder(renderers_, renderer);
}
void RenderSystem::Add(ParticleSystem* system) {
    AddOnce(particleSystems_, system);
}
void RenderSystem::Remove(ParticleSystem* system) {
    RemoveKeepingOrder(particleSystems_, system);
}

void RenderSystem::Render() {
    const float dt = Time::deltaTime();
    // A system may be disabled by another's callback; step a snapshot.
    const std::vector<ParticleSystem*> systems = particleSystems_;
    for (ParticleSystem* system : systems) {
        // A system that an earlier callback removed is still in the snapshot and must not be
        // touched, so the live list is checked first. The test compares pointers only. Systems
        // added during the loop wait for the next frame.
        if (std::find(particleSystems_.begin(), particleSystems_.end(), system) ==
            particleSystems_.end())
            continue;
        Runtime::Guard("ParticleSystem.Simulate", system, [&] { system->Simulate(dt); });
    }
    // Particles have been stepped by now, so simulation goes on while drawing is off. The screen
    // size is still refreshed, as BuildFrame would otherwise do it.
    if (!drawing_) {
        Screen::SetSize(backend_->width(), backend_->height(), backend_->pixelScale());
        return;
    }
    BuildFrame();
    backend_->Draw(frame_);
}

void RenderSystem::BuildFrame() {
    RenderFrame& frame = frame_;
    // The frame is a member used again each time, and everything below appends to it.
    frame.Clear();
    frame.width = backend_->width();
    frame.height = backend_->height();
    // Must come before cameras and overlay sources run, so that they work with this frame's size.
    Screen::SetSize(frame.width, frame.height, backend_->pixelScale());

    const Vector3 lightDirection = SetUpLight();
    // Lives until the end of this method, longer than the items pointing into it. The finished
    // frame holds copies of the matrices but bare pointers to meshes and materials, which must
    // therefore survive until Draw returns.
    Drawables drawables;
    GatherDrawables(drawables);
    const std::vector<Camera*> cameras = Camera::allCameras();
    // Needs the light settings and the gathered meshes, so it cannot move above the two calls that
    // make them.
    FitShadowMap(drawables, cameras, lightDirection);
    for (const Camera* camera : cameras)
        BuildCameraPass(*camera, drawables);
    frame.stats.cameras = static_cast<int>(frame.cameras.size());
    BuildOverlay();
}

// The first enabled light in registration order is used and others have no effect; with none,
// defaults apply. Returns the direction in which the light travels, the opposite of `toLight`.
Vector3 RenderSystem::SetUpLight() {
    const Light* sun = nullptr;
    for (const Light* light : lights_) {
        if (light->isActiveAndEnabled()) {
            sun = light;
            break;
        }
    }
    LightSetup& light = frame_.light;
    const Vector3 lightDirection = sun != nullptr ? sun->transform()->forward().normalized()
                                                  : settings_.defaultLightDirection.normalized();
    light.toLight = -lightDirection;
    light.color =
        sun != nullptr ? sun->color() * sun->intensity() : Color(0.7f, 0.67f, 0.62f, 1.0f);
    // Intensity is meant for the colour channels only, so alpha is set back to one.
    light.color.a = 1.0f;
    light.skyAmbient = settings_.skyAmbient;
    light.groundAmbient = settings_.groundAmbient;
    light.shadowStrength = std::clamp(sun != nullptr ? sun->shadowStrength() : 0.6f, 0.0f, 1.0f);
    // Relies on the clamp above: a strength of -0.5 has become 0, which turns the shadow pass off.
    light.shadows = (sun == nullptr || sun->shadows()) && light.shadowStrength > 0.0f;
    // A setting of 100 becomes 256 and 8192 becomes 4096. The lower limit also keeps the texel
    // division in LightViewProjection away from zero.
    light.shadowMapSize = std::clamp(settings_.shadowMapSize, 256, 4096);
    return lightDirection;
}

// Applies only the tests that hold for every camera; layer masks and frustum culling wait for
// CollectPassItems.
void RenderSystem::GatherDrawables(Drawables& out) const {
    out.meshes.reserve(renderers_.size());
    int order = 0;
    for (Renderer* r : renderers_) {
        // Counts disabled renderers too, so switching one off does not change the numbers of the
        // others.
        ++order;
        if (!r->isActiveAndEnabled())
            continue;
        if (const auto* mr = ComponentCast<MeshRenderer>(r)) {
            const Mesh* mesh = mr->mesh();
            if (mesh == nullptr || mesh->vertexCount() == 0)
                continue;
            const Matrix4x4& model = mr->transform()->localToWorldMatrix();
            out.meshes.push_back({mr, mesh, model, mesh->bounds().Transformed(model),
                                  mr->gameObject()->layer(), order, Mirrored(model)});
        } else if (const auto* pr = ComponentCast<ParticleSystemRenderer>(r)) {
            const ParticleSystem* system = pr->particleSystem();
            if (system != nullptr && system->particleCount() > 0)
                out.particleRenderers.push_back(pr);
        } else if (auto* sprite = ComponentCast<SpriteRenderer>(r)) {
            out.sprites.push_back(
                {sprite, &sprite->drawMaterial(), sprite->quadMatrix(), sprite->bounds(), order});
        }
    }
}

// Fits one map that all cameras share. Shadows are switched off for the frame when there is no
// camera, no caster, or no overlap between the casters and the visible range.
void RenderSystem::FitShadowMap(const Drawables& drawables, const std::vector<Camera*>& cameras,
                                const Vector3& lightDirection) {
    LightSetup& light = frame_.light;
    if (!light.shadows || cameras.empty()) {
        light.shadows = false;
        return;
    }
    // The map covers what the main camera (else the first one) sees.
    const Camera* view = Camera::main() != nullptr ? Camera::main() : cameras.front();
    const Bounds receivers = ShadowReceivers(*view, settings_.shadowDistance);
    Bounds casters;
    const bool anyCaster = ShadowCasters(drawables.meshes, casters);
    // Intersects the two boxes: receivers from x = -10 to 10 and casters from 4 to 30 leave 4 to
    // 10. If the casters began at 12, lo would exceed hi and the overlap would be empty.
    const Vector3 lo = Vector3::Max(receivers.min(), casters.min());
    const Vector3 hi = Vector3::Min(receivers.max(), casters.max());
    if (!anyCaster || lo.x > hi.x || lo.y > hi.y || lo.z > hi.z) {
        light.shadows = false;
        return;
    }
    Bounds area;
    area.SetMinMax(lo, hi);
    // Must be set before BatchShadowCasters, which takes its culling planes from this matrix.
    light.lightViewProjection =
        LightViewProjection(lightDirection, area, casters, light.shadowMapSize);
    BatchShadowCasters(drawables.meshes, frame_);
}

void RenderSystem::BuildCameraPass(const Camera& camera, const Drawables& drawables) {
    // This reference points into the vector, so no other camera may be added while the pass is
    // being built.
    CameraPass& pass = frame_.cameras.emplace_back();
    pass.view = camera.worldToCameraMatrix();
    pass.projection = camera.projectionMatrix();
    // CollectPassItems culls with this matrix and measures distances from `position`, so both must
    // be filled in first.
    pass.viewProjection = pass.projection * pass.view;
    pass.pixelRect = camera.pixelRect();
    const Transform* t = camera.transform();
    pass.position = t->position();
    pass.right = t->right();
    pass.up = t->up();
    const CameraClearFlags flags = camera.clearFlags();
    pass.clearColor = flags == CameraClearFlags::Skybox || flags == CameraClearFlags::SolidColor;
    pass.clearDepth = flags != CameraClearFlags::Nothing;
    pass.background = camera.backgroundColor();

    PassItems items;
    CollectPassItems(camera, pass, drawables, items);
    BatchOpaque(items.opaque, pass, frame_);
    BatchBlended(items.blended, pass, frame_);
    frame_.stats.drawCalls += static_cast<int>(pass.opaque.size() + pass.blended.size());
}

void RenderSystem::CollectPassItems(const Camera& camera, const CameraPass& pass,
                                    const Drawables& drawables, PassItems& out) {
    RenderStats& stats = frame_.stats;
    const auto planes = FrustumPlanes(pass.viewProjection);
    const int mask = camera.cullingMask();
    const Vector3 forward = camera.transform()->forward();
    for (const MeshEntry& m : drawables.meshes) {
        // Bit n of the mask stands for layer n: mask 5 (binary 101) draws layers 0 and 2 and skips
        // layer 1.
        if (((mask >> m.layer) & 1) == 0 || Outside(planes, m.bounds))
            continue;
        const auto& materials = m.renderer->sharedMaterials();
        const int subMeshes = m.mesh->subMeshCount();
        const float distance = Vector3::Dot(m.bounds.center - pass.position, forward);
        for (int slot = 0; slot < static_cast<int>(materials.size()); ++slot) {
            const Material* mat = materials[slot].get();
            if (mat == nullptr)
                continue;
            // Surplus materials draw the last sub-mesh again: with two sub-meshes and three
            // materials, slot 2 gives min(2, 1) = 1. Sub-meshes beyond the last material are not
            // drawn.
            const int subMesh = std::min(slot, subMeshes - 1);
            const int queue = mat->renderQueue();
            if (queue < Shader::kFirstBlendedQueue) {
                out.opaque.push_back({queue, slot, static_cast<int>(mat->shader().program()), mat,
                                      m.mesh, subMesh, m.mirrored, m.order, &m.model});
            } else {
                out.blended.push_back({queue, SortingLayerIndex(m.renderer->sortingLayerName()),
                                       m.renderer->sortingOrder(), distance, m.order, slot, mat,
                                       m.mesh, subMesh, m.mirrored, &m.model, nullptr});
            }
            // Counted per material slot and per camera, so a mesh with two materials seen by two
            // cameras adds four.
            ++stats.meshInstances;
            stats.triangles += IndexCount(m.mesh, subMesh) / 3;
        }
    }
    for (const SpriteEntry& sprite : drawables.sprites) {
        if (((mask >> sprite.renderer->gameObject()->layer()) & 1) == 0 ||
            Outside(planes, sprite.bounds))
            continue;
        // Sprites join the blended list whatever their material's queue is; the queue still
        // decides their place within it.
        out.blended.push_back(
            {sprite.material->renderQueue(), SortingLayerIndex(sprite.renderer->sortingLayerName()),
             sprite.renderer->sortingOrder(),
             Vector3::Dot(sprite.bounds.center - pass.position, forward), sprite.order, 0,
             sprite.material, &SpriteQuad(), 0, Mirrored(sprite.model), &sprite.model, nullptr});
        ++stats.meshInstances;
        stats.triangles += 2;
    }
    for (const ParticleSystemRenderer* pr : drawables.particleRenderers) {
        if (((mask >> pr->gameObject()->layer()) & 1) == 0)
            continue;
        // Needs no null check, because GatherDrawables kept only renderers whose system exists and
        // has particles.
        const ParticleSystem* system = pr->particleSystem();
        if (Outside(planes, system->bounds()))
            continue;
        const Material* mat = pr->sharedMaterial();
        if (mat == nullptr)
            mat = &defaultParticleMaterial();
        const float distance = Vector3::Dot(system->bounds().center - pass.position, forward);
        // A material with an opaque queue is raised to the first blended one, so its particles do
        // not sort ahead of the blended queues.
        out.blended.push_back({std::max(mat->renderQueue(), Shader::kFirstBlendedQueue),
                               SortingLayerIndex(pr->sortingLayerName()), pr->sortingOrder(),
                               distance, 0, 0, mat, nullptr, 0, false, nullptr, system});
    }
}

void RenderSystem::BuildOverlay() {
    RenderFrame& frame = frame_;
    overlaySources_.Invoke(frame.overlay);
    frame.stats.overlayQuads = static_cast<int>(frame.overlay.quads.size());
    // One draw call per run of quads that share an image.
    const Image* runImage = nullptr;
    for (size_t i = 0; i < frame.overlay.quads.size(); ++i) {
        const Image* image = frame.overlay.quads[i].image;
        // Images A, A, B, A count as three calls, as only adjacent quads share one. The test for i
        // == 0 is needed because a first quad without an image would equal the initial null and go
        // uncounted.
        if (i == 0 || image != runImage)
            ++frame.stats.drawCalls;
        runImage = image;
    }
}

}  // namespace engine
