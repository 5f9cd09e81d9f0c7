#pragma once
#include <cstdint>
#include <string>

namespace Engine {

// Linked shader programs kept on disk as the driver's own binaries, one file per program, named
// after a hash of the driver (vendor, renderer, version) and the program's sources. A later run
// on the same driver loads the binary instead of compiling. A damaged or stale entry is logged,
// removed and compiled afresh. Needs a current context; without a folder, or on a driver that
// offers no binary formats, it keeps nothing.
class GlProgramCache {
public:
    // folder: created when the first program is stored; empty: no cache.
    explicit GlProgramCache(std::string folder);

    // The program of these sources from the cache; 0 when it has none (or a bad one).
    unsigned Load(const std::string& vertex, const std::string& fragment);
    // Before linking a program that Store will be given: asks the driver to keep its binary.
    void PrepareToStore(unsigned program) const;
    // Writes a linked program's binary; a failure to write is logged and otherwise ignored.
    void Store(unsigned program, const std::string& vertex, const std::string& fragment);

    bool enabled() const { return enabled_; }
    std::string EntryPath(const std::string& vertex, const std::string& fragment) const;

private:
    uint64_t Key(const std::string& vertex, const std::string& fragment, uint64_t seed) const;
    std::string folder_;
    std::string driver_;  // vendor, renderer and version
    bool enabled_ = false;
};

// What program caches did in this process, over all renderers.
struct GlProgramCacheCounts {
    int loaded = 0;    // programs taken from disk
    int stored = 0;    // programs written
    int rejected = 0;  // entries found damaged or refused by the driver
};
GlProgramCacheCounts GlProgramCacheStats();

}  // namespace Engine
