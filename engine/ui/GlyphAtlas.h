#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/render/UiBatch.h"

namespace engine {

class FontFace;

/// Glyphs of one font rasterised on demand into RGBA pages (white, alpha = coverage) that the
/// renderer draws from. Glyphs are baked once per whole-pixel size and never move, so quads
/// built earlier stay valid; a full page starts a new one.
class GlyphAtlas {
public:
    struct Glyph {
        const Image* page = nullptr;  ///< null for blank glyphs (spaces)
        int width = 0;                ///< bitmap size in pixels
        int height = 0;
        int left = 0;   ///< pen position to the bitmap's left edge, pixels
        int top = 0;    ///< baseline up to the bitmap's top edge, pixels
        Vector2 uvMin;  ///< bottom-left texture coordinate
        Vector2 uvMax;  ///< top-right texture coordinate
    };

    /// `pageSize`: edge of a square page in pixels, 64..4096.
    explicit GlyphAtlas(const FontFace& face, int pageSize = 1024);
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    /// The glyph at `pixelSize` (1..512 whole pixels), baked on first use.
    const Glyph& Get(int glyph, int pixelSize);
    size_t pageCount() const { return pages_.size(); }
    const Image& page(size_t index) const { return *pages_[index]; }

private:
    static constexpr int kPadding = 1;  // empty pixels around each glyph against filter bleeding
    void NewPage();
    void Place(const struct GlyphBitmap& bitmap, Glyph& out);

    const FontFace& face_;
    int pageSize_;
    std::vector<std::unique_ptr<Image>> pages_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;  // packing cursor in the newest page
    std::unordered_map<uint64_t, Glyph> glyphs_;
};

}  // namespace engine
