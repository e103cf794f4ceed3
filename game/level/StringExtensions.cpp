#include "game/level/StringExtensions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

const std::array<std::string, 4> StringExtensions::suffixes = {"", "k", "M", "G"};

std::string StringExtensions::PrettyString(const std::string& /*value*/, int64_t cash,
                                           const std::string& prefix) {
    if (cash != 0 && cash <= 999) {
        return std::to_string(cash);
    }
    // The magnitude comes from the logarithm before rounding, so 999999 reads "1000.0k".
    int index = cash == 0 ? 0 : static_cast<int>(std::log10(static_cast<double>(cash)) / 3.0);
    // Past the table (10^12 and up) the largest suffix keeps growing digits instead of reading
    // outside it.
    index = std::min(index, static_cast<int>(suffixes.size()) - 1);
    int64_t divisor = 1;
    for (int i = 0; i < index; ++i) {
        divisor *= 1000;
    }
    // One decimal, rounded half up in exact integer arithmetic (cash is positive here).
    const int64_t whole = cash / divisor;
    const int64_t rest = cash % divisor;
    int64_t tenths = whole * 10 + rest * 10 / divisor;
    if ((rest * 10 % divisor) * 2 >= divisor) {
        ++tenths;
    }
    return prefix + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) +
           suffixes[static_cast<size_t>(index)];
}

std::string StringExtensions::GeneralNumber(float value) {
    char sci[32];
    const auto sciEnd = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific);
    const std::string text(sci, sciEnd.ptr);
    const size_t e = text.find('e');
    if (e == std::string::npos) {
        return text;  // inf, nan
    }
    const int exponent = std::atoi(text.c_str() + e + 1);
    if (exponent >= -5 && exponent < 15) {
        char fixed[64];
        const auto end =
            std::to_chars(fixed, fixed + sizeof fixed, value, std::chars_format::fixed);
        return std::string(fixed, end.ptr);
    }
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return text.substr(0, e) + suffix;
}
