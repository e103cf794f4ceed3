#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Object;

/// What an asset loader gets: the asked-for file and its bytes.
struct AssetSource {
    /// The asset's path as the database knows it: relative to the asset root, '/'-separated
    /// ("audio/Hit.wav"), or absolute for files outside the root.
    std::string path;
    /// The file on disk.
    std::filesystem::path file;
    /// The file's bytes.
    std::string text;
};

/// Makes an asset object from a file. Throw std::runtime_error with a short reason: the
/// database puts the file in front ("audio/Hit.wav: <reason>") unless the message starts with
/// it already. Load the assets it depends on through AssetDatabase::Current().LoadObject; a
/// failed load drops them again. An object left unnamed is named after the file.
using AssetLoader = std::function<std::unique_ptr<Object>(const AssetSource& source)>;

}  // namespace engine
