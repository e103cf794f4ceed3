#pragma once
#include <string>

#include "engine/render/RenderFrame.h"
#include "engine/render/UiBatch.h"

namespace engine {

/// Executes built frames. The GL backend draws them; the null backend drops them.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    /// Pixel size of the target now (the window's drawable; fixed when headless).
    virtual int width() const = 0;
    virtual int height() const = 0;
    /// Pixels per screen point.
    virtual float pixelScale() const = 0;
    virtual bool headless() const = 0;
    /// Draws `frame` and shows it.
    virtual void Draw(const RenderFrame& frame) = 0;
    /// Copies the last drawn frame (RGBA, rows bottom to top); false and `error` set otherwise.
    virtual bool ReadPixels(Image& out, std::string& error) = 0;
};

}  // namespace engine
