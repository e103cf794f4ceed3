/*
 * Turns UTF-8 into code points and code points into positioned glyph quads. Advances looks up
 * glyph, advance and kerning per code point, Break splits the text into lines, and Build aligns
 * the lines and emits one quad per visible glyph. Measure shares the line breaking, so equal
 * settings and width give the same lines as Build. Lines are half-open index ranges into the text
 * without trailing blanks, and y grows upwards.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/FontFace.h"
#include "engine/ui/GlyphAtlas.h"

namespace engine {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr int kTabSpaces = 4;

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t';
}

/// Advances and kerning of every code point of the text at one size.
struct Advances {
    // The three arrays are indexed by code point; entries for newlines stay zero.
    std::vector<int> glyphs;
    std::vector<float> advance;  // pen advance of code point i
    std::vector<float> kerning;  // adjustment between code point i-1 and i

    Advances(const FontFace& face, std::u32string_view text, float px) {
        glyphs.resize(text.size());
        advance.resize(text.size());
        kerning.assign(text.size(), 0.0f);
        const int space = face.GlyphIndex(U' ');
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == U'\n')
                continue;
            // A tab borrows the glyph of the space and advances four times as far: 20 for a space
            // of 5.
            glyphs[i] = text[i] == U'\t' ? space : face.GlyphIndex(text[i]);
            advance[i] = face.Advance(glyphs[i], px) * (text[i] == U'\t' ? kTabSpaces : 1);
            // No pair reaches across a newline, as its two sides sit on different lines.
            if (i > 0 && text[i - 1] != U'\n')
                kerning[i] = face.Kerning(glyphs[i - 1], glyphs[i], px);
        }
    }

    float Width(std::u32string_view text, size_t begin, size_t end) const {
        while (end > begin && IsSpace(text[end - 1]))
            --end;
        float w = 0;
        // The first code point's kerning is left out because its left neighbour is not on this
        // line. Advances 10 and 10 with kerning -1 give 19.
        for (size_t i = begin; i < end; ++i)
            w += advance[i] + (i > begin ? kerning[i] : 0.0f);
        return w;
    }
};

// Fills each line as far as it goes. With 10 per character and maxWidth 50, "aaa bbb" overflows at
// the second b (60), goes back to the space and yields "aaa" and "bbb". The result has at least
// one line, even for empty text.
std::vector<TextLayout::Line> Break(const Advances& a, std::u32string_view text, bool wrap,
                                    float maxWidth) {
    std::vector<TextLayout::Line> lines;
    auto push = [&](size_t begin, size_t end) {
        size_t trimmed = end;
        while (trimmed > begin && IsSpace(text[trimmed - 1]))
            --trimmed;
        lines.push_back({begin, trimmed, a.Width(text, begin, trimmed)});
    };
    size_t start = 0;
    size_t lastSpace = std::u32string_view::npos;
    float width = 0;
    size_t i = 0;
    while (i < text.size()) {
        char32_t c = text[i];
        if (c == U'\n') {
            push(start, i);
            start = ++i;
            width = 0;
            lastSpace = std::u32string_view::npos;
            continue;
        }
        float add = a.advance[i] + (i > start ? a.kerning[i] : 0.0f);
        // Blanks never cause a break; they may hang over the edge and are trimmed. Requiring i >
        // start leaves at least one code point per line, so a glyph wider than maxWidth cannot
        // stall the loop.
        if (wrap && !IsSpace(c) && i > start && width + add > maxWidth) {
            if (lastSpace != std::u32string_view::npos) {
                push(start, lastSpace);
                start = lastSpace + 1;
            } else {
                // A word with no blank before it on the line is cut in front of the code point
                // that overflows.
                push(start, i);
                start = i;
            }
            // Blanks at a wrap are swallowed, while those after a newline stay as indentation.
            while (start < text.size() && IsSpace(text[start]))
                ++start;
            // Goes back to measure the carried-over part of the word again from the new line's
            // start.
            i = start;
            width = 0;
            lastSpace = std::u32string_view::npos;
            continue;
        }
        if (IsSpace(c))
            lastSpace = i;
        width += add;
        ++i;
    }
    // Adds the last line, which is empty when the text is empty or ends in a newline.
    push(start, text.size());
    return lines;
}

float BlockHeight(const FontMetrics& m, size_t lines, float spacing) {
    // Spacing stretches the gaps between lines, not the first line's own height. Ascent 12,
    // descent -4, line height 18 and three lines at spacing 1 give 16 + 36 = 52. `lines` must be
    // at least 1, or the unsigned subtraction wraps.
    return m.ascent - m.descent + float(lines - 1) * m.lineHeight() * spacing;
}

}  // namespace

std::vector<TextLayout::Line> TextLayout::BreakLines(const FontFace& face, std::u32string_view text,
                                                     const Settings& s, float maxWidth) {
    return Break(Advances(face, text, float(s.pixelSize)), text, s.wrap, maxWidth);
}

Vector2 TextLayout::Measure(const FontFace& face, std::u32string_view text, const Settings& s,
                            float maxWidth) {
    std::vector<Line> lines = BreakLines(face, text, s, maxWidth);
    float width = 0;
    // The widest line decides the width.
    for (const Line& l : lines)
        width = std::max(width, l.width);
    return {width, BlockHeight(face.Metrics(float(s.pixelSize)), lines.size(), s.lineSpacing)};
}

void TextLayout::Build(const FontFace& face, GlyphAtlas& atlas, std::u32string_view text,
                       const Settings& s, const Rect& rect, const Color& color,
                       std::vector<UiQuad>& out) {
    const float px = float(s.pixelSize);
    Advances a(face, text, px);
    std::vector<Line> lines = Break(a, text, s.wrap, rect.width);
    const FontMetrics m = face.Metrics(px);
    const float lineHeight = m.lineHeight() * s.lineSpacing;
    const float block = BlockHeight(m, lines.size(), s.lineSpacing);
    // MiddleRight is 5, which gives column 2 and row 1.
    const int column = int(s.alignment) % 3;  // 0 left, 1 centre, 2 right
    const int row = int(s.alignment) / 3;     // 0 upper, 1 middle, 2 lower
    // The upper edge of the whole block of lines; a block taller than the rectangle sticks out on
    // the side away from its alignment.
    float top = row == 0   ? rect.yMax()
                : row == 1 ? rect.center().y + block * 0.5f
                           : rect.yMin() + block;
    for (size_t k = 0; k < lines.size(); ++k) {
        const Line& line = lines[k];
        float x = column == 0   ? rect.xMin()
                  : column == 1 ? rect.center().x - line.width * 0.5f
                                : rect.xMax() - line.width;
        // Each baseline is computed from `top` and rounded on its own, so rounding errors do not
        // add up from line to line.
        const float baseline = std::round(top - m.ascent - float(k) * lineHeight);
        float pen = std::round(x);
        for (size_t i = line.begin; i < line.end; ++i) {
            if (i > line.begin)
                pen += a.kerning[i];
            const GlyphAtlas::Glyph& g = atlas.Get(a.glyphs[i], s.pixelSize);
            // Glyphs without an atlas page and tabs emit no quad, but the pen still moves past
            // them.
            if (g.page != nullptr && text[i] != U'\t') {
                UiQuad q;
                // Only the quad is snapped to whole pixels; the pen keeps its fraction, so the
                // line's length stays true to its advances.
                q.min = {std::round(pen) + float(g.left), baseline + float(g.top - g.height)};
                q.max = {q.min.x + float(g.width), baseline + float(g.top)};
                q.uvMin = g.uvMin;
                q.uvMax = g.uvMax;
                q.image = g.page;
                q.color = color;
                out.push_back(q);
            }
            pen += a.advance[i];
        }
    }
}

// Never fails on malformed input: a bad byte becomes one replacement character and decoding
// resumes at the next byte.
std::u32string TextLayout::DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits tell how many continuation bytes follow; a stray continuation
        // byte matches no pattern and gives -1.
        int extra = c < 0x80           ? 0
                    : (c >> 5) == 0x6  ? 1
                    : (c >> 4) == 0xE  ? 2
                    : (c >> 3) == 0x1E ? 3
                                       : -1;
        // Also catches a sequence cut off by the end of the text, so the loop below stays inside
        // it.
        if (extra < 0 || i + size_t(extra) >= s.size()) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte. For E2 82 AC the mask is 0x0F, and the steps
        // 0x2, 0x82, 0x20AC lead to the euro sign.
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Smallest code point allowed per length, which rejects overlong forms: C0 80 decodes to
        // 0, below 0x80. Surrogates and values above 0x10FFFF are not valid characters either.
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            // Skipping one byte rather than the announced length keeps what follows: E2 41 42
            // gives a replacement character, then A and B.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

}  // namespace engine
