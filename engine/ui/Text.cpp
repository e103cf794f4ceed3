/*
 * Turns a label's settings into glyph quads and measures it for layout. Populate and preferredSize
 * both pick a face through UsedFont, decode the string through Decoded and leave the work to
 * TextLayout, the first at the size in screen pixels, the second in canvas units. Each keeps its
 * last result beside the inputs it came from, so setters just store values and a change is noticed
 * by comparison at the next call.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Registration.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextLayout.h"

namespace engine {

HS_DEFINE(Text, "Text") {
    c.Field("_text", &Text::text_)
        .Field("_font", &Text::font_)
        .Field("_fontSize", &Text::fontSize_)
        .Field("_fontStyle", &Text::fontStyle_)
        .Field("_alignment", &Text::alignment_)
        .Field("_lineSpacing", &Text::lineSpacing_)
        .Field("_horizontalOverflow", &Text::horizontalOverflow_)
        .Method("SetText", &Text::SetText);
}

Text::Text() = default;
Text::~Text() = default;

void Text::SetFont(Font* font) {
    font_.Reset(font);
}

Font& Text::UsedFont() const {
    if (Font* f = font_.get())
        return *f;
    return Font::Default(fontStyle_ == FontStyle::Bold);
}

const std::u32string& Text::Decoded() const {
    // Compared by content, so a new text_ needs no dirty flag, whether it came from the setter or
    // through the registered field.
    if (decodedFrom_ != text_) {
        decoded_ = TextLayout::DecodeUtf8(text_);
        decodedFrom_ = text_;
    }
    return decoded_;
}

void Text::Populate(const DrawContext& ctx, std::vector<UiQuad>& out) {
    if (text_.empty() || fontSize_ <= 0)
        return;
    Font& font = UsedFont();
    TextLayout::Settings s;
    // Font size 14 at 1.5 pixels per unit is laid out at 21 pixels; only the vertical scale
    // counts.
    s.pixelSize = std::clamp(int(std::lround(float(fontSize_) * ctx.pixelsPerUnit.y)), 1, 512);
    s.alignment = alignment_;
    s.wrap = horizontalOverflow_ == HorizontalWrapMode::Wrap;
    s.lineSpacing = lineSpacing_ > 0.0f ? lineSpacing_ : 1.0f;
    const Color color = DrawColor(ctx.alpha);
    const Rect& r = ctx.screenRect;
    Built& b = built_;
    // Whatever Build depends on has to be compared here and copied below; a setting missing from
    // either would let old quads be reused.
    const bool same = b.valid && b.text == text_ && b.font == &font &&
                      b.settings.pixelSize == s.pixelSize && b.settings.alignment == s.alignment &&
                      b.settings.wrap == s.wrap && b.settings.lineSpacing == s.lineSpacing &&
                      b.rect.x == r.x && b.rect.y == r.y && b.rect.width == r.width &&
                      b.rect.height == r.height && b.color.r == color.r && b.color.g == color.g &&
                      b.color.b == color.b && b.color.a == color.a;
    if (!same) {
        b.quads.clear();
        TextLayout::Build(font.face(), font.atlas(), Decoded(), s, r, color, b.quads);
        b.valid = true;
        b.text = text_;
        b.font = &font;
        b.settings = s;
        b.rect = r;
        b.color = color;
    }
    out.insert(out.end(), b.quads.begin(), b.quads.end());
}

Vector2 Text::preferredSize() const {
    if (text_.empty() || fontSize_ <= 0)
        return {};
    TextLayout::Settings s;
    s.pixelSize = std::clamp(fontSize_, 1, 512);
    s.wrap = false;
    s.lineSpacing = lineSpacing_ > 0.0f ? lineSpacing_ : 1.0f;
    const Font& font = UsedFont();
    Measured& m = measured_;
    if (!m.valid || m.text != text_ || m.font != &font || m.pixelSize != s.pixelSize ||
        m.lineSpacing != s.lineSpacing) {
        // With wrapping off and no width limit, newlines are the only line breaks.
        m.size =
            TextLayout::Measure(font.face(), Decoded(), s, std::numeric_limits<float>::infinity());
        m.valid = true;
        m.text = text_;
        m.font = &font;
        m.pixelSize = s.pixelSize;
        m.lineSpacing = s.lineSpacing;
    }
    return m.size;
}

}  // namespace engine
