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
}  // namespace

fs::path DataFolder::Resolve(const fs::path& chosen) {
    if (!chosen.empty())
        return fs::absolute(chosen);
    if (const char* dir = Env(kEnvironmentVariable))
        return fs::absolute(dir);
    // Relative values of XDG_DATA_HOME are invalid and ignored.
    if (const char* xdg = Env("XDG_DATA_HOME"); xdg != nullptr && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "houseshatter";
    return fs::absolute(Home() / ".local" / "share" / "houseshatter");
}

const fs::path& DataFolder::path() {
    return Current();
}

void DataFolder::Use(const fs::path& folder) {
    Current() = folder;
}

}  // namespace engine
