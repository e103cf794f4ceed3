#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/render/UiBatch.h"

namespace engine {

/// A picture for UI images: RGBA pixels and an optional nine-slice border. One sprite pixel is
/// one canvas unit at the image's natural size.
class Sprite : public Object {
    HS_OBJECT(Sprite, Object)

    Sprite();
    ~Sprite() override;

    /// A sprite over `texture` (rows bottom to top).
    static std::unique_ptr<Sprite> Create(std::string name, Image texture, Vector4 border = {});
    /// Reads a PNG (or JPEG, BMP, TGA) file, named after it. Throws std::runtime_error naming
    /// the path when it cannot be read or decoded.
    static std::unique_ptr<Sprite> Load(const std::string& path);
    /// The same from the file's bytes; `path` names the sprite and errors. The asset database
    /// loads ".png" assets this way.
    static std::unique_ptr<Sprite> Decode(const std::string& path, std::string_view bytes);

    const Image& texture() const { return texture_; }
    /// Size in pixels.
    Vector2 size() const { return {float(texture_.width), float(texture_.height)}; }
    /// Nine-slice border in pixels: x left, y bottom, z right, w top (each >= 0). Sliced images
    /// keep the corners at their size and stretch the edges and the middle.
    const Vector4& border() const { return border_; }
    void SetBorder(const Vector4& border);

private:
    Image texture_;
    Vector4 border_;
};

}  // namespace engine
