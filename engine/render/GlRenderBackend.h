#pragma once
#include <memory>

#include "engine/render/RenderBackend.h"

namespace engine {

class Window;

/// Draws frames with OpenGL 3.3 core or OpenGL ES 3.0 into a window: a shadow map from the
/// light, each camera's opaque and blended passes (outline mask into the stencil, outline fill
/// where the stencil is clear), particles, the UI overlay, all into an offscreen target that
/// is copied to the window (and read back for screenshots). Meshes and images are uploaded on
/// first use and again when their version changes; destroyed meshes are freed the next frame.
class GlRenderBackend : public RenderBackend {
public:
    /// The window's context must be current. Throws std::runtime_error if a shader or the
    /// offscreen target cannot be made.
    explicit GlRenderBackend(Window& window);
    ~GlRenderBackend() override;

    int width() const override;
    int height() const override;
    float pixelScale() const override;
    bool headless() const override { return false; }
    void Draw(const RenderFrame& frame) override;
    bool ReadPixels(Image& out, std::string& error) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
