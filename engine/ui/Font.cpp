#include "engine/ui/Font.h"

#include <filesystem>

#include "engine/core/Registration.h"
#include "engine/ui/FontFace.h"
#include "engine/ui/GlyphAtlas.h"

namespace engine {

HS_DEFINE(Font, "Font") {}

Font::Font() = default;
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path) {
    auto font = std::make_unique<Font>();
    font->face_ = FontFace::Load(path);
    font->atlas_ = std::make_unique<GlyphAtlas>(*font->face_);
    font->SetName(std::filesystem::path(path).stem().string());
    return font;
}

Font& Font::Default(bool bold) {
    if (bold) {
        static const std::unique_ptr<Font> boldFont = Load(kDefaultBoldPath);
        return *boldFont;
    }
    static const std::unique_ptr<Font> regular = Load(kDefaultPath);
    return *regular;
}

}  // namespace engine
