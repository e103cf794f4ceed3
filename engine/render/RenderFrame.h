#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/render/UiBatch.h"

namespace engine {

class Material;
class Mesh;

/// One draw call of a mesh: `instanceCount` copies of one sub-mesh with one material, their
/// model matrices at `firstInstance` in RenderFrame::instances.
struct MeshBatch {
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    const Material* material = nullptr;  ///< null in the shadow pass
    int firstInstance = 0;
    int instanceCount = 0;
    bool mirrored = false;  ///< the instances' matrices flip handedness (negative scale)
};

/// One particle: centre (xyz, world) and size (w, metres), and its colour.
struct ParticleInstance {
    Vector4 centerSize;
    Color color;
};

/// One draw call of a particle system's particles (RenderFrame::particles).
struct ParticleBatch {
    const Material* material = nullptr;
    int firstParticle = 0;
    int particleCount = 0;
};

/// A blended draw: a mesh batch or a particle batch, in the order it must be drawn.
struct BlendedDraw {
    bool particles = false;
    MeshBatch mesh;
    ParticleBatch particleBatch;
};

/// What one camera draws.
struct CameraPass {
    Matrix4x4 view;
    Matrix4x4 projection;
    Matrix4x4 viewProjection;
    Rect pixelRect;  ///< pixels of the frame
    Vector3 position;
    Vector3 right;  ///< world axes of the camera (particles face it)
    Vector3 up;
    bool clearColor = true;
    bool clearDepth = true;
    Color background;
    std::vector<MeshBatch> opaque;     ///< queue order, then material slot, batched
    std::vector<BlendedDraw> blended;  ///< queue, sorting layer and order, back to front
};

/// The directional light and the shadow map drawn from it.
struct LightSetup {
    Vector3 toLight{0.0f, 1.0f, 0.0f};    ///< unit vector from surfaces toward the light
    Color color{1.0f, 1.0f, 1.0f, 1.0f};  ///< colour times intensity
    Color skyAmbient;
    Color groundAmbient;
    bool shadows = false;
    float shadowStrength = 0.0f;  ///< 0..1: how dark full shadow is
    int shadowMapSize = 1024;
    Matrix4x4 lightViewProjection;
    std::vector<MeshBatch> casters;  ///< batched by mesh, material ignored
};

/// Counts of the last frame.
struct RenderStats {
    int drawCalls = 0;  ///< every draw call (shadow, scene, particles, overlay)
    int cameras = 0;
    int meshInstances = 0;  ///< mesh draws before batching (scene passes only)
    int triangles = 0;      ///< scene passes, all instances
    int particles = 0;
    int overlayQuads = 0;
};

/// Everything a backend needs to draw one frame, built by the render system.
struct RenderFrame {
    int width = 0;  ///< pixels
    int height = 0;
    std::vector<Matrix4x4> instances;
    std::vector<ParticleInstance> particles;
    LightSetup light;
    std::vector<CameraPass> cameras;
    UiBatch overlay;
    RenderStats stats;

    void Clear();
};

}  // namespace engine
