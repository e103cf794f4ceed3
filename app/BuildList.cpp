/*
 * Reads the ordered scene list from JSON and hands it to the engine. Load raises
 * std::runtime_error for a list it cannot use; Install turns that into a log line and an empty
 * result, and touches the asset root and the scene manager only once the whole list has been read.
 */
#include "app/BuildList.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

std::vector<std::string> BuildList::Load(const std::filesystem::path& file) {
    const std::string where = "build list " + file.string();
    std::ifstream in(file);
    if (!in)
        throw std::runtime_error("cannot read " + where + ": " + std::strerror(errno));
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(where + ": not valid JSON: " + e.what());
    }
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
        throw std::runtime_error(where + ": expected an object with a \"scenes\" array");
    const auto& scenes = doc["scenes"];
    if (scenes.empty())
        throw std::runtime_error(where + ": \"scenes\" is empty");
    std::vector<std::string> paths;
    // Made absolute so that the scene paths hold whatever the working directory is later. With the
    // list in /g/assets, scenes/boot.json becomes /g/assets/scenes/boot.json. Only the text is
    // worked on, so a scene file that does not exist passes here.
    const std::filesystem::path folder = std::filesystem::absolute(file).parent_path();
    for (size_t i = 0; i < scenes.size(); ++i) {
        if (!scenes[i].is_string() || scenes[i].get<std::string>().empty())
            throw std::runtime_error(where + ": scene " + std::to_string(i) +
                                     " is not a non-empty path string");
        paths.push_back((folder / scenes[i].get<std::string>()).lexically_normal().string());
    }
    return paths;
}

std::optional<int> BuildList::Install(const std::filesystem::path& assets) {
    std::vector<std::string> scenes;
    try {
        scenes = Load(assets / "build_list.json");
    } catch (const std::runtime_error& e) {
        engine::Log::Error(e.what());
        return std::nullopt;
    }
    // Counted before the move below, which leaves the vector's contents unspecified.
    const int count = static_cast<int>(scenes.size());
    engine::AssetDatabase::SetDefaultRoot(assets);
    engine::SceneManager::SetBuildList(std::move(scenes));
    return count;
}
