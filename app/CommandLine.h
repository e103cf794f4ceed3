#pragma once
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/AppOptions.h"

/// A wrong option or value; the message names both. The app exits with code 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The houseshatter command line: `--name value` or `--name=value`.
class CommandLine {
public:
    /// Exit code for a wrong command line.
    static constexpr int kUsageExitCode = 2;

    /// `args` without the program name. Throws UsageError.
    static AppOptions Parse(const std::vector<std::string_view>& args);
    static std::string Usage();
};
