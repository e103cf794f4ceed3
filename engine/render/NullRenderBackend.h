#pragma once
#include "engine/render/RenderBackend.h"

namespace engine {

/// Headless backend: a fixed-size screen, frames are dropped and nothing can be read back.
class NullRenderBackend : public RenderBackend {
public:
    NullRenderBackend(int width, int height);

    int width() const override { return width_; }
    int height() const override { return height_; }
    float pixelScale() const override { return 1.0f; }
    bool headless() const override { return true; }
    void Draw(const RenderFrame& frame) override;
    bool ReadPixels(Image& out, std::string& error) override;

private:
    int width_;
    int height_;
};

}  // namespace engine
