/*
 * Turns sound files into clips whose samples are shared, read-only buffers. Load reads a whole
 * file and hands its bytes to Decode, which picks the WAV decoder or the recipe renderer by
 * extension. Recipes go through one process-wide cache, so clips made from the same recipe text
 * can share a buffer. Loaders registered during static initialisation send the asset database's
 * sources to the same Decode.
 */
#include "engine/audio/AudioClip.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/audio/SoundSynthesizer.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Registration.h"

namespace engine {

HS_DEFINE(AudioClip, "AudioClip") {}

namespace {

// Rendering a recipe is most of a level's load time, and every level loads the same sounds
// again: rendered recipes are kept, by their text, for the rest of the run (up to a budget).
class RenderedRecipes {
public:
    static constexpr size_t kBudgetBytes = size_t(64) << 20;

    // The lock is held through parsing and rendering, so a second thread asking for the same text
    // waits and then finds the finished buffer. The key is the text alone; the path is only passed
    // on when the text has to be parsed.
    std::shared_ptr<const SampleBuffer> Get(std::string_view text, const std::string& path) {
        const std::lock_guard lock(mutex_);
        if (auto it = rendered_.find(std::string(text)); it != rendered_.end())
            return it->second;
        auto samples = std::make_shared<const SampleBuffer>(
            SoundSynthesizer::Render(SoundRecipe::Parse(text, path)));
        const size_t bytes = samples->samples.size() * sizeof(float);
        // A buffer that would pass the budget is still returned, just not kept: with 60 MiB used,
        // a 5 MiB result is skipped while a later 3 MiB one still fits.
        if (used_ + bytes <= kBudgetBytes) {
            used_ += bytes;
            rendered_.emplace(std::string(text), samples);
        }
        return samples;
    }

private:
    std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<const SampleBuffer>> rendered_;
    size_t used_ = 0;
};

RenderedRecipes& Rendered() {
    static RenderedRecipes rendered;
    return rendered;
}

}  // namespace

// Starts on an empty buffer rather than null, because the accessors dereference data_ unchecked.
AudioClip::AudioClip() : data_(std::make_shared<SampleBuffer>()) {}
AudioClip::~AudioClip() = default;

std::unique_ptr<AudioClip> AudioClip::Create(std::string name, SampleBuffer samples) {
    auto clip = std::make_unique<AudioClip>();
    clip->SetName(std::move(name));
    clip->data_ = std::make_shared<const SampleBuffer>(std::move(samples));
    return clip;
}

std::unique_ptr<AudioClip> AudioClip::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(path + ": cannot open file");
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Decode(path, bytes);
}

std::unique_ptr<AudioClip> AudioClip::Decode(const std::string& path, std::string_view bytes) {
    const std::filesystem::path file(path);
    const std::string extension = file.extension().string();
    std::string name = file.stem().string();
    // The match is case-sensitive and sees only the last extension, so "wood.sound.json" arrives
    // here as ".json".
    if (extension == ".wav") {
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        return Create(std::move(name), WavFile::Decode({data, bytes.size()}, path));
    }
    if (extension == ".json") {
        // "wood.sound.json" is the clip "wood".
        if (const auto dot = name.rfind('.'); dot != std::string::npos)
            name.resize(dot);
        auto clip = std::make_unique<AudioClip>();
        clip->SetName(std::move(name));
        clip->data_ = Rendered().Get(bytes, path);
        return clip;
    }
    throw std::runtime_error(path + ": not a sound asset (expected .wav or .json)");
}

namespace {
const bool kLoaders = [] {
    auto load = [](const AssetSource& source) -> std::unique_ptr<Object> {
        return AudioClip::Decode(source.path, source.text);
    };
    AssetDatabase::RegisterLoader(".wav", load);
    AssetDatabase::RegisterLoader(".sound.json", load);
    return true;
}();
}  // namespace

}  // namespace engine
