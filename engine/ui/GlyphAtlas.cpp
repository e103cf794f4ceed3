/*
 * Caches rasterised glyphs in square pages. Get looks up a glyph and size; on a miss it has the
 * face rasterise the glyph, lets Place copy the pixels into the newest page and stores the result.
 * Place fills shelves from left to right and stacks them from row 0 upwards. NewPage resets that
 * cursor, so older pages receive no more glyphs.
 */
#include "engine/ui/GlyphAtlas.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/ui/FontFace.h"

namespace engine {

GlyphAtlas::GlyphAtlas(const FontFace& face, int pageSize) : face_(face), pageSize_(pageSize) {
    if (pageSize < 64 || pageSize > 4096) {
        throw std::invalid_argument("GlyphAtlas: page size " + std::to_string(pageSize) +
                                    " is outside 64..4096");
    }
}

const GlyphAtlas::Glyph& GlyphAtlas::Get(int glyph, int pixelSize) {
    // Clamped before the key is built, so sizes 600 and 512 share one entry.
    pixelSize = std::clamp(pixelSize, 1, 512);
    uint64_t key = (uint64_t(uint32_t(glyph)) << 32) | uint32_t(pixelSize);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end())
        return it->second;
    GlyphBitmap bitmap = face_.Rasterize(glyph, float(pixelSize));
    Glyph g;
    g.width = bitmap.width;
    g.height = bitmap.height;
    g.left = bitmap.left;
    g.top = bitmap.top;
    if (bitmap.width > 0)
        Place(bitmap, g);
    // Entries are never erased and the map's nodes stay put on a rehash, so the returned reference
    // lasts as long as the atlas. If Place throws, nothing is stored.
    return glyphs_.emplace(key, g).first->second;
}

void GlyphAtlas::NewPage() {
    auto page = std::make_unique<Image>();
    page->width = pageSize_;
    page->height = pageSize_;
    page->rgba.assign(size_t(pageSize_) * pageSize_ * 4, 0);
    // White under zero alpha keeps texture filtering at glyph edges from blending in a dark
    // colour.
    for (size_t i = 0; i < page->rgba.size(); i += 4) {
        page->rgba[i] = page->rgba[i + 1] = page->rgba[i + 2] = 255;
    }
    pages_.push_back(std::move(page));
    shelfX_ = shelfY_ = shelfHeight_ = 0;
}

void GlyphAtlas::Place(const GlyphBitmap& bitmap, Glyph& out) {
    const int w = bitmap.width + 2 * kPadding;
    const int h = bitmap.height + 2 * kPadding;
    if (w > pageSize_ || h > pageSize_) {
        throw std::runtime_error(face_.source() + ": glyph of " + std::to_string(bitmap.width) +
                                 "x" + std::to_string(bitmap.height) +
                                 " pixels does not fit an atlas page");
    }
    if (pages_.empty())
        NewPage();
    // On a 1024 page with shelfX_ at 1000, a cell 30 wide would end at 1030 and so opens a new
    // shelf.
    if (shelfX_ + w > pageSize_) {  // next shelf
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h > pageSize_)
        NewPage();
    Image& page = *pages_.back();
    const int x0 = shelfX_ + kPadding;
    const int y0 = shelfY_ + kPadding;  // bottom row of the glyph (image rows go bottom to top)
    for (int row = 0; row < bitmap.height; ++row) {
        // Flips the rows: with y0 = 5 and a height of 10, row 0 lands on image row 14 and row 9 on
        // 5.
        const int y = y0 + bitmap.height - 1 - row;
        for (int col = 0; col < bitmap.width; ++col) {
            page.rgba[(size_t(y) * pageSize_ + x0 + col) * 4 + 3] =
                bitmap.coverage[size_t(row) * bitmap.width + col];
        }
    }
    ++page.version;
    shelfX_ += w;
    shelfHeight_ = std::max(shelfHeight_, h);
    const float size = float(pageSize_);
    out.page = &page;
    out.uvMin = {x0 / size, y0 / size};
    out.uvMax = {(x0 + bitmap.width) / size, (y0 + bitmap.height) / size};
}

}  // namespace engine
