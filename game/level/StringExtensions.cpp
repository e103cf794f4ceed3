#include "game/level/StringExtensions.h"

#include <algorithm>
#include <cmath>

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
