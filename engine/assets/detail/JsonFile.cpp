/*
 * Reads whole files into strings and parses them as JSON, turning failures into AssetError
 * messages that start with the name the caller wants shown. For syntax errors the byte offset from
 * the parser is converted to a line and column.
 */
#include "engine/assets/detail/JsonFile.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/assets/AssetError.h"

namespace engine::detail {

std::string ReadFileText(const std::filesystem::path& file, const std::string& shown) {
    std::error_code ec;
    // With the error_code overload a failed status query gives false instead of throwing, so it is
    // reported like a missing file.
    if (!std::filesystem::is_regular_file(file, ec))
        throw AssetError(shown + ": no such file (" + file.string() + ")");
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file sets the fail bit on `text`, not on `in`, so it passes and comes back as an
    // empty string.
    if (!in && !in.eof())
        throw AssetError(shown + ": can't be read (" + file.string() + ")");
    return text.str();
}

Json ParseJson(const std::string& text, const std::string& shown) {
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        // e.byte is the 1-based offset of the character the parser stopped at.
        size_t end = std::min<size_t>(e.byte == 0 ? 0 : e.byte - 1, text.size());
        int line = 1, column = 1;
        for (size_t i = 0; i < end; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        // Keep the parser's reason, drop its own "[json.exception...] parse error at ...: ".
        std::string reason = e.what();
        // The library's bracketed id is spelled "parse_error", so this search skips it and finds
        // the readable part. If either marker is missing, the whole message is kept.
        size_t at = reason.find("parse error");
        size_t colon = at == std::string::npos ? at : reason.find(": ", at);
        if (colon != std::string::npos)
            reason = reason.substr(colon + 2);
        throw AssetError(shown + ": line " + std::to_string(line) + ", column " +
                         std::to_string(column) + ": bad JSON: " + reason);
    } catch (const Json::exception& e) {
        // Other reader errors (a number past the double range) have no position.
        throw AssetError(shown + ": bad JSON: " + e.what());
    }
}

const char* JsonKindName(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "binary data";
    }
}

}  // namespace engine::detail
