#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/UiBatch.h"

namespace engine {

class Canvas;
class RectTransform;

/// Base of everything a canvas draws (images, texts): a colour, whether it catches the pointer,
/// and the quads it adds to the overlay. Needs a RectTransform on its object and a canvas
/// above it.
class Graphic : public Component {
    HS_OBJECT(Graphic, Component)

    /// Where and how big the graphic is on screen this frame.
    struct DrawContext {
        Rect screenRect;        ///< pixels, min corner bottom-left
        Vector2 pixelsPerUnit;  ///< screen pixels per canvas unit along x and y
        float alpha = 1.0f;     ///< product of the canvas groups above, 0..1
        bool flipX = false;     ///< mirrored by a negative scale
        bool flipY = false;
        /// Radians, counter-clockwise about the rectangle's centre; the UI system turns the
        /// quads a graphic adds, so graphics lay themselves out upright.
        float rotation = 0.0f;
    };

    const Color& color() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }
    /// Whether the event system can hit it (also when fully transparent).
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool target) { raycastTarget_ = target; }
    /// Run-time tint of pressed or hovered controls, multiplied with the colour when drawn.
    const Color& tint() const { return tint_; }
    void SetTint(const Color& tint) { tint_ = tint; }

    RectTransform* rectTransform() const;
    /// The root canvas above (or on) this object, or null.
    Canvas* canvas() const;

    /// Adds this graphic's quads.
    virtual void Populate(const DrawContext& context, std::vector<UiQuad>& out) = 0;
    /// Natural size in canvas units for layouts; the current rectangle size when it has none.
    virtual Vector2 preferredSize() const;

protected:
    Color DrawColor(float alpha) const;

    Color color_ = Color::white;
    bool raycastTarget_ = true;

private:
    Color tint_ = Color::white;
};

}  // namespace engine
