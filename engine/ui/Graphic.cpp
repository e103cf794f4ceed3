/*
 * Gives drawable components their shared lookups, a fallback preferred size, and a draw colour
 * that combines their own colour, the run-time tint and the inherited alpha.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/tween/TweenAlphaTargets.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

HS_DEFINE(Graphic, "Graphic") {
    c.Field("_color", &Graphic::color_).Field("_raycastTarget", &Graphic::raycastTarget_);
}

namespace {
// Fades (tweens, effects) change the colour's alpha.
const bool kFadeable = (TweenAlphaTargets::RegisterColored<Graphic>(), true);
}  // namespace

RectTransform* Graphic::rectTransform() const {
    return gameObject()->GetComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
    return Canvas::RootOf(gameObject());
}

Vector2 Graphic::preferredSize() const {
    RectTransform* r = rectTransform();
    return r ? r->rect().size() : Vector2();
}

Color Graphic::DrawColor(float alpha) const {
    Color c = color_ * tint_;
    // Only the copy is faded: a stored alpha of 0.8 under groups totalling 0.5 draws at 0.4 with a
    // white tint.
    c.a *= alpha;
    return c;
}

}  // namespace engine
