#pragma once
// One level file played in place of the configured list (wyrmpath --level FILE.json), and the
// watcher that plays it again as soon as the file changes on disk.
#include <memory>
#include <optional>
#include <string>
#include "engine/core/Core.hpp"
#include "game/flow/ConfigRecords.hpp"

namespace Wyrmpath::Content {

// Reads a level file and checks it as the configured levels are; throws Engine::ConfigError
// naming the file (as given), the field and the fault.
std::shared_ptr<const LevelCfgData> LoadLevelFile(const std::string& path, const Engine::ResourceRegistry& resources);

// The configuration with its level list replaced by `level` alone, listed twice so that every
// player level plays it (the finish still alternates with the player's level).
std::shared_ptr<const GameDataConfig> PlayingOnly(const GameDataConfig& game, std::shared_ptr<const LevelCfgData> level);

// Looks at its file a few times a second. When the file's content changes it is read and
// checked again: a good file replaces the level in the data manager's configuration and the
// level is built afresh (once a load under way has ended); a bad one is logged and the level
// plays on as it was.
class LevelFileWatcher : public Engine::Component {
public:
    std::string path;
    float pollSeconds = 0.25f;  // of unscaled time: a paused game still sees edits

    void Start() override;
    void Update() override;
    int reloads() const { return reloads_; }

private:
    void Poll();
    std::optional<std::string> ReadChanged();
    float sinceLook_ = 0.f;
    std::string text_;  // what was last read, played or refused
    bool pending_ = false;
    int reloads_ = 0;
};

// A scene object that watches `path`.
Engine::GameObject* WatchLevelFile(const std::string& path);

}  // namespace Wyrmpath::Content
