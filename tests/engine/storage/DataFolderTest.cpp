#include "engine/storage/DataFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <optional>
#include <string>

namespace fs = std::filesystem;
using engine::DataFolder;

namespace {

/// Sets the variables the folder depends on for one case and restores them afterwards.
class Environment {
public:
    Environment() {
        for (const char* name : {"HOUSESHATTER_DATA_DIR", "XDG_DATA_HOME", "HOME"}) {
            const char* value = getenv(name);
            saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
        }
    }
    ~Environment() {
        for (const auto& [name, value] : saved_)
            Set(name.c_str(), value ? value->c_str() : nullptr);
    }
    static void Set(const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(DataFolderTest, ResolvesByPrecedence) {
    struct Case {
        const char* chosen;
        const char* env;
        const char* xdg;
        const char* home;
        fs::path expected;
    };
    const fs::path cwd = fs::current_path();
    const Case cases[] = {
        {"/opt/cli", "/env", "/xdg", "/home/p", "/opt/cli"},
        {"rel/dir", nullptr, nullptr, "/home/p", cwd / "rel/dir"},
        {"", "/env", "/xdg", "/home/p", "/env"},
        {"", "", "/xdg", "/home/p", "/xdg/houseshatter"},  // empty means unset
        {"", nullptr, "relative/xdg", "/home/p", "/home/p/.local/share/houseshatter"},
        {"", nullptr, nullptr, "/home/p", "/home/p/.local/share/houseshatter"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.string());
        Environment env;
        Environment::Set("HOUSESHATTER_DATA_DIR", c.env);
        Environment::Set("XDG_DATA_HOME", c.xdg);
        Environment::Set("HOME", c.home);
        EXPECT_EQ(DataFolder::Resolve(c.chosen), c.expected);
    }
}

}  // namespace
