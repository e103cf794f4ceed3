/*
 * Draws and measures a label by handing its code points, font face and settings to TextLayout.
 * Populate works in screen pixels within the element's screen rectangle, preferredSize in canvas
 * units without a width limit; both reuse the code points cached by Decoded.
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
    c.Field("_text", &Text::_text)
        .Field("_font", &Text::_font)
        .Field("_fontSize", &Text::_fontSize)
        .Field("_fontStyle", &Text::_fontStyle)
        .Field("_alignment", &Text::_alignment)
        .Field("_lineSpacing", &Text::_lineSpacing)
        .Field("_horizontalOverflow", &Text::_horizontalOverflow)
        .Method("SetText", &Text::SetText);
}

Text::Text() = default;
Text::~Text() = default;

void Text::SetFont(Font* font) {
    _font.Reset(font);
}

// The style matters only without a font of its own.
Font& Text::UsedFont() const {
    if (Font* f = _font.get())
        return *f;
    return Font::Default(_fontStyle == FontStyle::Bold);
}

const std::u32string& Text::Decoded() const {
    // Comparing the text itself means no setter has to invalidate the cache.
    if (decodedFrom_ != _text) {
        decoded_ = TextLayout::DecodeUtf8(_text);
        decodedFrom_ = _text;
    }
    return decoded_;
}

void Text::Populate(const DrawContext& ctx, std::vector<UiQuad>& out) {
    if (_text.empty() || _fontSize <= 0)
        return;
    Font& font = UsedFont();
    TextLayout::Settings s;
    // Size 14 at 1.5 pixels per unit is rasterised at 21.
    s.pixelSize = std::clamp(int(std::lround(float(_fontSize) * ctx.pixelsPerUnit.y)), 1, 512);
    s.alignment = _alignment;
    s.wrap = _horizontalOverflow == HorizontalWrapMode::Wrap;
    // A zero or negative factor falls back to normal spacing.
    s.lineSpacing = _lineSpacing > 0.0f ? _lineSpacing : 1.0f;
    TextLayout::Build(font.face(), font.atlas(), Decoded(), s, ctx.screenRect, DrawColor(ctx.alpha),
                      out);
}

Vector2 Text::preferredSize() const {
    if (_text.empty() || _fontSize <= 0)
        return {};
    TextLayout::Settings s;
    s.pixelSize = std::clamp(_fontSize, 1, 512);
    // Only newlines break lines here, so the result does not depend on the current rectangle.
    s.wrap = false;
    s.lineSpacing = _lineSpacing > 0.0f ? _lineSpacing : 1.0f;
    return TextLayout::Measure(UsedFont().face(), Decoded(), s,
                               std::numeric_limits<float>::infinity());
}

}  // namespace engine
