/*
 * Checks the text pipeline from UTF-8 bytes to screen quads: decoding, line breaking, measuring,
 * glyph rasterising, atlas packing and placement in a rectangle. The fixture's tests share one
 * loaded face, while tests that need an atlas build their own, so page counts start fresh.
 * Expected sizes mostly come from the face's own metrics and advances, with y growing upwards from
 * the baseline. The last test needs no font and covers the decoder alone.
 */
#include "engine/ui/TextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/ui/FontFace.h"
#include "engine/ui/GlyphAtlas.h"

namespace engine {
namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// An infinite limit switches off wrapping by width, so only newlines can end a line.
constexpr float kUnbounded = std::numeric_limits<float>::infinity();

class TextTest : public ::testing::Test {
protected:
    // Runs once for the whole suite. Load throws when the file cannot be read, so these tests need
    // this font installed.
    static void SetUpTestSuite() { face_ = FontFace::Load(kFontPath); }
    static std::shared_ptr<FontFace> face_;

    // Each line comes back as a half-open range of code point indexes into the decoded text, not
    // byte offsets, so the substrings must be cut from the same decoded string. The size of 20 has
    // to match WidthOf, whose results serve as width limits here.
    std::vector<std::u32string> LinesOf(const std::string& text, float maxWidth, bool wrap = true) {
        std::u32string t = TextLayout::DecodeUtf8(text);
        TextLayout::Settings s;
        s.pixelSize = 20;
        s.wrap = wrap;
        std::vector<std::u32string> out;
        for (const auto& l : TextLayout::BreakLines(*face_, t, s, maxWidth)) {
            out.push_back(t.substr(l.begin, l.end - l.begin));
        }
        return out;
    }

    float WidthOf(const std::string& text) {
        TextLayout::Settings s;
        s.pixelSize = 20;
        return TextLayout::Measure(*face_, TextLayout::DecodeUtf8(text), s, kUnbounded).x;
    }
};
std::shared_ptr<FontFace> TextTest::face_;

TEST_F(TextTest, FontFaceReadsMetricsAndGlyphs) {
    FontMetrics m = face_->Metrics(100);
    // Ascent is positive and descent negative, so ascent - descent gives the height of a line of
    // text.
    EXPECT_GT(m.ascent, 70);
    EXPECT_LT(m.descent, -10);
    EXPECT_GT(m.lineHeight(), 100);
    EXPECT_NEAR(face_->Metrics(50).ascent * 2, m.ascent, 1e-3);
    int a = face_->GlyphIndex(U'A');
    EXPECT_NE(a, 0);
    // Index 0 stands for the missing glyph, which is what a character absent from the font maps
    // to.
    EXPECT_EQ(face_->GlyphIndex(U'\U000E0100'), 0);
    EXPECT_NEAR(face_->Advance(a, 40), face_->Advance(a, 20) * 2, 1e-3);
    GlyphBitmap b = face_->Rasterize(a, 40);
    EXPECT_GT(b.width, 10);
    EXPECT_GT(b.top, 20);  // capital letters stand on the baseline
    EXPECT_EQ(b.coverage.size(), size_t(b.width * b.height));
    EXPECT_EQ(*std::max_element(b.coverage.begin(), b.coverage.end()), 255);
    // A space has an index but no pixels; the atlas test below relies on this empty bitmap.
    EXPECT_EQ(face_->Rasterize(face_->GlyphIndex(U' '), 40).width, 0);
}

TEST_F(TextTest, FontFaceRejectsWhatIsNotAFont) {
    EXPECT_THROW(FontFace::Load("/nonexistent/font.ttf"), std::runtime_error);
    // Empty input, junk and a short header must all end in the same message, prefixed with the
    // name passed in. Only std::runtime_error is caught, so another exception type fails the test
    // as well.
    for (std::vector<uint8_t> bytes :
         {std::vector<uint8_t>{}, std::vector<uint8_t>(64, 0x41),
          std::vector<uint8_t>{0, 1, 0, 0, 0x7F, 0xFF, 0, 0, 0, 0, 0, 0}}) {
        try {
            FontFace::FromBytes(bytes, "fonts/broken.ttf");
            ADD_FAILURE() << "accepted " << bytes.size() << " bytes";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "fonts/broken.ttf: not a TrueType font");
        }
    }
}

TEST_F(TextTest, AtlasBakesEachGlyphOnceWithRowsBottomToTop) {
    GlyphAtlas atlas(*face_, 256);
    int glyph = face_->GlyphIndex(U'L');
    const GlyphAtlas::Glyph& g = atlas.Get(glyph, 32);
    // Equal addresses show that the second request found the existing entry instead of baking the
    // glyph again.
    EXPECT_EQ(&atlas.Get(glyph, 32), &g);
    ASSERT_NE(g.page, nullptr);
    EXPECT_EQ(atlas.pageCount(), 1u);
    const Image& page = *g.page;
    GlyphBitmap b = face_->Rasterize(glyph, 32);
    ASSERT_EQ(g.width, b.width);
    // Multiplying the UVs by the page size recovers pixel positions; rounding removes the floating
    // point error before they are used as indexes.
    int x0 = int(std::lround(g.uvMin.x * page.width));
    int y0 = int(std::lround(g.uvMin.y * page.height));
    EXPECT_EQ(int(std::lround(g.uvMax.y * page.height)) - y0, b.height);
    for (int row = 0; row < b.height; ++row) {
        for (int col = 0; col < b.width; ++col) {
            // Bitmap row 0 is the top of the glyph but atlas row 0 is the bottom of the page, so
            // rows are read in reverse: with a height of 24, bitmap row 0 lies at y0 + 23.
            // Coverage sits in alpha, the last of four bytes, and the colour stays white.
            size_t atlasIndex = (size_t(y0 + b.height - 1 - row) * page.width + x0 + col) * 4;
            ASSERT_EQ(page.rgba[atlasIndex + 3], b.coverage[size_t(row) * b.width + col]);
            ASSERT_EQ(page.rgba[atlasIndex], 255);
        }
    }
    // "L" has its foot at the bottom: the lowest atlas row of the glyph is fully covered.
    int covered = 0;
    for (int col = 0; col < b.width; ++col)
        covered += page.rgba[(size_t(y0) * page.width + x0 + col) * 4 + 3] > 128;
    EXPECT_GT(covered, b.width / 2);
    EXPECT_EQ(atlas.Get(face_->GlyphIndex(U' '), 32).page, nullptr);
}

TEST_F(TextTest, FullAtlasPageStartsANewOneAndKeepsOldGlyphs) {
    // Pages of 64 pixels hold few letters of size 40, so the alphabet spills over several pages.
    GlyphAtlas atlas(*face_, 64);
    // This reference is read again after the whole alphabet is baked, so adding entries must not
    // move existing ones.
    const GlyphAtlas::Glyph& first = atlas.Get(face_->GlyphIndex(U'W'), 40);
    const Image* firstPage = first.page;
    Vector2 uv = first.uvMin;
    // A copy, taken before later glyphs can touch the page.
    std::vector<uint8_t> pixels = firstPage->rgba;
    for (char32_t c = U'A'; c <= U'Z'; ++c)
        atlas.Get(face_->GlyphIndex(c), 40);
    EXPECT_GT(atlas.pageCount(), 3u);
    EXPECT_EQ(atlas.Get(face_->GlyphIndex(U'W'), 40).page, firstPage);
    EXPECT_EQ(atlas.Get(face_->GlyphIndex(U'W'), 40).uvMin, uv);
    size_t w = firstPage->width;
    for (int row = 1; row <= first.height; ++row) {  // the first glyph's pixels are untouched
        ASSERT_EQ(firstPage->rgba[(row * w + 1) * 4 + 3], pixels[(row * w + 1) * 4 + 3]);
    }
    EXPECT_THROW(GlyphAtlas(*face_, 32), std::invalid_argument);
    GlyphAtlas tiny(*face_, 64);
    // A glyph larger than a whole page must throw, because a new page would not hold it either.
    EXPECT_THROW(tiny.Get(face_->GlyphIndex(U'W'), 200), std::runtime_error);
}

TEST_F(TextTest, BreaksLinesAtNewlinesSpacesAndInsideLongWords) {
    // One pixel of slack lets either word fit alone but not both together. The wider of the two is
    // used because their widths differ.
    const float wordWidth = std::max(WidthOf("hello"), WidthOf("world")) + 1;
    const float twoM = WidthOf("mm") + 1;
    struct Case {
        const char* text;
        float maxWidth;
        bool wrap;
        std::vector<std::u32string> lines;
    };
    // Spaces at a break are dropped, even several in a row. A word too long for the limit first
    // moves to its own line and is then cut: "hi mmmm" gives "hi", "mm", "mm". Empty text still
    // yields one empty line.
    const Case cases[] = {
        {"hello world", kUnbounded, true, {U"hello world"}},
        {"hello world", wordWidth, true, {U"hello", U"world"}},
        {"hello   world  ", wordWidth, true, {U"hello", U"world"}},
        {"hello world", wordWidth, false, {U"hello world"}},
        {"a\nb\n\nc", kUnbounded, true, {U"a", U"b", U"", U"c"}},
        {"mmmmm", twoM, true, {U"mm", U"mm", U"m"}},
        {"hi mmmm", twoM, true, {U"hi", U"mm", U"mm"}},
        {"x", 0.0f, true, {U"x"}},  // a line always keeps at least one character
        {"", kUnbounded, true, {U""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinesOf(c.text, c.maxWidth, c.wrap), c.lines) << c.text;
}

TEST_F(TextTest, MeasureAddsLinesAndKerning) {
    TextLayout::Settings s;
    s.pixelSize = 20;
    FontMetrics m = face_->Metrics(20);
    Vector2 one = TextLayout::Measure(*face_, U"Hello", s, kUnbounded);
    Vector2 two = TextLayout::Measure(*face_, U"Hello\nHi", s, kUnbounded);
    // The first line counts only ascent - descent; each further line adds one lineHeight. The
    // width is that of the widest line, so "Hi" under "Hello" changes nothing.
    EXPECT_FLOAT_EQ(one.y, m.ascent - m.descent);
    EXPECT_FLOAT_EQ(two.y, one.y + m.lineHeight());
    EXPECT_FLOAT_EQ(two.x, one.x);
    // Spacing scales the step between lines, not the first line's own height.
    s.lineSpacing = 2;
    EXPECT_FLOAT_EQ(TextLayout::Measure(*face_, U"a\nb", s, kUnbounded).y,
                    one.y + 2 * m.lineHeight());
    // DejaVu kerns "AV": the pair is narrower than its advances.
    int a = face_->GlyphIndex(U'A'), v = face_->GlyphIndex(U'V');
    EXPECT_LT(WidthOf("AV"), face_->Advance(a, 20) + face_->Advance(v, 20));
}

TEST_F(TextTest, AlignmentPlacesTheBlockInTheRectangle) {
    GlyphAtlas atlas(*face_);
    // Spans x 100 to 500 and y 200 to 500, so its centre is (300, 350).
    const Rect rect(100, 200, 400, 300);
    TextLayout::Settings s;
    s.pixelSize = 30;
    FontMetrics m = face_->Metrics(30);
    const float width = TextLayout::Measure(*face_, U"Hi", s, kUnbounded).x;
    // Anchors run row by row from the upper left: anchor % 3 picks the column and anchor / 3 the
    // row. Anchor 5 is middle right, so the text starts at 500 - width and its block is centred on
    // y 350.
    for (int anchor = 0; anchor < 9; ++anchor) {
        s.alignment = TextAnchor(anchor);
        std::vector<UiQuad> quads;
        TextLayout::Build(*face_, atlas, U"Hi", s, rect, Color::red, quads);
        ASSERT_EQ(quads.size(), 2u);
        const float left = quads[0].min.x;  // "H" has a small left bearing
        const float expectedLeft = anchor % 3 == 0   ? 100
                                   : anchor % 3 == 1 ? 300 - width / 2
                                                     : 500 - width;
        EXPECT_NEAR(left, expectedLeft, 4.0f) << anchor;
        const float capTop = quads[0].max.y;  // the baseline is where "H" stands
        const float baseline = quads[0].min.y;
        // "H" has no descender, so its bottom edge gives the baseline, and the metrics then give
        // the block around it.
        const float blockTop = baseline + m.ascent;
        const float blockBottom = baseline + m.descent;
        const float expectedMiddle = anchor / 3 == 0   ? 500 - (m.ascent - m.descent) / 2
                                     : anchor / 3 == 1 ? 350
                                                       : 200 + (m.ascent - m.descent) / 2;
        EXPECT_NEAR((blockTop + blockBottom) / 2, expectedMiddle, 1.0f) << anchor;
        EXPECT_GT(capTop, baseline);
        EXPECT_EQ(quads[0].color, Color::red);
        EXPECT_EQ(baseline, std::round(baseline));  // snapped to whole pixels
        EXPECT_EQ(quads[1].min.x, std::round(quads[1].min.x));
    }
    // Spaces draw nothing; each line starts again at the left edge.
    std::vector<UiQuad> quads;
    // The loop left the alignment at its last value, so it is set back before the line starts are
    // compared.
    s.alignment = TextAnchor::UpperLeft;
    TextLayout::Build(*face_, atlas, U"H H\nH", s, rect, Color::white, quads);
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[2].min.x, quads[0].min.x);
    // The second line lies lower, hence the smaller y. Snapping to whole pixels accounts for the
    // tolerance.
    EXPECT_NEAR(quads[0].min.y - quads[2].min.y, m.lineHeight(), 1.0f);
}

TEST(TextLayoutUtf8, DecodesAndReplacesMalformedBytes) {
    struct Case {
        std::string in;
        std::u32string out;
    };
    // Each rejected byte gives its own U+FFFD and decoding resumes at the next one, so a broken
    // sequence never swallows the "a" after it. Literals are split before "a" because it is a hex
    // digit and would extend the escape.
    const Case cases[] = {
        {"abc", U"abc"},
        {"\xC3\xA9t\xC3\xA9", U"\u00E9t\u00E9"},
        {"\xE2\x82\xAC", U"\u20AC"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\xFF"
         "a",
         U"\uFFFDa"},
        {"\xC3", U"\uFFFD"},  // truncated
        {"\xE2\x82"
         "a",
         U"\uFFFD\uFFFDa"},                       // bad continuation
        {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // surrogate
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextLayout::DecodeUtf8(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace engine
