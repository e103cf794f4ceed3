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

Font& Text::UsedFont() const {
    if (Font* f = _font.get())
        return *f;
    return Font::Default(_fontStyle == FontStyle::Bold);
}

const std::u32string& Text::Decoded() const {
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
    s.pixelSize = std::clamp(int(std::lround(float(_fontSize) * ctx.pixelsPerUnit.y)), 1, 512);
    s.alignment = _alignment;
    s.wrap = _horizontalOverflow == HorizontalWrapMode::Wrap;
    s.lineSpacing = _lineSpacing > 0.0f ? _lineSpacing : 1.0f;
    const Color color = DrawColor(ctx.alpha);
    const Rect& r = ctx.screenRect;
    Built& b = built_;
    const bool same = b.valid && b.text == _text && b.font == &font &&
                      b.settings.pixelSize == s.pixelSize && b.settings.alignment == s.alignment &&
                      b.settings.wrap == s.wrap && b.settings.lineSpacing == s.lineSpacing &&
                      b.rect.x == r.x && b.rect.y == r.y && b.rect.width == r.width &&
                      b.rect.height == r.height && b.color.r == color.r && b.color.g == color.g &&
                      b.color.b == color.b && b.color.a == color.a;
    if (!same) {
        b.quads.clear();
        TextLayout::Build(font.face(), font.atlas(), Decoded(), s, r, color, b.quads);
        b.valid = true;
        b.text = _text;
        b.font = &font;
        b.settings = s;
        b.rect = r;
        b.color = color;
    }
    out.insert(out.end(), b.quads.begin(), b.quads.end());
}

Vector2 Text::preferredSize() const {
    if (_text.empty() || _fontSize <= 0)
        return {};
    TextLayout::Settings s;
    s.pixelSize = std::clamp(_fontSize, 1, 512);
    s.wrap = false;
    s.lineSpacing = _lineSpacing > 0.0f ? _lineSpacing : 1.0f;
    return TextLayout::Measure(UsedFont().face(), Decoded(), s,
                               std::numeric_limits<float>::infinity());
}

}  // namespace engine
