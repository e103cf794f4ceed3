/*
 * Builds the quads of a UI picture. Populate covers the rectangle with one quad or a nine-slice
 * grid, then cuts the result down for a partial fill and finally mirrors it for flipped axes. Clip
 * and Mirror work in place on the shared quad list, starting at the size it had before this image
 * added anything, so quads of earlier graphics stay as they are.
 */
#include "engine/ui/UiImage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Registration.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace engine {

HS_DEFINE(UiImage, "UiImage") {
    c.Field("_sprite", &UiImage::sprite_)
        .Field("_type", &UiImage::type_)
        .Field("_fillMethod", &UiImage::fillMethod_)
        .Field("_fillOrigin", &UiImage::fillOrigin_)
        .Field("_fillAmount", &UiImage::fillAmount_)
        .Field("_cornerRadius", &UiImage::cornerRadius_)
        .Method("SetFillAmount", &UiImage::SetFillAmount);
}

namespace {

constexpr int kMaskSize = 64;  // rounded corners are drawn from a disc of this many pixels

/// A white disc with a soft edge; nine-sliced through its centre, its quadrants make corners.
const Image& CornerMask() {
    // Built on first use and kept until the program ends, so quads can hold its address.
    static const Image mask = [] {
        Image m;
        m.width = m.height = kMaskSize;
        m.rgba.resize(size_t(kMaskSize) * kMaskSize * 4);
        const float radius = kMaskSize * 0.5f;
        for (int y = 0; y < kMaskSize; ++y) {
            for (int x = 0; x < kMaskSize; ++x) {
                // Measured between pixel centre and disc centre. Coverage falls from 1 to 0 over
                // one pixel at the edge: with radius 32, a distance of 31.5 gives alpha 255, 32
                // gives 128 and 32.5 gives 0.
                float d = std::hypot(x + 0.5f - radius, y + 0.5f - radius);
                uint8_t* p = &m.rgba[(size_t(y) * kMaskSize + x) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = uint8_t(std::lround(std::clamp(radius - d + 0.5f, 0.0f, 1.0f) * 255));
            }
        }
        m.version = 1;
        return m;
    }();
    return mask;
}

/// Nine quads over `r`: corners of `border` pixels (x left, y bottom, z right, w top) showing
/// the texture margins `uvBorder`; empty bands are left out. Borders wider than the rectangle
/// shrink in proportion.
void AddSliced(const Rect& r, Vector4 border, Vector4 uvBorder, const Image* image,
               const Color& color, std::vector<UiQuad>& out) {
    // Borders of 30 and 50 in a rectangle 40 wide give a factor of 0.5: the bands become 15 and 25
    // and the middle column vanishes. The division is reached only when the sum exceeds the width,
    // so it is not zero.
    const float kx = border.x + border.z > r.width ? r.width / (border.x + border.z) : 1.0f;
    const float ky = border.y + border.w > r.height ? r.height / (border.y + border.w) : 1.0f;
    const float xs[4] = {r.xMin(), r.xMin() + border.x * kx, r.xMax() - border.z * kx, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + border.y * ky, r.yMax() - border.w * ky, r.yMax()};
    const float us[4] = {0.0f, uvBorder.x, 1.0f - uvBorder.z, 1.0f};
    const float vs[4] = {0.0f, uvBorder.y, 1.0f - uvBorder.w, 1.0f};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            // A 40 by 40 rectangle with corners of 20 has no middle bands, which leaves just the
            // four corner quads.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j])
                continue;
            UiQuad q;
            q.min = {xs[i], ys[j]};
            q.max = {xs[i + 1], ys[j + 1]};
            q.uvMin = {us[i], vs[j]};
            q.uvMax = {us[i + 1], vs[j + 1]};
            q.image = image;
            q.color = color;
            out.push_back(q);
        }
    }
}

/// Cuts the quads from `first` on down to `clip`, moving their texture coordinates along.
void Clip(std::vector<UiQuad>& quads, size_t first, const Rect& clip) {
    // `kept` never runs ahead of `i`, so the surviving quads close up in place and keep their
    // drawing order.
    size_t kept = first;
    for (size_t i = first; i < quads.size(); ++i) {
        UiQuad q = quads[i];
        Vector2 lo = Vector2::Max(q.min, clip.min());
        Vector2 hi = Vector2::Min(q.max, clip.max());
        // Drops quads that lie outside or merely touch the clip edge. Quads of zero size go too,
        // which keeps the divisions by `size` below valid.
        if (hi.x <= lo.x || hi.y <= lo.y)
            continue;
        const Vector2 size = q.max - q.min;
        const Vector2 uvSize = q.uvMax - q.uvMin;
        // The texture is cut in the same proportion: a quad from 0 to 100 with u from 0 to 1,
        // clipped at 25, ends at u 0.25 and is not squeezed.
        const Vector2 uvLo = q.uvMin + uvSize * ((lo - q.min) / size);
        const Vector2 uvHi = q.uvMin + uvSize * ((hi - q.min) / size);
        q.min = lo;
        q.max = hi;
        q.uvMin = uvLo;
        q.uvMax = uvHi;
        quads[kept++] = q;
    }
    quads.resize(kept);
}

/// Mirrors the quads from `first` on inside `r`.
void Mirror(std::vector<UiQuad>& quads, size_t first, const Rect& r, bool x, bool y) {
    for (size_t i = first; i < quads.size(); ++i) {
        UiQuad& q = quads[i];
        if (x) {
            // Reflects about the rectangle's centre: between 0 and 100, a quad from 10 to 30 moves
            // to 70 to 90. Min stays below max, and swapping the texture coordinates turns the
            // picture itself.
            const float lo = r.xMin() + r.xMax() - q.max.x;
            q.max.x = r.xMin() + r.xMax() - q.min.x;
            q.min.x = lo;
            std::swap(q.uvMin.x, q.uvMax.x);
        }
        if (y) {
            const float lo = r.yMin() + r.yMax() - q.max.y;
            q.max.y = r.yMin() + r.yMax() - q.min.y;
            q.min.y = lo;
            std::swap(q.uvMin.y, q.uvMax.y);
        }
    }
}

}  // namespace

UiImage::UiImage() = default;
UiImage::~UiImage() = default;

void UiImage::SetSprite(Sprite* sprite) {
    sprite_.Reset(sprite);
}

void UiImage::SetFillAmount(float amount) {
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

void UiImage::SetCornerRadius(float radius) {
    cornerRadius_ = std::max(0.0f, radius);
}

void UiImage::Populate(const DrawContext& ctx, std::vector<UiQuad>& out) {
    const Rect& r = ctx.screenRect;
    if (r.width <= 0 || r.height <= 0)
        return;
    // Clamped again because the registered field can set the member without passing through
    // SetFillAmount.
    const float fill = std::clamp(fillAmount_, 0.0f, 1.0f);
    if (type_ == ImageType::Filled && fill <= 0.0f)
        return;
    const Color color = DrawColor(ctx.alpha);
    const size_t first = out.size();
    Sprite* sprite = sprite_.get();
    if (sprite != nullptr) {
        const Vector4& b = sprite->border();
        const Vector2 size = sprite->size();
        // The size checks protect the divisions that turn border pixels into texture fractions; a
        // border of 16 on a 64 pixel texture becomes 0.25. A sliced sprite without a border is
        // stretched as one quad.
        if (type_ == ImageType::Sliced && size.x > 0 && size.y > 0 && (b.x + b.y + b.z + b.w) > 0) {
            const Vector2 ppu = ctx.pixelsPerUnit;
            AddSliced(r, {b.x * ppu.x, b.y * ppu.y, b.z * ppu.x, b.w * ppu.y},
                      {b.x / size.x, b.y / size.y, b.z / size.x, b.w / size.y}, &sprite->texture(),
                      color, out);
        } else {
            out.push_back({r.min(), r.max(), {0, 0}, {1, 1}, &sprite->texture(), color});
        }
    } else if (cornerRadius_ > 0.0f) {
        // Taking the smaller scale for both axes keeps the corners circular when the canvas is
        // scaled unevenly.
        const float px =
            std::min(cornerRadius_ * ctx.pixelsPerUnit.x, cornerRadius_ * ctx.pixelsPerUnit.y);
        const float radius = std::min(px, std::min(r.width, r.height) * 0.5f);
        // Margins of one half give each corner a full quadrant of the disc, while edges and middle
        // sample the lines through its centre.
        AddSliced(r, {radius, radius, radius, radius}, {0.5f, 0.5f, 0.5f, 0.5f}, &CornerMask(),
                  color, out);
    } else {
        out.push_back({r.min(), r.max(), {0, 0}, {1, 1}, nullptr, color});
    }
    if (type_ == ImageType::Filled && fill < 1.0f) {
        Rect keep = r;
        // A fill of 0.25 on a width of 200 keeps 50 pixels, starting at 150 from the left edge
        // when the origin is 1. Origins other than 1 behave like 0.
        if (fillMethod_ == FillMethod::Horizontal) {
            keep.width = r.width * fill;
            if (fillOrigin_ == 1)
                keep.x = r.xMax() - keep.width;
        } else {
            keep.height = r.height * fill;
            if (fillOrigin_ == 1)
                keep.y = r.yMax() - keep.height;
        }
        Clip(out, first, keep);
    }
    // Mirrors inside the full rectangle, not the kept part, so a flipped image also fills from the
    // opposite side.
    if (ctx.flipX || ctx.flipY)
        Mirror(out, first, r, ctx.flipX, ctx.flipY);
}

Vector2 UiImage::preferredSize() const {
    if (Sprite* s = sprite_.get())
        return s->size();
    return Graphic::preferredSize();
}

}  // namespace engine
