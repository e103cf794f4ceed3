#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "engine/audio/SampleBuffer.h"

namespace engine {

/// Reader of RIFF/WAVE files: integer PCM (8, 16, 24, 32 bits) and 32-bit float, mono or stereo,
/// also in the extensible layout.
class WavFile {
public:
    /// Decodes WAV bytes. Throws std::runtime_error naming `source` for anything that is not a
    /// complete WAV file of a supported format.
    static SampleBuffer Decode(std::span<const uint8_t> bytes, const std::string& source);

    /// Reads and decodes a file; errors name the path.
    static SampleBuffer Load(const std::string& path);
};

}  // namespace engine
