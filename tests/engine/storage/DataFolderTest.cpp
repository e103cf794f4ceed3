/*
 * Checks how the data folder is chosen and when it is refused. Resolve prefers the path it is
 * given and then goes through three environment variables, and a table pairs each combination with
 * its result. CheckUsable throws when a file stands where a folder is needed, and Resolve refuses
 * such paths too. The variables belong to the whole process, so a guard object saves and restores
 * them around the tests that change them.
 */
#include "engine/storage/DataFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "tests/engine/storage/TempFolder.h"

namespace fs = std::filesystem;
using engine::DataFolder;
using testkit::TempFolder;

namespace {

/// Sets the variables the folder depends on for one case and restores them afterwards.
class Environment {
public:
    Environment() {
        for (const char* name : {"HOUSESHATTER_DATA_DIR", "XDG_DATA_HOME", "HOME"}) {
            const char* value = getenv(name);
            // An unset variable is kept apart from an empty one, so each can be put back as it
            // was. The text is copied, since later changes to the environment may invalidate the
            // pointer from getenv.
            saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
        }
    }
    ~Environment() {
        for (const auto& [name, value] : saved_)
            Set(name.c_str(), value ? value->c_str() : nullptr);
    }
    // Null removes the variable, while "" leaves it set but empty; the table needs both.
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
    // Each source in turn loses its value so that the next one decides. A relative chosen path is
    // joined to the current folder, but a relative XDG_DATA_HOME is passed over in favour of HOME.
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
        // Made anew for each row, so the variables are restored before the next row sets its own.
        Environment env;
        Environment::Set("HOUSESHATTER_DATA_DIR", c.env);
        Environment::Set("XDG_DATA_HOME", c.xdg);
        Environment::Set("HOME", c.home);
        EXPECT_EQ(DataFolder::Resolve(c.chosen), c.expected);
    }
}

// A folder that is a file would leave the progress unsaved: it is refused wherever it comes
// from, naming the source and the part of the path that is in the way.
TEST(DataFolderTest, RefusesAFolderThatIsAFile) {
    TempFolder temp;
    std::ofstream(temp / "progress.txt") << "LevelSave=3\n";
    const std::string file = (temp / "progress.txt").string();
    struct Case {
        fs::path folder;
        const char* fragment;  // none: usable
    };
    // The second folder does not exist yet, which is no reason to refuse it. In the fourth the
    // file is a parent of the wanted folder, so the message has to name both paths.
    const Case cases[] = {
        {temp.path(), nullptr},
        {temp / "new/deeper", nullptr},
        {temp / "progress.txt", "is not a folder"},
        {temp / "progress.txt/sub", "/sub': '"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.string());
        if (c.fragment == nullptr) {
            EXPECT_NO_THROW(DataFolder::CheckUsable(c.folder));
            EXPECT_EQ(DataFolder::Resolve(c.folder), c.folder);
            continue;
        }
        try {
            DataFolder::CheckUsable(c.folder);
            // Reached only when nothing was thrown. The try block is used because the message is
            // examined, not just the type.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), testing::HasSubstr(c.fragment));
            EXPECT_THAT(e.what(), testing::HasSubstr("'" + file + "' is not a folder"));
        }
        EXPECT_THROW(DataFolder::Resolve(c.folder), std::runtime_error);
    }
    Environment env;
    Environment::Set("HOUSESHATTER_DATA_DIR", file.c_str());
    try {
        // Without an argument the variable decides, and the message opens with its name, so the
        // user can tell which setting to change.
        DataFolder::Resolve();
        ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(e.what(), testing::StartsWith("the data folder from $HOUSESHATTER_DATA_DIR: '" +
                                                  file + "' is not a folder"));
    }
}

}  // namespace
