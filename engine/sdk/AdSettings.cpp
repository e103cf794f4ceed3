/*
 * Produces the ad identifiers and house settings for a run. Load takes them from the settings
 * file, or generates them and tries to store them, and then lets environment variables replace
 * single identifiers. Values from the file and the environment pass the same validity checks, and
 * bad content ends in a std::runtime_error through Fail. Failing to create the file is only a
 * warning, because the generated values still work in memory.
 */
#include "engine/sdk/AdSettings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <stdexcept>
#include <type_traits>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Generate draws from this set and IsValidSdkKey checks against it, so removing a character would
// make stored keys that contain it invalid.
constexpr const char* kKeyAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// New unit identifiers use capitals only, while IsValidAdUnitId accepts both cases.
constexpr const char* kHexDigits = "0123456789ABCDEF";

std::string RandomText(std::mt19937_64& random, size_t length, std::string_view alphabet) {
    // Both bounds are inclusive, hence the - 1. The alphabet must not be empty, or the upper bound
    // would wrap around.
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    std::string out(length, ' ');
    for (char& c : out)
        c = alphabet[pick(random)];
    return out;
}

/// "line L, column C" of byte `offset` (1-based; nlohmann counts the offending byte).
std::string Position(const std::string& text, size_t offset) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i + 1 < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

/// A field name for an error message; a long one may be a pasted key and is not repeated.
std::string Quoted(const std::string& name) {
    // An SDK key has 86 characters and so is always hidden. For house fields the "house." prefix
    // counts towards the 32.
    if (name.size() > 32)
        return "(a name of " + std::to_string(name.size()) + " characters)";
    return "'" + name + "'";
}

// Being noreturn, it lets callers use an iterator or value right after a failed check without an
// else branch.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw std::runtime_error(where + ": " + what);
}

// Error messages name the field and the expected form but never the value, which may be the key.
std::string ReadIdentifier(const json& doc, const char* field, const std::string& where,
                           bool secret) {
    const auto it = doc.find(field);
    if (it == doc.end())
        Fail(where, std::string("'") + field + "' is missing");
    if (!it->is_string())
        Fail(where, std::string("'") + field + "' must be a text");
    std::string value = it->get<std::string>();
    const bool ok = secret ? AdSettings::IsValidSdkKey(value) : AdSettings::IsValidAdUnitId(value);
    if (!ok) {
        Fail(
            where,
            std::string("'") + field + "' is malformed (expected " +
                (secret ? std::to_string(AdSettings::kSdkKeyLength) + " letters, digits, '-' or '_'"
                        : std::to_string(AdSettings::kAdUnitIdLength) + " hexadecimal digits") +
                ")");
    }
    return value;
}

// A number of `house` within low..high (a whole one for integer T), or `fallback` when absent.
template <class T>
T ReadNumber(const json& house, const char* field, T low, T high, T fallback,
             const std::string& where) {
    constexpr bool whole = std::is_integral_v<T>;
    const auto it = house.find(field);
    if (it == house.end())
        return fallback;
    // A whole-number field refuses 3.0, since JSON stores it as a float; a float field accepts 3
    // as well as 3.0.
    if (whole ? !it->is_number_integer() : !it->is_number())
        Fail(where, std::string("'house.") + field +
                        (whole ? "' must be a whole number" : "' must be a number"));
    const auto v = it->get<std::conditional_t<whole, int64_t, double>>();
    // The range is checked on the wide type before narrowing to T, so 60.0000001 against a limit
    // of 60 is refused instead of being rounded to it.
    if (!(v >= low && v <= high)) {
        std::ostringstream range;
        range << "'house." << field << "' must be within " << low << ".." << high;
        Fail(where, range.str());
    }
    return static_cast<T>(v);
}

// Starts from the defaults in HouseAdSettings, so the object may be absent or hold only some of
// the fields.
HouseAdSettings ReadHouse(const json& doc, const std::string& where) {
    HouseAdSettings h;
    const auto it = doc.find("house");
    if (it == doc.end())
        return h;
    if (!it->is_object())
        Fail(where, "'house' must be an object");
    // Must list each field read below: one missing here would be refused as unknown before it is
    // read. The check turns a misspelt name into an error instead of a silent default.
    static const char* const known[] = {
        "load_latency_seconds", "fill_rate",        "fail_loads", "fail_displays",
        "interstitial_seconds", "rewarded_seconds", "seed"};
    for (const auto& [key, value] : it->items()) {
        bool found = false;
        for (const char* k : known)
            found = found || key == k;
        if (!found)
            Fail(where, "unknown field " + Quoted("house." + key));
    }
    h.loadLatencySeconds =
        ReadNumber<float>(*it, "load_latency_seconds", 0, 60, h.loadLatencySeconds, where);
    h.fillRate = ReadNumber<float>(*it, "fill_rate", 0, 1, h.fillRate, where);
    h.failLoads =
        static_cast<int>(ReadNumber<int64_t>(*it, "fail_loads", 0, 1000, h.failLoads, where));
    h.failDisplays =
        static_cast<int>(ReadNumber<int64_t>(*it, "fail_displays", 0, 1000, h.failDisplays, where));
    h.interstitialSeconds =
        ReadNumber<float>(*it, "interstitial_seconds", 0, 120, h.interstitialSeconds, where);
    h.rewardedSeconds =
        ReadNumber<float>(*it, "rewarded_seconds", 0, 120, h.rewardedSeconds, where);
    // Read as int64_t because the upper limit, 4294967295, does not fit a 32-bit int.
    h.seed = static_cast<uint32_t>(
        ReadNumber<int64_t>(*it, "seed", 0, std::numeric_limits<uint32_t>::max(), h.seed, where));
    return h;
}

AdSettings ReadFile(const fs::path& file) {
    const std::string where = "ad settings " + file.string();
    std::ifstream in(file, std::ios::binary);
    if (!in)
        Fail(where, std::string("cannot be read: ") + std::strerror(errno));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        // The parser's own message quotes the text it stopped at, which may be the key.
        Fail(where, "is not valid JSON (" + Position(text, e.byte) + ")");
    } catch (const json::exception&) {
        // Such as a number past the double range; the message would quote the text.
        Fail(where, "is not valid JSON (a value is out of range)");
    }
    if (!doc.is_object())
        Fail(where, "must hold a JSON object");
    for (const auto& [key, value] : doc.items()) {
        if (key != "sdk_key" && key != "interstitial_ad_unit_id" && key != "rewarded_ad_unit_id" &&
            key != "house") {
            Fail(where, "unknown field " + Quoted(key));
        }
    }
    AdSettings s;
    // All three identifiers are required even when the environment supplies them, because Load
    // applies the overrides only after this function has returned.
    s.sdkKey = ReadIdentifier(doc, "sdk_key", where, true);
    s.interstitialAdUnitId = ReadIdentifier(doc, "interstitial_ad_unit_id", where, false);
    s.rewardedAdUnitId = ReadIdentifier(doc, "rewarded_ad_unit_id", where, false);
    s.house = ReadHouse(doc, where);
    return s;
}

/// Writes a new settings file; false when one appeared meanwhile or it cannot be written.
bool CreateFile(const fs::path& file, const AdSettings& s) {
    // The house settings are left out, so a created file follows the defaults in the code until
    // someone adds them.
    json doc = {{"sdk_key", s.sdkKey},
                {"interstitial_ad_unit_id", s.interstitialAdUnitId},
                {"rewarded_ad_unit_id", s.rewardedAdUnitId}};
    const std::string text = doc.dump(2) + "\n";
    std::error_code ec;
    // The error code is ignored on purpose: without the folder, the open below fails and reports
    // it.
    fs::create_directories(file.parent_path(), ec);
    // The key is a secret: only the owner may read the file.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // O_EXCL makes the open fail if the file already exists, so existing identifiers are never
    // overwritten. Load looks for the file again to tell this case from other failures.
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                    ::fsync(fd) == 0;
    ::close(fd);
    // A partly written file would make the next Load throw, so it is removed and that run can
    // start afresh.
    if (!ok)
        fs::remove(file, ec);
    return ok;
}

void Override(std::string& field, const char* variable, bool secret) {
    const char* value = std::getenv(variable);
    // An empty variable counts as unset. A malformed one throws instead of falling back to the
    // value already in the field.
    if (value == nullptr || value[0] == '\0')
        return;
    const bool ok = secret ? AdSettings::IsValidSdkKey(value) : AdSettings::IsValidAdUnitId(value);
    if (!ok) {
        Fail(std::string("environment variable ") + variable,
             secret ? "not a " + std::to_string(AdSettings::kSdkKeyLength) + "-character SDK key"
                    : "not a " + std::to_string(AdSettings::kAdUnitIdLength) +
                          "-digit hexadecimal ad unit identifier");
    }
    field = value;
}

}  // namespace

bool AdSettings::IsValidSdkKey(std::string_view key) {
    return key.size() == kSdkKeyLength &&
           key.find_first_not_of(kKeyAlphabet) == std::string_view::npos;
}

bool AdSettings::IsValidAdUnitId(std::string_view id) {
    return id.size() == kAdUnitIdLength &&
           id.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
}

AdSettings AdSettings::Generate() {
    std::random_device device;
    // One 32-bit draw fills the high half of the seed and the other the low half. The cast must
    // come before the shift, since shifting a 32-bit value by 32 is undefined.
    std::mt19937_64 random((static_cast<uint64_t>(device()) << 32) ^ device());
    AdSettings s;
    s.sdkKey = RandomText(random, kSdkKeyLength, kKeyAlphabet);
    s.interstitialAdUnitId = RandomText(random, kAdUnitIdLength, kHexDigits);
    s.rewardedAdUnitId = RandomText(random, kAdUnitIdLength, kHexDigits);
    return s;
}

AdSettings AdSettings::Load(const fs::path& folder) {
    AdSettings s;
    if (folder.empty()) {
        s = Generate();
    } else {
        const fs::path file = folder / kFileName;
        std::error_code ec;
        // With the error code, a failed lookup yields false instead of throwing, and control moves
        // on to the attempt to create the file.
        if (fs::exists(file, ec)) {
            s = ReadFile(file);
        } else {
            s = Generate();
            if (CreateFile(file, s)) {
                Log::Info("ads: created " + file.string() + " with new identifiers");
            } else if (fs::exists(file, ec)) {
                s = ReadFile(file);  // another process made it first
            } else {
                Log::Warning("ads: cannot create " + file.string() +
                             "; new identifiers are used for this run only");
            }
        }
    }
    // Done last and on the in-memory copy only, so values from the environment never end up in the
    // file.
    Override(s.sdkKey, kSdkKeyVariable, true);
    Override(s.interstitialAdUnitId, kInterstitialUnitVariable, false);
    Override(s.rewardedAdUnitId, kRewardedUnitVariable, false);
    return s;
}

}  // namespace engine
