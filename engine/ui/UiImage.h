#pragma once
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Sprite;

/// How an image covers its rectangle (scene files store the integer value).
enum class ImageType {
    Simple = 0,  ///< the sprite stretched over the rectangle
    Sliced = 1,  ///< nine-slice: the sprite's border keeps its size, the rest stretches
    Filled = 2,  ///< only the part given by the fill amount is drawn
};

enum class FillMethod {
    Horizontal = 0,
    Vertical = 1,
};

/// A UI picture: a solid colour, a rounded rectangle or a sprite, optionally filled partly
/// (progress bars). The colour tints the sprite.
class UiImage : public Graphic {
    HS_OBJECT(UiImage, Graphic)

    UiImage();
    ~UiImage() override;

    Sprite* sprite() const { return sprite_.get(); }
    void SetSprite(Sprite* sprite);
    ImageType type() const { return type_; }
    void SetType(ImageType type) { type_ = type; }
    /// Fraction drawn by Filled images, 0..1 (clamped).
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method) { fillMethod_ = method; }
    /// 0 fills from the left (or bottom), 1 from the right (or top).
    int fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin) { fillOrigin_ = origin; }
    /// Corner radius of sprite-less images in canvas units, >= 0 (0: sharp corners); at most
    /// half the shorter side is used.
    float cornerRadius() const { return cornerRadius_; }
    void SetCornerRadius(float radius);

    void Populate(const DrawContext& context, std::vector<UiQuad>& out) override;
    /// The sprite's size, else the rectangle's.
    Vector2 preferredSize() const override;

private:
    Ref<Sprite> sprite_;
    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    int fillOrigin_ = 0;
    float fillAmount_ = 1.0f;
    float cornerRadius_ = 0.0f;
};

}  // namespace engine
