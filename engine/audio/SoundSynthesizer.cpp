/*
 * Renders a recipe by adding its layers one after another into a single mono buffer. For each
 * sample RenderLayer makes a tone or noise value, filters it if the layer has a filter, and scales
 * it by the layer's gain and EnvelopeAt. Render sizes and zeroes the buffer first, and applies the
 * recipe's gain and the clipping last, when all layers are in. Phase, noise and filter state are
 * local to one RenderLayer call, so layers do not affect one another.
 */
#include "engine/audio/SoundSynthesizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

constexpr double kTwoPi = 6.283185307179586;

/// RBJ cookbook biquad, direct form I.
class Biquad {
public:
    // Replaces the coefficients but keeps the sample history, so the cutoff can move in mid-sound
    // without restarting the filter.
    void Set(SoundRecipe::FilterType type, double cutoff, double q, double sampleRate) {
        double w0 = kTwoPi * cutoff / sampleRate;
        double cw = std::cos(w0);
        double alpha = std::sin(w0) / (2.0 * q);
        double b0 = 0, b1 = 0, b2 = 0;
        switch (type) {
            case SoundRecipe::FilterType::LowPass:
                b0 = (1 - cw) / 2;
                b1 = 1 - cw;
                b2 = b0;
                break;
            case SoundRecipe::FilterType::HighPass:
                b0 = (1 + cw) / 2;
                b1 = -(1 + cw);
                b2 = b0;
                break;
            case SoundRecipe::FilterType::BandPass:
                b0 = alpha;
                b1 = 0;
                b2 = -alpha;
                break;
            case SoundRecipe::FilterType::None:
                b0 = 1 + alpha;  // passes the input through once normalised by a0
                break;
        }
        double a0 = 1 + alpha;
        b0_ = b0 / a0;
        b1_ = b1 / a0;
        b2_ = b2 / a0;
        a1_ = -2 * cw / a0;
        a2_ = (1 - alpha) / a0;
    }

    double Process(double x) {
        double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

/// xorshift32: tiny, fast and the same on every platform.
class NoiseSource {
public:
    // A state of 0 would stay 0 through the shifts and xors, so it is replaced.
    explicit NoiseSource(uint32_t seed) : state_(seed != 0 ? seed : 0x9E3779B9u) {}
    double Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return double(state_) / 2147483647.5 - 1.0;
    }

private:
    uint32_t state_;
};

// Takes the phase in cycles, from 0 up to but not including 1, and returns -1..1. Triangle at 0,
// 0.25 and 0.5 gives -1, 0 and 1.
double Waveform(SoundRecipe::Wave wave, double phase) {
    switch (wave) {
        case SoundRecipe::Wave::Sine:
            return std::sin(kTwoPi * phase);
        case SoundRecipe::Wave::Square:
            return phase < 0.5 ? 1.0 : -1.0;
        case SoundRecipe::Wave::Triangle:
            return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
        case SoundRecipe::Wave::Saw:
            return 2.0 * phase - 1.0;
    }
    return 0.0;
}

/// Exponential glide from `from` to `to` as `u` goes 0..1.
double Glide(double from, double to, double u) {
    // Both ends must be above 0. From 160 to 70 the midpoint is about 105.8, the geometric mean,
    // not 115.
    return from * std::pow(to / from, u);
}

void RenderLayer(const SoundRecipe::Layer& layer, size_t index, const SoundRecipe& recipe,
                 std::vector<float>& out) {
    const double rate = recipe.sampleRate;
    const size_t first = size_t(std::llround(layer.start * rate));
    const size_t count = size_t(std::llround(layer.duration * rate));
    const size_t last = std::min(out.size(), first + count);
    // Mixing in the index gives the noise layers of one recipe different sequences; the unsigned
    // products simply wrap.
    NoiseSource noise(recipe.seed * 2654435761u + uint32_t(index) * 40503u + 1u);
    Biquad filter;
    const bool filtered = layer.filter.type != SoundRecipe::FilterType::None;
    constexpr size_t kFilterUpdate = 16;  // glide resolution, in samples
    double phase = 0.0;
    for (size_t i = first; i < last; ++i) {
        double t = double(i - first) / rate;
        double u = t / layer.duration;
        double x;
        if (layer.type == SoundRecipe::LayerType::Tone) {
            x = Waveform(layer.wave, phase);
            // Adding up the phase step by step keeps the wave continuous while the frequency
            // glides.
            phase += Glide(layer.frequency, layer.frequencyEnd, u) / rate;
            phase -= std::floor(phase);
        } else {
            x = noise.Next();
        }
        if (filtered) {
            // True for the layer's first sample, so the coefficients are set before Process first
            // runs.
            if ((i - first) % kFilterUpdate == 0) {
                filter.Set(layer.filter.type, Glide(layer.filter.cutoff, layer.filter.cutoffEnd, u),
                           layer.filter.resonance, rate);
            }
            x = filter.Process(x);
        }
        out[i] += float(x * layer.gain *
                        SoundSynthesizer::EnvelopeAt(layer.envelope, float(t), layer.duration));
    }
}

}  // namespace

// An attack, decay or release of 0 never enters its branch, so nothing divides by 0. With attack
// 0.002, decay 0.08 and sustain 0.3, t = 0.042 is halfway down the decay and gives 0.65.
float SoundSynthesizer::EnvelopeAt(const SoundRecipe::Envelope& e, float t, float duration) {
    if (t < 0.0f || t >= duration)
        return 0.0f;
    float level;
    if (t < e.attack) {
        level = t / e.attack;
    } else if (t < e.attack + e.decay) {
        level = 1.0f - (1.0f - e.sustain) * (t - e.attack) / e.decay;
    } else {
        level = e.sustain;
    }
    // The fade multiplies whatever level was reached, even in mid-attack. With 0.05 s left of a
    // 0.1 s release, a level of 0.3 becomes 0.15.
    float remaining = duration - t;
    if (remaining < e.release)
        level *= remaining / e.release;
    return level;
}

SampleBuffer SoundSynthesizer::Render(const SoundRecipe& recipe) {
    SampleBuffer buffer;
    buffer.channels = 1;
    buffer.frequency = recipe.sampleRate;
    buffer.samples.assign(size_t(std::llround(double(recipe.length()) * recipe.sampleRate)), 0.0f);
    for (size_t i = 0; i < recipe.layers.size(); ++i) {
        RenderLayer(recipe.layers[i], i, recipe, buffer.samples);
    }
    // Clips only the finished sum: 1.5 at a gain of 0.9 is 1.35 and becomes 1.
    for (float& s : buffer.samples)
        s = std::clamp(s * recipe.gain, -1.0f, 1.0f);
    return buffer;
}

}  // namespace engine
