/*
 * Turns typed text into a scene load. LevelGo reads the input field, ParseIndex turns the text
 * into a number, and the number must pass the fixed bounds and the build list's size.
 */
#include "game/level/Cheat.h"

#include <charconv>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/SceneManager.h"

HS_DEFINE(Cheat, "Cheat") {
    c.Field("number", &Cheat::number).Method("LevelGo", &Cheat::LevelGo);
}

namespace {
constexpr int kFirstLevel = 1;
constexpr int kLastLevel = 10;

// The result is a view into the caller's text, so it must not outlive it.
std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The decimal integer that is the whole of `text` (surrounding blanks and a '+' allowed).
bool ParseIndex(std::string_view text, int& out) {
    text = Trimmed(text);
    // std::from_chars takes a minus sign but no plus, so "+7" is reduced to "7" first.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return false;
    }
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // Demanding that parsing stopped at the end refuses "3a"; a number too big for int fails
    // through ec.
    return ec == std::errc() && ptr == end;
}
}  // namespace

void Cheat::LevelGo() {
    if (!number) {
        engine::Log::Warning("Cheat: no number field is set");
        return;
    }
    const std::string& text = number->text();
    int index = 0;
    // Build indices start at 0, so with 6 scenes listed the highest index accepted is 5.
    if (!ParseIndex(text, index) || index < kFirstLevel || index > kLastLevel ||
        index >= engine::SceneManager::sceneCountInBuildSettings()) {
        engine::Log::Warning("Cheat: \"" + text + "\" is not a level build index (" +
                             std::to_string(kFirstLevel) + ".." + std::to_string(kLastLevel) +
                             " in the build list)");
        return;
    }
    engine::SceneManager::LoadScene(index);
}
