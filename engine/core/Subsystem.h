#pragma once

namespace engine {

class Scene;

/// An engine module's hook into the frame loop (physics, rendering, audio, input).
class Subsystem {
public:
    virtual ~Subsystem() = default;
    /// Start of a frame, before any behaviour runs (input is sampled here).
    virtual void BeginFrame() {}
    /// After behaviours' FixedUpdate, once per fixed step of `dt` game seconds.
    virtual void FixedStep(float dt) { (void)dt; }
    /// After Update, routines and invokes, before LateUpdate (animators, tweens, agents).
    virtual void AfterUpdate() {}
    /// After LateUpdate (drawing, audio mixing).
    virtual void Render() {}
    /// After destroys and scene switches.
    virtual void EndFrame() {}
    /// Before the objects of `scene` are destroyed on unload.
    virtual void OnSceneUnloading(Scene& scene) { (void)scene; }
};

}  // namespace engine
