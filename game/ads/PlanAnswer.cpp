#include "game/ads/PlanAnswer.hpp"
#include "engine/core/Utf8.hpp"
#include <charconv>
#include <cstdio>

namespace Wyrmpath {

namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
}  // namespace

std::optional<int32_t> ParsePlanNumber(std::string_view piece) {
    size_t b = 0, e = piece.size();
    while (b < e && IsSpace(piece[b])) ++b;
    while (e > b && IsSpace(piece[e - 1])) --e;
    std::string_view s = piece.substr(b, e - b);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    for (char c : s)
        if (c < '0' || c > '9') return std::nullopt;
    int64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    if (negative) v = -v;
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(v);
}

PlanAnswerResult ApplyPlanAnswer(std::string_view body, std::vector<int32_t>& table) {
    PlanAnswerResult r;
    size_t start = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        size_t dash = body.find('-', start);
        std::string_view piece = body.substr(start,
                                             dash == std::string_view::npos ? std::string_view::npos : dash - start);
        auto n = ParsePlanNumber(piece);
        if (!n) {
            r.badPiece = i;
            return r;
        }
        table[i] = *n;
        r.stored = i + 1;
        if (dash == std::string_view::npos) break;
        start = dash + 1;
    }
    return r;
}

std::string TextForLog(std::string_view text, size_t maxBytes) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (out.size() >= maxBytes) {
            out += "...";
            break;
        }
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (size_t n = c >= 0x80 ? Engine::Utf8SequenceLength(text, i) : 0; n > 0) {
            out.append(text, i, n);
            i += n - 1;
        } else if (c >= 0x80) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else
            out += static_cast<char>(c);
    }
    return out;
}

}  // namespace Wyrmpath
