#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/sdk/AdSettings.h"
#include "tests/engine/storage/TempFolder.h"

namespace engine::sdktest {

using testkit::TempFolder;

inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::vector<std::string> ReadLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file) << text;
}

/// Fixed identifiers with quick house ads: loads answer after 0.5 s, interstitials count down
/// 2 s, rewarded ads 4 s.
inline AdSettings TestAdSettings() {
    AdSettings s;
    s.sdkKey = std::string(40, 'k') + std::string(46, 'Q');
    s.interstitialAdUnitId = "00112233aabbccdd";
    s.rewardedAdUnitId = "ffeeddcc99887766";
    s.house.loadLatencySeconds = 0.5f;
    s.house.interstitialSeconds = 2.0f;
    s.house.rewardedSeconds = 4.0f;
    s.house.seed = 7;
    return s;
}

/// Sets headless mode for one test and restores it afterwards.
class HeadlessMode {
public:
    explicit HeadlessMode(bool headless) : previous_(Application::isHeadless()) {
        Application::SetHeadless(headless);
    }
    ~HeadlessMode() { Application::SetHeadless(previous_); }

private:
    bool previous_;
};

/// Sets an environment variable for one test and removes it afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() { unsetenv(name_); }

private:
    const char* name_;
};

}  // namespace engine::sdktest
