/*
 * Builds sprites from raw pixels or from encoded image bytes. Load reads a file and passes its
 * bytes to Decode, which unpacks them with stb_image, flips the rows and ends in Create, so the
 * size check there covers both routes. Decode is also registered as the asset database's loader
 * for ".png".
 */
#include "engine/ui/Sprite.h"

#include <stb_image.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Registration.h"

namespace engine {

HS_DEFINE(Sprite, "Sprite") {}

Sprite::Sprite() = default;
Sprite::~Sprite() = default;

std::unique_ptr<Sprite> Sprite::Create(std::string name, Image texture, Vector4 border) {
    // Negative sizes are refused before the conversion to size_t, which would turn them into huge
    // numbers. A 2x3 image needs exactly 24 bytes; 0x0 with no pixels passes.
    if (texture.width < 0 || texture.height < 0 ||
        texture.rgba.size() != size_t(texture.width) * texture.height * 4) {
        throw std::invalid_argument("Sprite '" + name + "': pixel data does not match " +
                                    std::to_string(texture.width) + "x" +
                                    std::to_string(texture.height));
    }
    auto sprite = std::make_unique<Sprite>();
    sprite->SetName(std::move(name));
    sprite->texture_ = std::move(texture);
    sprite->SetBorder(border);
    return sprite;
}

std::unique_ptr<Sprite> Sprite::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(path + ": cannot read image (cannot open file)");
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Decode(path, bytes);
}

std::unique_ptr<Sprite> Sprite::Decode(const std::string& path, std::string_view bytes) {
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file stores, so the copy below can count on four
    // bytes per pixel.
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                            int(bytes.size()), &w, &h, &channels, 4);
    if (pixels == nullptr) {
        throw std::runtime_error(path + ": cannot read image (" + stbi_failure_reason() + ")");
    }
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(size_t(w) * h * 4);
    const size_t row = size_t(w) * 4;
    for (int y = 0; y < h; ++y) {  // files go top to bottom, images bottom to top
        // With h = 3, file row 0 lands in image row 2.
        std::memcpy(image.rgba.data() + size_t(h - 1 - y) * row, pixels + size_t(y) * row, row);
    }
    // stb_image allocated this buffer; the pixels have been copied, so it is released here.
    stbi_image_free(pixels);
    // "ui/button.png" yields a sprite named "button".
    return Create(std::filesystem::path(path).stem().string(), std::move(image));
}

namespace {
// Exists for the side effect of its initialiser, which registers the loader during static
// initialisation.
const bool kLoader = [] {
    AssetDatabase::RegisterLoader(".png", [](const AssetSource& source) -> std::unique_ptr<Object> {
        return Sprite::Decode(source.path, source.text);
    });
    return true;
}();
}  // namespace

void Sprite::SetBorder(const Vector4& border) {
    border_ = Vector4(std::max(0.0f, border.x), std::max(0.0f, border.y), std::max(0.0f, border.z),
                      std::max(0.0f, border.w));
}

}  // namespace engine
