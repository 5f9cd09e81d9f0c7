#include "content/LevelFile.hpp"
#include <fstream>
#include <iterator>
#include "content/LevelRules.hpp"
#include "engine/io/JsonFile.hpp"
#include "game/data/DataManager.hpp"
#include "game/flow/GameManager.hpp"
#include "game/ui/ResultPanel.hpp"
#include "game/ui/UIManager.hpp"

namespace Wyrmpath::Content {
using namespace Engine;

std::shared_ptr<const LevelCfgData> LoadLevelFile(const std::string& path, const ResourceRegistry& resources) {
    auto level = LoadLevelCfg(path, path);
    GameDataConfig alone;
    alone.LevelCfgDatas = {level};
    CheckLevels(alone, resources);
    return level;
}

std::shared_ptr<const GameDataConfig> PlayingOnly(const GameDataConfig& game, std::shared_ptr<const LevelCfgData> level) {
    auto out = std::make_shared<GameDataConfig>(game);
    out->LevelCfgDatas = {level, level};
    return out;
}

void LevelFileWatcher::Start() {
    // What is played now is what the file holds now.
    ReadChanged();
}

void LevelFileWatcher::Update() {
    sinceLook_ += Time::unscaledDeltaTime();
    if (sinceLook_ >= pollSeconds) {
        sinceLook_ = 0.f;
        Poll();
    }
    // A load under way builds the record it took; the new one is built after it.
    if (pending_ && GameManager::GameState != EnumGameState::InitLevel) {
        pending_ = false;
        if (auto* ui = UIManager::Instance()) ui->CloseUI<ResultPanel>();
        if (auto* gm = GameManager::Instance()) gm->ChangeGameProcedure(EnumGameState::InitLevel);
    }
}

// The whole file at every look: a level is a few kilobytes, and a clock too coarse to tell two
// quick saves apart cannot hide an edit.
std::optional<std::string> LevelFileWatcher::ReadChanged() {
    std::ifstream in(path, std::ios::binary);
    // A file being replaced may be missing for a moment: the next look finds it.
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), {});
    if (in.bad() || text == text_) return std::nullopt;
    text_ = std::move(text);
    return text_;
}

void LevelFileWatcher::Poll() {
    if (!ReadChanged()) return;
    auto* dm = DataManager::Instance();
    if (!dm || !dm->GameDataCfg) return;
    try {
        dm->GameDataCfg = PlayingOnly(*dm->GameDataCfg, LoadLevelFile(path, Runtime::Current().resources()));
    } catch (const ConfigError& e) {
        Log::Error(std::string("Level file not reloaded, the level plays on as it was: ") + e.what());
        return;
    }
    ++reloads_;
    pending_ = true;
    Log::Message("Level file reloaded: " + path);
}

GameObject* WatchLevelFile(const std::string& path) {
    GameObject* go = GameObject::Create("LevelFileWatcher");
    go->AddComponent<LevelFileWatcher>()->path = path;
    return go;
}

}  // namespace Wyrmpath::Content
