#pragma once
// Parsing JSON text that comes from outside (stored records, configuration, scripts) without
// exceptions and with a bound on nesting: the library's copy, compare and dump recurse once per
// level, so a hostile text thousands of levels deep would overflow the stack later on.
#include <optional>
#include <string>
#include <string_view>
#include <nlohmann/json.hpp>

namespace Engine {

using Json = nlohmann::ordered_json;

inline constexpr int kJsonMaxDepth = 64;

struct JsonParseOptions {
    bool allowComments = false;
    int maxDepth = kJsonMaxDepth;
};

struct JsonParseError {
    std::string field;  // where it went wrong, as "a.b[2]"; empty at the top level
    std::string fault;  // what went wrong, with line and column
    // "field 'a.b': not valid JSON: <fault>" or "not valid JSON: <fault>".
    std::string Describe() const;
};

std::optional<Json> ParseJson(std::string_view text, JsonParseError* error = nullptr, const JsonParseOptions& options = {});

}  // namespace Engine
