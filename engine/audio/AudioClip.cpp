#include "engine/audio/AudioClip.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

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
    const std::filesystem::path file(path);
    const std::string extension = file.extension().string();
    std::string name = file.stem().string();
    if (extension == ".wav")
        return Create(std::move(name), WavFile::Load(path));
    if (extension == ".json") {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            throw std::runtime_error(path + ": cannot open file");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // "wood.sound.json" is the clip "wood".
        if (const auto dot = name.rfind('.'); dot != std::string::npos)
            name.resize(dot);
        return Create(std::move(name), SoundSynthesizer::Render(SoundRecipe::Parse(text, path)));
    }
    throw std::runtime_error(path + ": not a sound asset (expected .wav or .json)");
}

}  // namespace engine
