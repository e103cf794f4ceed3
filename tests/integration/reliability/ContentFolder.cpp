/*
 * Makes a uniquely named folder under the test temp directory, fills it on request and deletes it
 * on destruction.
 */
#include "ContentFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

ContentFolder::ContentFolder() {
    std::string pattern = testing::TempDir() + "hs-reliability-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern then holds the real name.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a folder from " + pattern);
    path_ = pattern;
}

ContentFolder::~ContentFolder() {
    std::error_code ec;
    // Owner rights come back first, as removal needs them; the error_code overloads report
    // failures without throwing.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

fs::path ContentFolder::Write(const std::string& relative, const std::string& bytes) const {
    const fs::path file = path_ / relative;
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
    return file;
}
