#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine {

class FontFace;
class GlyphAtlas;

/// A TrueType font asset with its glyph atlas. Texts without a font use the default faces.
class Font : public Object {
    HS_OBJECT(Font, Object)

    /// The default regular and bold faces (DejaVu Sans from Debian's fonts-dejavu-core).
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kDefaultBoldPath =
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    Font();
    ~Font() override;

    /// Reads a .ttf file, named after it. Throws std::runtime_error naming the path.
    static std::unique_ptr<Font> Load(const std::string& path);
    /// The same from the file's bytes; `path` names the font and errors. The asset database
    /// loads ".ttf" assets this way.
    static std::unique_ptr<Font> Decode(const std::string& path, std::string_view bytes);
    /// The default face, loaded on first use and kept for the whole run. Throws
    /// std::runtime_error when the font file is not installed.
    static Font& Default(bool bold = false);

    const FontFace& face() const { return *face_; }
    GlyphAtlas& atlas() const { return *atlas_; }

private:
    static std::unique_ptr<Font> Make(const std::string& path, std::shared_ptr<FontFace> face);

    std::shared_ptr<FontFace> face_;
    std::unique_ptr<GlyphAtlas> atlas_;
};

}  // namespace engine
