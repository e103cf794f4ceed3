#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

/// The files of one fuzz input, written into a scratch asset folder that also sees the real
/// content, so that inputs may name real prefabs, clips and data assets.
///
/// An input is one file, or several separated by a line holding only `#file`. They become
/// `fuzz/0.json`, `fuzz/1.json`, ... under `root()`, so the first file can name the others
/// ({"prefab": "fuzz/1.json"}, a clip "1.json" next to a controller). Each Write replaces the
/// files of the input before: a name the input does not fill is missing.
class FuzzFiles {
public:
    /// How many files one input may hold; the rest of a longer input stays in the last one.
    static constexpr std::size_t kMaxFiles = 4;
    /// The line between two files of one input.
    static constexpr std::string_view kSeparator = "\n#file\n";

    /// Makes a scratch folder under the temp folder linking every entry of `assets` (which may
    /// not exist yet: then only the input's files are there).
    explicit FuzzFiles(const std::filesystem::path& assets);
    ~FuzzFiles();
    FuzzFiles(const FuzzFiles&) = delete;
    FuzzFiles& operator=(const FuzzFiles&) = delete;

    const std::filesystem::path& root() const { return root_; }
    /// The folder the input's files are written to (`root()/fuzz`).
    std::filesystem::path folder() const { return root_ / "fuzz"; }

    /// Links every content file whose name ends with `ending` into `folder()` under its own
    /// name (the first of a name wins), so that inputs copied from the content find the files
    /// they name next to themselves (a controller's "Idle.clip.json").
    void LinkIntoFolder(std::string_view ending);

    /// Writes the files of `input` and returns their paths relative to `root()`, first file
    /// first. Parts are split off the input's bytes; `texts` gets the same bytes per file.
    std::vector<std::string> Write(std::string_view input,
                                   std::vector<std::string>* texts = nullptr);

private:
    std::filesystem::path assets_;
    std::filesystem::path root_;
    std::size_t written_ = 0;
};
