#pragma once
#include <string>

#include "engine/render/UiBatch.h"

namespace engine {

/// PNG files to and from RGBA8 images (rows bottom to top, as the renderer keeps them).
class PngFile {
public:
    /// Returns false and sets `error` when the image is malformed or the file cannot be written.
    static bool Write(const std::string& path, const Image& image, std::string& error);
    /// Any PNG, converted to RGBA8. Returns false and sets `error` when it cannot be read.
    static bool Read(const std::string& path, Image& out, std::string& error);
};

}  // namespace engine
