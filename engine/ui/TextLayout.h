#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/UiBatch.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class FontFace;
class GlyphAtlas;

/// Line breaking and glyph placement of a text block in pixels (y up).
class TextLayout {
public:
    struct Settings {
        int pixelSize = 14;  ///< em size in whole pixels, 1..512
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool wrap = true;          ///< break lines wider than the rectangle
        float lineSpacing = 1.0f;  ///< factor on the font's line height, > 0
    };

    struct Line {
        size_t begin = 0;  ///< first code point
        size_t end = 0;    ///< one past the last drawn code point (trailing spaces dropped)
        float width = 0;   ///< pixels
    };

    /// Splits `text` into lines: at newlines, and with `wrap` where a line would get wider than
    /// `maxWidth` (after the last space that fits, or inside a word longer than a line).
    static std::vector<Line> BreakLines(const FontFace& face, std::u32string_view text,
                                        const Settings& settings, float maxWidth);

    /// Width of the widest line and height of the block, in pixels.
    static Vector2 Measure(const FontFace& face, std::u32string_view text, const Settings& settings,
                           float maxWidth);

    /// Appends one quad per visible glyph, aligned in `rect` (pixels) and snapped to whole
    /// pixels. Text outside the rectangle is drawn too (it overflows).
    static void Build(const FontFace& face, GlyphAtlas& atlas, std::u32string_view text,
                      const Settings& settings, const Rect& rect, const Color& color,
                      std::vector<UiQuad>& out);

    /// Decodes UTF-8; malformed sequences become U+FFFD.
    static std::u32string DecodeUtf8(std::string_view utf8);
};

}  // namespace engine
