#include "engine/audio/AudioClip.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/audio/SoundSynthesizer.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Registration.h"

namespace engine {

HS_DEFINE(AudioClip, "AudioClip") {}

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
    if (extension == ".wav") {
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        return Create(std::move(name), WavFile::Decode({data, bytes.size()}, path));
    }
    if (extension == ".json") {
        // "wood.sound.json" is the clip "wood".
        if (const auto dot = name.rfind('.'); dot != std::string::npos)
            name.resize(dot);
        return Create(std::move(name), SoundSynthesizer::Render(SoundRecipe::Parse(bytes, path)));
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
