/*
 * Projects a world position to a screen point and a scale, from which the inherited Populate lays
 * out the label. It is listed in UiSystem while enabled, and UiSystem draws it only when
 * ScreenPlacement succeeds.
 */
#include "engine/ui/TextMesh.h"

#include "engine/core/Registration.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"

namespace engine {

HS_DEFINE(TextMesh, "TextMesh") {
    c.Field("_characterSize", &TextMesh::characterSize_);
}

TextMesh::TextMesh() {
    // ScreenPlacement yields a rectangle of zero width, so wrapping would break lines wherever it
    // could.
    SetHorizontalOverflow(HorizontalWrapMode::Overflow);
}
TextMesh::~TextMesh() = default;

bool TextMesh::ScreenPlacement(const Camera& camera, DrawContext& ctx) const {
    const Vector3 position = transform()->position();
    const Vector3 anchor = camera.WorldToScreenPoint(position);
    if (anchor.z <= camera.nearClipPlane())
        return false;
    // The screen distance to a point characterSize_ higher is the scale: if it spans 3 pixels,
    // font size 10 is drawn at 30.
    const Vector3 above =
        camera.WorldToScreenPoint(position + camera.transform()->up() * characterSize_);
    const float pixels = (Vector2(above.x, above.y) - Vector2(anchor.x, anchor.y)).magnitude();
    ctx.screenRect = Rect(anchor.x, anchor.y, 0.0f, 0.0f);
    ctx.pixelsPerUnit = {pixels, pixels};
    ctx.alpha = 1.0f;
    return pixels > 0.0f;
}

void TextMesh::OnEnable() {
    UiSystem::Get().Add(this);
}

void TextMesh::OnDisable() {
    if (UiSystem* ui = UiSystem::Find())
        ui->Remove(this);
}

}  // namespace engine
