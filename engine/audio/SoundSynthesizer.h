#pragma once
#include "engine/audio/SampleBuffer.h"
#include "engine/audio/SoundRecipe.h"

namespace engine {

/// Renders sound recipes into mono sample buffers. Deterministic: a recipe renders the same
/// samples every time (noise comes from the recipe's seed).
class SoundSynthesizer {
public:
    static SampleBuffer Render(const SoundRecipe& recipe);

    /// Envelope level (0..1) at `t` seconds into a layer lasting `duration` seconds.
    static float EnvelopeAt(const SoundRecipe::Envelope& envelope, float t, float duration);
};

}  // namespace engine
