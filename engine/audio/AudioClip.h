#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/SampleBuffer.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine {

/// A sound asset: decoded samples, shared with the voices that play them (a voice keeps
/// playing if its clip is destroyed).
class AudioClip : public Object {
    HS_OBJECT(AudioClip, Object)

    AudioClip();
    ~AudioClip() override;

    /// A clip over `samples`, named `name`.
    static std::unique_ptr<AudioClip> Create(std::string name, SampleBuffer samples);
    /// Reads a sound asset: a WAV file (".wav") or a sound recipe (".json", see SoundRecipe),
    /// named after the file. Throws std::runtime_error naming the path and what is wrong.
    /// The asset database loads ".wav" and ".sound.json" assets this way.
    static std::unique_ptr<AudioClip> Load(const std::string& path);
    /// The same from the file's bytes; `path` picks the kind and names the clip and errors.
    static std::unique_ptr<AudioClip> Decode(const std::string& path, std::string_view bytes);

    /// Seconds.
    float length() const { return float(data_->length()); }
    /// Sample frames per second.
    int frequency() const { return data_->frequency; }
    int channels() const { return data_->channels; }
    /// Length in sample frames.
    size_t samples() const { return data_->frames(); }
    const std::shared_ptr<const SampleBuffer>& data() const { return data_; }

private:
    std::shared_ptr<const SampleBuffer> data_;
};

}  // namespace engine
