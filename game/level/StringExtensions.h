#pragma once

#include <array>
#include <cstdint>
#include <string>

// Text helpers for the damage counters and on-screen numbers.
struct StringExtensions {
    StringExtensions() = delete;

    // Magnitude suffixes by power of a thousand: "", "k", "M", "G".
    static const std::array<std::string, 4> suffixes;

    // Compact form of cash: values from 1 to 999 and every negative value as a plain integer
    // ("7", "-42"); otherwise prefix + the value in thousands, millions or billions with one
    // decimal + suffix ("0.0", "1.5k", "1000.0k" for 999999, "2.1G"). From 10^12 up the "G"
    // suffix is kept ("1000.0G"). `value` (the label's current text) does not affect the result.
    static std::string PrettyString(const std::string& value, int64_t cash,
                                    const std::string& prefix = "");

    // The shortest text that reads back as `value`: fixed notation for decimal exponents -5..14
    // ("0.00001", "2.5"), otherwise a mantissa and a signed exponent of at least two digits
    // ("1.5E-06", "1E+15"); "inf", "-inf" and "nan" as they are.
    static std::string GeneralNumber(float value);
};
