/*
 * Settles which folder the run keeps its data in and checks that path before returning it. The
 * first source that is set decides: when its folder fails the check, the error is thrown and no
 * later source is tried. Resolve only computes the folder; path() stays empty until Use is called
 * with a result.
 */
#include "engine/storage/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace engine {

namespace fs = std::filesystem;

namespace {
fs::path& Current() {
    static fs::path folder;
    return folder;
}

// An empty variable counts as unset, so the next source gets its turn.
const char* Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

fs::path Home() {
    if (const char* home = Env("HOME"))
        return home;
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr)
        return pw->pw_dir;
    throw std::runtime_error(std::string("no home folder for the data folder: set ") +
                             DataFolder::kEnvironmentVariable + " or pass --data-dir");
}

// The folder, checked; `from` names where it came from for the error.
fs::path Usable(const fs::path& folder, const std::string& from) {
    try {
        DataFolder::CheckUsable(folder);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error("the data folder from " + from + ": " + e.what());
    }
    return folder;
}
}  // namespace

fs::path DataFolder::Resolve(const fs::path& chosen) {
    if (!chosen.empty())
        return Usable(fs::absolute(chosen), "--data-dir");
    if (const char* dir = Env(kEnvironmentVariable))
        return Usable(fs::absolute(dir), std::string("$") + kEnvironmentVariable);
    // Relative values of XDG_DATA_HOME are invalid and ignored.
    if (const char* xdg = Env("XDG_DATA_HOME"); xdg != nullptr && fs::path(xdg).is_absolute())
        return Usable(fs::path(xdg) / "houseshatter", "$XDG_DATA_HOME");
    return Usable(fs::absolute(Home() / ".local" / "share" / "houseshatter"), "$HOME");
}

void DataFolder::CheckUsable(const fs::path& folder) {
    // Climbs until a part exists. With only /a present, /a/b/c passes: c and b are not found and
    // /a is a folder. If /a/b is a file, c also counts as not found, and the climb stops at b and
    // throws.
    for (fs::path part = fs::absolute(folder);; part = part.parent_path()) {
        std::error_code ec;
        const fs::file_status status = fs::status(part, ec);
        if (status.type() == fs::file_type::directory)
            return;
        if (status.type() != fs::file_type::not_found) {
            // Unreadable parts are left to the store, which reports what it cannot open.
            if (ec)
                return;
            const std::string what = "'" + part.string() + "' is not a folder";
            throw std::runtime_error(
                part == fs::absolute(folder) ? what : "'" + folder.string() + "': " + what);
        }
        // The root is its own parent; without this stop the climb would not end.
        if (part == part.parent_path())
            return;
    }
}

const fs::path& DataFolder::path() {
    return Current();
}

void DataFolder::Use(const fs::path& folder) {
    Current() = folder;
}

}  // namespace engine
