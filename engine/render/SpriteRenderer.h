#pragma once
#include <memory>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/render/Renderer.h"

namespace engine {

/// A flat, unlit, alpha-blended rectangle of colour in the object's local XY plane, centred on
/// it and seen from both sides. It sorts with the other blended draws by sorting layer and
/// order, then by distance; its colour's alpha fades with the tweens. The material list is not
/// used: the sprite draws with a "Sprites" material of its own.
class SpriteRenderer : public Renderer {
    HS_OBJECT(SpriteRenderer, Renderer)

    SpriteRenderer();
    ~SpriteRenderer() override;

    const Color& color() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }
    /// Width and height in metres (before the object's scale); each >= 0.
    const Vector2& size() const { return size_; }
    void SetSize(const Vector2& size) { size_ = size; }

    /// The quad's placement: the object's matrix with the size applied.
    Matrix4x4 quadMatrix() const;
    Bounds bounds() const override;
    /// The material the sprite draws with, carrying color().
    const Material& drawMaterial();

private:
    Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    Vector2 size_{1.0f, 1.0f};
    std::unique_ptr<Material> material_;
};

}  // namespace engine
