#pragma once
#include <string>
#include <string_view>

namespace Engine {

// Length of the valid UTF-8 sequence starting at text[i], or 0 when the byte there does not
// begin one (stray continuation byte, overlong form, surrogate, beyond U+10FFFF, cut short).
size_t Utf8SequenceLength(std::string_view text, size_t i);
bool IsValidUtf8(std::string_view text);
// The text with every byte that is not part of a valid sequence written as "\xNN", so text from
// outside (network answers, damaged records) can go into the log and into JSON unchanged in meaning.
std::string EscapeInvalidUtf8(std::string_view text);

}  // namespace Engine
