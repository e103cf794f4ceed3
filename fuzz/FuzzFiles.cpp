/*
 * Gives each fuzz input its own small set of files inside a temporary folder that mirrors the
 * content folder through symbolic links. The constructor builds the folder once, Write refills its
 * fuzz subfolder for each input, and the destructor deletes the tree. The count written_ carries
 * over between calls, so a Write knows which files to clear.
 */
#include "FuzzFiles.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

FuzzFiles::FuzzFiles(const fs::path& assets) : assets_(fs::absolute(assets)) {
    std::string pattern = (fs::temp_directory_path() / "hs-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a scratch folder from " + pattern);
    root_ = pattern;
    std::error_code ec;
    // A missing content folder sets ec and yields an empty range, so the loop is skipped instead
    // of throwing.
    for (const auto& entry : fs::directory_iterator(assets_, ec))
        fs::create_directory_symlink(entry.path(), root_ / entry.path().filename());
    fs::create_directories(folder());
}

FuzzFiles::~FuzzFiles() {
    // Links are removed, never followed into the real content.
    std::error_code ec;
    fs::remove_all(root_, ec);
}

void FuzzFiles::LinkIntoFolder(std::string_view ending) {
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(assets_, ec)) {
        const std::string name = entry.path().filename().string();
        // The exists test also matters because create_symlink throws when the name is taken.
        if (entry.is_regular_file() && name.ends_with(ending) && !fs::exists(folder() / name))
            fs::create_symlink(entry.path(), folder() / name);
    }
}

std::vector<std::string> FuzzFiles::Write(std::string_view input, std::vector<std::string>* texts) {
    std::error_code ec;
    // A count of 3 removes 2.json, 1.json and 0.json and leaves zero for the loop below.
    for (; written_ > 0; --written_)
        fs::remove(folder() / (std::to_string(written_ - 1) + ".json"), ec);
    std::vector<std::string> paths;
    if (texts != nullptr)
        texts->clear();
    while (true) {
        // With three parts already out the search is skipped, so the fourth keeps further
        // separators as plain content.
        const size_t cut =
            paths.size() + 1 < kMaxFiles ? input.find(kSeparator) : std::string_view::npos;
        const std::string_view part = input.substr(0, cut);
        const std::string name = "fuzz/" + std::to_string(paths.size()) + ".json";
        std::ofstream(root_ / name, std::ios::binary).write(part.data(), part.size());
        paths.push_back(name);
        ++written_;
        if (texts != nullptr)
            texts->emplace_back(part);
        if (cut == std::string_view::npos)
            break;
        input.remove_prefix(cut + kSeparator.size());
    }
    return paths;
}
