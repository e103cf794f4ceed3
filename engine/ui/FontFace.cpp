/*
 * Wraps stb_truetype: a file or a byte buffer becomes a parsed face, which then answers glyph
 * lookups, metrics and rasterising. Load reads the file and hands the bytes to FromBytes, which
 * checks and parses them. The per-glyph queries take glyph indices from GlyphIndex, not
 * codepoints, and scale font units so that one em spans pixelSize pixels.
 */
#include "engine/ui/FontFace.h"

#include <stb_truetype.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace engine {

struct FontFace::Impl {
    // The parsed info points into these bytes, so they must stay unchanged and at the same address
    // for the whole life of the face.
    std::vector<uint8_t> bytes;
    stbtt_fontinfo info{};
};

FontFace::FontFace() : impl_(std::make_unique<Impl>()) {}
FontFace::~FontFace() = default;

std::shared_ptr<FontFace> FontFace::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(path + ": cannot open font file");
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    return FromBytes(std::move(bytes), path);
}

std::shared_ptr<FontFace> FontFace::FromBytes(std::vector<uint8_t> bytes,
                                              const std::string& source) {
    std::shared_ptr<FontFace> face(new FontFace());
    face->source_ = source;
    face->impl_->bytes = std::move(bytes);
    const unsigned char* data = face->impl_->bytes.data();
    // stb_truetype reads the tables without bounds checks: make sure the header and table
    // directory it walks are inside the buffer before handing the bytes over.
    const size_t size = face->impl_->bytes.size();
    bool plausible = size >= 12;
    if (plausible) {
        uint32_t tag = (uint32_t(data[0]) << 24) | (data[1] << 16) | (data[2] << 8) | data[3];
        plausible =
            tag == 0x00010000u || tag == 0x74727565u /* true */ || tag == 0x4F54544Fu /* OTTO */;
        size_t tables = (size_t(data[4]) << 8) | data[5];
        // A directory of 10 tables needs at least 12 + 10 * 16 = 172 bytes.
        plausible = plausible && size >= 12 + tables * 16;
    }
    // An implausible buffer gets -1 and so reaches the throw below without stb_truetype reading
    // it.
    int offset = plausible ? stbtt_GetFontOffsetForIndex(data, 0) : -1;
    if (offset < 0 || stbtt_InitFont(&face->impl_->info, data, offset) == 0) {
        throw std::runtime_error(source + ": not a TrueType font");
    }
    return face;
}

int FontFace::GlyphIndex(char32_t codepoint) const {
    return stbtt_FindGlyphIndex(&impl_->info, int(codepoint));
}

FontMetrics FontFace::Metrics(float pixelSize) const {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
    // With 2048 units to the em, 16 pixels give a scale of 1/128, so an ascent of 1920 units
    // becomes 15 pixels.
    float scale = stbtt_ScaleForMappingEmToPixels(&impl_->info, pixelSize);
    return {ascent * scale, descent * scale, gap * scale};
}

float FontFace::Advance(int glyph, float pixelSize) const {
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, glyph, &advance, &bearing);
    return advance * stbtt_ScaleForMappingEmToPixels(&impl_->info, pixelSize);
}

float FontFace::Kerning(int left, int right, float pixelSize) const {
    return stbtt_GetGlyphKernAdvance(&impl_->info, left, right) *
           stbtt_ScaleForMappingEmToPixels(&impl_->info, pixelSize);
}

GlyphBitmap FontFace::Rasterize(int glyph, float pixelSize) const {
    float scale = stbtt_ScaleForMappingEmToPixels(&impl_->info, pixelSize);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&impl_->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    GlyphBitmap b;
    b.width = x1 - x0;
    b.height = y1 - y0;
    b.left = x0;
    // The box's y axis points down from the baseline, hence the sign: y0 = -12 and y1 = 3 give a
    // height of 15 and a top of 12.
    b.top = -y0;
    // Glyphs without ink, such as a space, come back with zero size and empty coverage, which
    // callers must expect.
    if (b.width <= 0 || b.height <= 0) {
        b.width = b.height = 0;
        return b;
    }
    b.coverage.resize(size_t(b.width) * b.height);
    stbtt_MakeGlyphBitmap(&impl_->info, b.coverage.data(), b.width, b.height, b.width, scale, scale,
                          glyph);
    return b;
}

}  // namespace engine
