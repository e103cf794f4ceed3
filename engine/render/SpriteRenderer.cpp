/*
 * Places a quad by the object's matrix and the sprite's size, derives its world box from that
 * matrix, and hands out a lazily made material carrying the current colour.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/tween/TweenAlphaTargets.h"

namespace engine {

HS_DEFINE(SpriteRenderer, "SpriteRenderer") {
    c.Field("color", &SpriteRenderer::color_).Field("size", &SpriteRenderer::size_);
}

namespace {
// Fades (tweens, effects) change the colour's alpha.
const bool kFadeable = (TweenAlphaTargets::RegisterColored<SpriteRenderer>(), true);
}  // namespace

SpriteRenderer::SpriteRenderer() {
    SetCastShadows(false);
}
SpriteRenderer::~SpriteRenderer() = default;

// The size scales first, then the object's matrix applies: with size (2, 3) the local point (0.5,
// 0.5) becomes (1, 1.5) before the object moves it.
Matrix4x4 SpriteRenderer::quadMatrix() const {
    return transform()->localToWorldMatrix() * Matrix4x4::Scale(Vector3(size_.x, size_.y, 1.0f));
}

Bounds SpriteRenderer::bounds() const {
    return Bounds(Vector3::zero, Vector3(1.0f, 1.0f, 0.0f)).Transformed(quadMatrix());
}

const Material& SpriteRenderer::drawMaterial() {
    if (!material_) {
        material_ = std::make_unique<Material>("Sprites");
        material_->SetName("Sprite (" + gameObject()->name() + ")");
    }
    // Written on every call, so a colour changed since the last draw reaches the material.
    material_->SetColor(color_);
    return *material_;
}

}  // namespace engine
