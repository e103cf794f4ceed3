#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A procedural sound: layers of tones and noise, each shaped by an envelope and an optional
/// filter, summed into one mono clip. Read from JSON sound assets:
///
/// ```json
/// { "sampleRate": 44100, "gain": 0.9, "seed": 7,
///   "layers": [
///     { "type": "noise", "duration": 0.25, "gain": 0.8,
///       "envelope": { "attack": 0.002, "decay": 0.08, "sustain": 0.3, "release": 0.1 },
///       "filter": { "type": "lowpass", "cutoff": 1800, "cutoffEnd": 400 } },
///     { "type": "tone", "wave": "sine", "frequency": 160, "frequencyEnd": 70,
///       "start": 0.0, "duration": 0.2 } ] }
/// ```
struct SoundRecipe {
    enum class LayerType { Tone, Noise };
    enum class Wave { Sine, Square, Triangle, Saw };
    enum class FilterType { None, LowPass, HighPass, BandPass };

    /// Linear attack-decay-sustain-release over the layer's duration; the release ramp takes the
    /// last `release` seconds of the layer.
    struct Envelope {
        float attack = 0.005f;  ///< seconds from silence to full level, >= 0
        float decay = 0.0f;     ///< seconds from full level down to `sustain`, >= 0
        float sustain = 1.0f;   ///< level held after the decay, 0..1
        float release = 0.02f;  ///< seconds of fade-out at the end of the layer, >= 0
    };

    /// Two-pole (biquad) filter; the cutoff glides exponentially to `cutoffEnd` over the layer.
    struct Filter {
        FilterType type = FilterType::None;
        float cutoff = 1000.0f;     ///< Hz, 10..20000 and below half the sample rate
        float cutoffEnd = 1000.0f;  ///< Hz, same limits; equals `cutoff` unless given
        float resonance = 0.707f;   ///< quality factor Q, 0.1..20
    };

    struct Layer {
        LayerType type = LayerType::Tone;
        Wave wave = Wave::Sine;       ///< tone only
        float frequency = 440.0f;     ///< Hz at the start, 1..20000 (tone only)
        float frequencyEnd = 440.0f;  ///< Hz at the end (exponential glide), same limits
        float start = 0.0f;           ///< seconds from the clip start, >= 0
        float duration = 0.1f;        ///< seconds, > 0
        float gain = 1.0f;            ///< linear amplitude, 0..4
        Envelope envelope;
        Filter filter;
    };

    int sampleRate = 44100;  ///< frames per second, 8000..96000
    float gain = 1.0f;       ///< linear amplitude of the sum, 0..4; the result is clipped to -1..1
    unsigned seed = 1;       ///< noise seed: the same recipe always renders the same samples
    float duration = 0.0f;   ///< seconds, 0..30; 0 means the end of the last layer
    std::vector<Layer> layers;  ///< at least one

    /// Parses a JSON sound asset. Throws std::runtime_error naming `source` and the field at
    /// fault for malformed JSON, unknown keys or values, and values outside their limits.
    static SoundRecipe Parse(std::string_view json, const std::string& source);

    /// Length of the rendered clip in seconds.
    float length() const;
};

}  // namespace engine
