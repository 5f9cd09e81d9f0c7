#pragma once
#include <string>

namespace Engine {

// What a check of a SQLite write-ahead journal found. SQLite itself treats a journal with a bad
// header as empty and stops at the first frame whose checksum fails, silently dropping the
// commits in it; this check lets the store say so and keep the journal first.
struct WalCheck {
    bool damaged = false;
    std::string fault;    // "the header is damaged", "frame 7 of 12 is damaged", ...
    int goodCommits = 0;  // commits before the damage, which SQLite still applies
};

// An absent or empty journal is not damaged.
WalCheck CheckWalJournal(const std::string& path);

}  // namespace Engine
