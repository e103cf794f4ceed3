/*
 * Makes a uniquely named folder with mkdtemp on construction and deletes it with its contents on
 * destruction, ignoring errors.
 */
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <stdexcept>

TempFolder::TempFolder() {
    std::string pattern = testing::TempDir() + "hs-store-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}
