#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Coverage bitmap of one glyph: rows top to bottom, one byte (0..255) per pixel.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;  ///< pixels from the pen position to the bitmap's left edge
    int top = 0;   ///< pixels from the baseline up to the bitmap's top edge
    std::vector<uint8_t> coverage;
};

/// Vertical metrics in pixels at a given size (descent is negative).
struct FontMetrics {
    float ascent = 0;
    float descent = 0;
    float lineGap = 0;
    /// Distance between baselines of consecutive lines.
    float lineHeight() const { return ascent - descent + lineGap; }
};

/// A TrueType font file, read with stb_truetype. Sizes are em sizes in pixels.
class FontFace {
public:
    /// Reads a .ttf file. Throws std::runtime_error naming the path when it is missing or not a
    /// TrueType font.
    static std::shared_ptr<FontFace> Load(const std::string& path);
    /// Takes the bytes of a font file; `source` names it in errors.
    static std::shared_ptr<FontFace> FromBytes(std::vector<uint8_t> bytes,
                                               const std::string& source);

    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& source() const { return source_; }
    /// 0 (the missing-glyph box) when the font has no glyph for `codepoint`.
    int GlyphIndex(char32_t codepoint) const;
    FontMetrics Metrics(float pixelSize) const;
    /// Horizontal pen advance of `glyph` in pixels.
    float Advance(int glyph, float pixelSize) const;
    /// Extra advance between two glyphs in pixels (usually 0 or negative).
    float Kerning(int left, int right, float pixelSize) const;
    GlyphBitmap Rasterize(int glyph, float pixelSize) const;

private:
    FontFace();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string source_;
};

}  // namespace engine
