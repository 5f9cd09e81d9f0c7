#pragma once
// The one way the game reads its data (configuration, levels, sounds, fonts, art). A path is a
// file path that may run through a zip archive: "game.zip/config/game.json" is the entry
// config/game.json of the archive game.zip, and "base.apk/assets/levels" a folder inside an
// application package. Files on disk read as they always do.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Engine::AssetFiles {

// An entry larger than this is refused (a damaged or hostile archive may claim any size).
constexpr uint64_t kMaxFileBytes = 256ull << 20;

// The whole content of a file; none, with the reason in `error`, when it cannot be read or is
// larger than `maxBytes` (then `*tooLarge` is set, and nothing of it was read).
std::optional<std::string> Read(const std::string& path, std::string* error = nullptr, uint64_t maxBytes = kMaxFileBytes,
                                bool* tooLarge = nullptr);
bool IsFile(const std::string& path);
bool IsFolder(const std::string& path);
// The names of the files directly in a folder (not of its sub-folders), sorted.
std::vector<std::string> List(const std::string& folder);
// True when the path runs through an archive.
bool InArchive(const std::string& path);
// Forgets the archives opened so far; the next read opens them again.
void CloseArchives();

}  // namespace Engine::AssetFiles
