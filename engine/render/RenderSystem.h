#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Subsystem.h"
#include "engine/math/Color.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/UiBatch.h"

namespace engine {

class Camera;
class Light;
class Material;
class Mesh;
class ParticleSystem;
class RenderBackend;
class Renderer;
class Window;

/// Look and cost settings of the renderer.
struct RenderSettings {
    /// Ambient light from above (a surface facing up gets all of it).
    Color skyAmbient{0.40f, 0.42f, 0.48f, 1.0f};
    /// Ambient light from below.
    Color groundAmbient{0.24f, 0.22f, 0.21f, 1.0f};
    /// Edge of the square shadow map in texels; 256..4096.
    int shadowMapSize = 1024;
    /// Shadows are drawn up to this far from the main camera (else the first camera), metres;
    /// > 0.
    float shadowDistance = 60.0f;
    /// Direction the default light shines along when the scene has no Light (world, any length).
    Vector3 defaultLightDirection{0.35f, -0.8f, 0.45f};
};

/// The rendering subsystem: keeps the cameras, lights, renderers and particle systems that are
/// enabled, steps the particles in game time and draws every frame in the Runtime's Render
/// phase: each camera's scene (opaque, then blended, then the outline passes), then the UI
/// overlay. Draws through the GL backend once UseWindow was called; otherwise through the null
/// backend, which builds the same frames (and counts) but touches no GL.
class RenderSystem : public Subsystem {
public:
    RenderSystem();
    ~RenderSystem() override;

    /// The current Runtime's render system (added on first use).
    static RenderSystem& Get();
    /// The current Runtime's render system, or null when there is no Runtime or none was added.
    static RenderSystem* Find();

    /// Draws into `window` from now on (OpenGL 3.3 core or ES 3). The window must outlive this
    /// system or the next UseHeadless call. Throws std::runtime_error when the GL setup fails.
    void UseWindow(Window& window);
    /// Draws nothing; the screen is `width` x `height` pixels (each at least 1).
    void UseHeadless(int width = 540, int height = 960);
    bool headless() const;
    /// Whether the Render phase builds and draws frames (default on). A headless run that nobody
    /// looks at turns it off: particles still step and the screen keeps its size, but no frame
    /// is built, which is most of a headless frame's cost.
    void SetDrawing(bool drawing) { drawing_ = drawing; }
    bool drawing() const { return drawing_; }

    /// Called once per frame with the frame's empty overlay batch to add UI quads to; sources
    /// run in the order they were added, after the 3D scene was built and before drawing.
    using OverlaySource = std::function<void(UiBatch& batch)>;
    Subscription AddOverlaySource(OverlaySource source);
    void RemoveOverlaySource(Subscription id);

    /// Writes the last drawn frame as a PNG. Returns false and sets `error` (when given) if
    /// headless, before the first frame, or when the file cannot be written.
    bool SaveScreenshot(const std::string& path, std::string* error = nullptr);
    /// The last drawn frame as RGBA rows bottom to top; false when headless or before any frame.
    bool ReadPixels(Image& out);

    RenderSettings& settings() { return settings_; }
    /// Names of the sorting layers in order; "Default" is layer 0 whatever the list says.
    void SetSortingLayers(std::vector<std::string> names) { sortingLayers_ = std::move(names); }
    const std::vector<std::string>& sortingLayers() const { return sortingLayers_; }
    /// Position of a sorting layer name in sortingLayers() ("" and unknown names: "Default").
    int SortingLayerIndex(const std::string& name) const;

    /// The frame built last (what was drawn, or would have been drawn headless).
    const RenderFrame& lastFrame() const { return frame_; }
    const RenderStats& lastFrameStats() const { return frame_.stats; }

    /// The material particle systems fall back to ("Particles", white).
    Material& defaultParticleMaterial();

    /// Steps particles by Time::deltaTime(), builds the frame and draws it (when drawing).
    void Render() override;

    // ---- used by the components ----
    void Add(Camera* camera);
    void Remove(Camera* camera);
    void Add(Light* light);
    void Remove(Light* light);
    void Add(Renderer* renderer);
    void Remove(Renderer* renderer);
    void Add(ParticleSystem* system);
    void Remove(ParticleSystem* system);
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<Renderer*>& renderers() const { return renderers_; }
    const std::vector<ParticleSystem*>& particleSystems() const { return particleSystems_; }

private:
    struct Drawables;
    struct PassItems;

    /// Builds frame_ in phases: light, what can be drawn, the shadow map, each camera's pass,
    /// the UI overlay.
    void BuildFrame();
    /// Sets the frame's light from the first active Light (else the settings); returns the
    /// direction it shines along.
    Vector3 SetUpLight();
    void GatherDrawables(Drawables& out) const;
    /// Fits the shadow map around what the main camera sees and batches its casters; turns
    /// shadows off when nothing casts into that view.
    void FitShadowMap(const Drawables& drawables, const std::vector<Camera*>& cameras,
                      const Vector3& lightDirection);
    /// Culls, sorts and batches what `camera` sees into a new pass of the frame.
    void BuildCameraPass(const Camera& camera, const Drawables& drawables);
    void CollectPassItems(const Camera& camera, const CameraPass& pass, const Drawables& drawables,
                          PassItems& out);
    void BuildOverlay();
    const Mesh& SpriteQuad();

    std::unique_ptr<RenderBackend> backend_;
    RenderSettings settings_;
    std::vector<std::string> sortingLayers_{"Default"};
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<Renderer*> renderers_;
    std::vector<ParticleSystem*> particleSystems_;
    Event<UiBatch&> overlaySources_;
    std::unique_ptr<Material> particleMaterial_;
    std::unique_ptr<Mesh> spriteQuad_;
    RenderFrame frame_;
    bool drawing_ = true;
};

}  // namespace engine
