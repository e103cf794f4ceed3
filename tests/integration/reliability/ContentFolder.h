#pragma once
#include <filesystem>
#include <string>

/// A fresh folder for content files a test writes (scenes, prefabs, stores), removed with it.
class ContentFolder {
public:
    ContentFolder();
    ~ContentFolder();
    ContentFolder(const ContentFolder&) = delete;
    ContentFolder& operator=(const ContentFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    /// Writes `bytes` to `relative` (folders made as needed) and returns the full path.
    std::filesystem::path Write(const std::string& relative, const std::string& bytes) const;

private:
    std::filesystem::path path_;
};
