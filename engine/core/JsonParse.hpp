#pragma once
// Parsing JSON text that comes from outside (stored records, configuration, scripts) without
// exceptions and with a bound on nesting: the library's copy, compare and dump recurse once per
// level, so a hostile text thousands of levels deep would overflow the stack later on.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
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

std::optional<Json> ParseJson(std::string_view text, JsonParseError* error = nullptr,
                              const JsonParseOptions& options = {});

// Reading a value as a whole number of a signed integral type T.
enum class WholeNumberFault {
    None,
    NotInteger,  // not a number, or (unless whole floats are taken) a float
    NotWhole,    // a float with a fraction, or one too large to tell
    OutOfRange,  // a whole number outside T's range
};
template <class T>
WholeNumberFault ReadWholeNumber(const Json& value, T& out, bool takeWholeFloats = false) {
    static_assert(std::is_integral_v<T> && std::is_signed_v<T>, "a signed integral type");
    int64_t n = 0;
    if (value.is_number_unsigned()) {
        const uint64_t u = value.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<T>::max())) return WholeNumberFault::OutOfRange;
        n = static_cast<int64_t>(u);
    } else if (value.is_number_integer()) {
        n = value.get<int64_t>();
    } else if (takeWholeFloats && value.is_number_float()) {
        const double d = value.get<double>();
        if (std::floor(d) != d || !(std::fabs(d) < 9e18)) return WholeNumberFault::NotWhole;
        n = static_cast<int64_t>(d);
    } else {
        return WholeNumberFault::NotInteger;
    }
    if (n < std::numeric_limits<T>::min() || n > std::numeric_limits<T>::max()) return WholeNumberFault::OutOfRange;
    out = static_cast<T>(n);
    return WholeNumberFault::None;
}

}  // namespace Engine
