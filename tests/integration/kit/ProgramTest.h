#pragma once
// A fixture that runs the houseshatter executable as a user would, in a scratch folder of its
// own, and keeps what it printed.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace kit {

struct ProgramResult {
    int exitCode;
    std::string out, err;
};

inline std::string Slurp(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

class ProgramTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "hs-run-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    /// Runs `env <env> houseshatter <args>` (a shell command line each).
    ProgramResult RunProgram(const std::string& args, const std::string& env = "") {
        const std::string cmd = "env " + env + " '" HS_APP "' " + args + " >'" +
                                (root / "out").string() + "' 2>'" + (root / "err").string() + "'";
        const int status = std::system(cmd.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(root / "out"),
                Slurp(root / "err")};
    }

    std::filesystem::path root;
};

}  // namespace kit
