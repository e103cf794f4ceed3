#pragma once
#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace engine {

/// A number of its own for every Image, copies and assignments included, so that the renderer's
/// texture cache never takes a new image at a reused address for an old one.
struct ImageIdentity {
    uint64_t value = Next();
    ImageIdentity() = default;
    ImageIdentity(const ImageIdentity&) {}
    ImageIdentity& operator=(const ImageIdentity&) {
        value = Next();
        return *this;
    }
    static uint64_t Next() {
        static std::atomic<uint64_t> counter{0};
        return ++counter;
    }
};

/// A CPU-side RGBA8 image that the renderer uploads on first use and again whenever `version`
/// changes (font atlases grow, sprites are generated).
struct Image {
    int width = 0;              ///< pixels, >= 0
    int height = 0;             ///< pixels, >= 0
    std::vector<uint8_t> rgba;  ///< width * height * 4 bytes, rows bottom to top
    uint32_t version = 0;       ///< bump after editing pixels
    ImageIdentity identity;     ///< set by itself; never needs touching
};

/// One screen-space quad of the UI overlay: an upright rectangle, turned about `pivot` when
/// `rotation` is not 0.
struct UiQuad {
    Vector2 min;                   ///< bottom-left corner, pixels from the screen's bottom-left
    Vector2 max;                   ///< top-right corner, pixels
    Vector2 uvMin{0, 0};           ///< texture coordinates of `min`
    Vector2 uvMax{1, 1};           ///< texture coordinates of `max`
    const Image* image = nullptr;  ///< nullptr draws a solid colour
    Color color{1, 1, 1, 1};       ///< multiplied with the texel
    float rotation = 0.0f;         ///< radians, counter-clockwise on screen
    Vector2 pivot{0, 0};           ///< pixels; the point the quad turns about

    /// Corner `i` on screen (0 bottom-left, 1 bottom-right, 2 top-right, 3 top-left), turned.
    Vector2 Corner(int i) const {
        const Vector2 p(i == 1 || i == 2 ? max.x : min.x, i >= 2 ? max.y : min.y);
        if (rotation == 0.0f)
            return p;
        const float c = std::cos(rotation), s = std::sin(rotation);
        const Vector2 d = p - pivot;
        return {pivot.x + c * d.x - s * d.y, pivot.y + s * d.x + c * d.y};
    }
};

/// The UI overlay of one frame: quads drawn in order, after the 3D scene, with alpha blending.
struct UiBatch {
    std::vector<UiQuad> quads;
    void Clear() { quads.clear(); }
};

}  // namespace engine
