#pragma once
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class Font;

/// Bold picks the default bold face for texts without their own font.
enum class FontStyle { Normal = 0, Bold = 1 };

/// What a line wider than the rectangle does.
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };

/// A UI text label: UTF-8 text drawn with a TrueType font, rasterised at the size it has on
/// screen so it stays sharp at any canvas scale.
class Text : public Graphic {
    HS_OBJECT(Text, Graphic)

    Text();
    ~Text() override;

    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    /// Null uses the default face of the font style.
    Font* font() const { return font_.get(); }
    void SetFont(Font* font);
    /// Em size in canvas units, 1..512 once on screen.
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size) { fontSize_ = size; }
    FontStyle fontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle style) { fontStyle_ = style; }
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor alignment) { alignment_ = alignment; }
    /// Factor on the font's line height, > 0.
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing) { lineSpacing_ = spacing; }
    HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
    void SetHorizontalOverflow(HorizontalWrapMode mode) { horizontalOverflow_ = mode; }

    void Populate(const DrawContext& context, std::vector<UiQuad>& out) override;
    /// Size of the text on one line per paragraph, in canvas units.
    Vector2 preferredSize() const override;

private:
    Font& UsedFont() const;
    const std::u32string& Decoded() const;

    std::string text_;
    Ref<Font> font_;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    float lineSpacing_ = 1.0f;
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;

    mutable std::string decodedFrom_;
    mutable std::u32string decoded_;

    // The last measure and what it was made from: layouts ask for it on every frame.
    struct Measured {
        bool valid = false;
        std::string text;
        const Font* font = nullptr;
        int pixelSize = 0;
        float lineSpacing = 0.0f;
        Vector2 size;
    };
    mutable Measured measured_;

    // The quads of the last layout and what it was made from: an unchanged text reuses them.
    struct Built {
        bool valid = false;
        std::string text;
        const Font* font = nullptr;
        TextLayout::Settings settings;
        Rect rect;
        Color color;
        std::vector<UiQuad> quads;
    };
    Built built_;
};

}  // namespace engine
