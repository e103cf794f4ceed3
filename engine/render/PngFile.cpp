/*
 * Moves images between PNG files and memory through stb, turning the row order over in both
 * directions. Failures come back as false plus a message, and a failed read leaves the output
 * image untouched.
 */
#include "engine/render/PngFile.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstring>
#include <vector>

namespace engine {

bool PngFile::Write(const std::string& path, const Image& image, std::string& error) {
    // Widened before multiplying so the product is not computed in int; 2x3 expects 24 bytes.
    const size_t expected = static_cast<size_t>(image.width) * image.height * 4;
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != expected) {
        error = "image of " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                " has " + std::to_string(image.rgba.size()) + " bytes, expected " +
                std::to_string(expected);
        return false;
    }
    // PNG rows run top to bottom.
    const size_t stride = static_cast<size_t>(image.width) * 4;
    std::vector<unsigned char> rows(image.rgba.size());
    for (int row = 0; row < image.height; ++row) {
        // With 3 rows, row 0 lands in row 2, row 1 stays and row 2 lands in row 0.
        std::memcpy(rows.data() + static_cast<size_t>(image.height - 1 - row) * stride,
                    image.rgba.data() + static_cast<size_t>(row) * stride, stride);
    }
    if (stbi_write_png(path.c_str(), image.width, image.height, 4, rows.data(),
                       static_cast<int>(stride)) == 0) {
        error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

bool PngFile::Read(const std::string& path, Image& out, std::string& error) {
    int width = 0, height = 0, channels = 0;
    // The last argument forces four channels whatever the file holds. The buffer belongs to stb
    // until stbi_image_free below.
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (pixels == nullptr) {
        error = "cannot read '" + path + "': " + stbi_failure_reason();
        return false;
    }
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<size_t>(width) * height * 4);
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int row = 0; row < height; ++row) {
        std::memcpy(out.rgba.data() + static_cast<size_t>(height - 1 - row) * stride,
                    pixels + static_cast<size_t>(row) * stride, stride);
    }
    // Bumped only after the new pixels are in place.
    ++out.version;
    stbi_image_free(pixels);
    return true;
}

}  // namespace engine
