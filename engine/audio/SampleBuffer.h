#pragma once
#include <cstddef>
#include <vector>

namespace engine {

/// Decoded PCM audio: interleaved float samples in -1..1.
struct SampleBuffer {
    int channels = 1;            ///< 1 (mono) or 2 (stereo)
    int frequency = 44100;       ///< frames per second, 8000..192000
    std::vector<float> samples;  ///< frames() * channels values, interleaved

    size_t frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
    /// Length in seconds.
    double length() const { return frequency > 0 ? double(frames()) / frequency : 0.0; }
};

}  // namespace engine
