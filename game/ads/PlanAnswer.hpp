#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Wyrmpath {

// One piece of a plan answer as a decimal 32-bit signed integer: white space around it and one
// leading sign are accepted; nothing else (empty, letters, overflow) is.
std::optional<int32_t> ParsePlanNumber(std::string_view piece);

struct PlanAnswerResult {
    size_t stored = 0;               // entries written, from entry 0
    std::optional<size_t> badPiece;  // index of the piece that ended the processing
};

// Splits the body at every '-' and stores piece i in table[i] while i is below the table's
// length; a piece that is not a number ends the processing, leaving it and later entries as
// they were. Pieces past the table are not looked at.
PlanAnswerResult ApplyPlanAnswer(std::string_view body, std::vector<int32_t>& table);

// The text with control characters escaped, cut to maxBytes, for one log line.
std::string TextForLog(std::string_view text, size_t maxBytes = 256);

}  // namespace Wyrmpath
