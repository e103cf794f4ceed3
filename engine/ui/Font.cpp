/*
 * Builds fonts from a path or from bytes already read; both routes parse a face first and then
 * share Make, which names the font and gives it an atlas.
 */
#include "engine/ui/Font.h"

#include <filesystem>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Registration.h"
#include "engine/ui/FontFace.h"
#include "engine/ui/GlyphAtlas.h"

namespace engine {

HS_DEFINE(Font, "Font") {}

Font::Font() = default;
Font::~Font() = default;

std::unique_ptr<Font> Font::Make(const std::string& path, std::shared_ptr<FontFace> face) {
    auto font = std::make_unique<Font>();
    font->SetName(std::filesystem::path(path).stem().string());
    font->face_ = std::move(face);
    // The atlas holds only a reference to the face, so the face is stored first and must live as
    // long as the atlas.
    font->atlas_ = std::make_unique<GlyphAtlas>(*font->face_);
    return font;
}

std::unique_ptr<Font> Font::Load(const std::string& path) {
    return Make(path, FontFace::Load(path));
}

std::unique_ptr<Font> Font::Decode(const std::string& path, std::string_view bytes) {
    return Make(path, FontFace::FromBytes({bytes.begin(), bytes.end()}, path));
}

namespace {
const bool kLoader = [] {
    AssetDatabase::RegisterLoader(".ttf", [](const AssetSource& source) -> std::unique_ptr<Object> {
        return Font::Decode(source.path, source.text);
    });
    return true;
}();
}  // namespace

Font& Font::Default(bool bold) {
    // Each weight has its own static, so asking for one does not read the other's file. A load
    // that throws leaves its static unset, and the next call tries again.
    if (bold) {
        static const std::unique_ptr<Font> boldFont = Load(kDefaultBoldPath);
        return *boldFont;
    }
    static const std::unique_ptr<Font> regular = Load(kDefaultPath);
    return *regular;
}

}  // namespace engine
