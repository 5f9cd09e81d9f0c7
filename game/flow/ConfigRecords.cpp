#include "game/flow/ConfigRecords.hpp"
#include "game/ads/RewardTables.hpp"
#include "game/rewards/PopupTables.hpp"
#include <filesystem>
#include "engine/core/AssetFiles.hpp"
#include "engine/core/Parallel.hpp"
#include "engine/io/JsonFile.hpp"
#include "game/snake/PlayerController.hpp"

namespace Wyrmpath {
using Engine::ConfigError;
using Engine::JsonReader;

namespace {

// Each value lives in one file: a top-level field that two files both carry is refused, so
// neither copy silently wins. Comments are not fields.
void RefuseRepeatedFields(const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<std::pair<std::string, Engine::Json>> loaded;
    for (const auto& [display, path] : files) {
        Engine::Json j = Engine::LoadJsonFile(path);
        if (!j.is_object()) throw ConfigError(display + ": the top level must be an object");
        loaded.emplace_back(display, std::move(j));
    }
    for (size_t a = 0; a < loaded.size(); ++a)
        for (size_t b = a + 1; b < loaded.size(); ++b)
            for (const auto& [key, value] : loaded[b].second.items())
                if (key != "_comment" && loaded[a].second.contains(key))
                    throw ConfigError(loaded[b].first + ": field '" + key + "': also in " + loaded[a].first +
                                      "; keep it in one of the two files");
}

Vector3 Vec(const JsonReader& r, const std::string& key) {
    auto v = r.FloatList(key, 3, {0, 0, 0});
    return {v[0], v[1], v[2]};
}

Color Col(const JsonReader& r, const std::string& key) {
    auto v = r.FloatList(key, 4, {0, 0, 0, 0});
    return {v[0], v[1], v[2], v[3]};
}

uint32_t LayerMask(const JsonReader& r, const std::string& key) {
    uint32_t mask = 0;
    for (int layer : r.IntList(key)) {
        if (layer < 0 || layer > 31) r.Fail(key, "layer " + std::to_string(layer) + " is outside 0..31");
        mask |= 1u << layer;
    }
    return mask;
}

LevelItemCfg ItemCfg(const JsonReader& r) {
    LevelItemCfg c;
    c.ItemName = r.RequireString("ItemName");
    if (c.ItemName.empty()) r.Fail("ItemName", "must name a template");
    c.Position = Vec(r, "Position");
    // x, y, z, w as authored.
    auto q = r.FloatList("Rotate", 4, {0, 0, 0, 0});
    c.Rotate = Quaternion(q[3], q[0], q[1], q[2]);
    c.Scale = Vec(r, "Scale");
    c.WallNumList = r.IntList("WallNumList");
    if (r.Has("WallCalTypeList")) {
        const auto& list = r.node()["WallCalTypeList"];
        if (!list.is_array()) r.Fail("WallCalTypeList", "expected a list of operations");
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& e = list[i];
            std::string field = "WallCalTypeList[" + std::to_string(i) + "]";
            if (e.is_string()) {
                auto t = ParseDoorNumType(e.get<std::string>());
                if (!t) r.Fail(field, "unknown operation '" + e.get<std::string>() + "' (Add, Sub, Mult, Div)");
                c.WallCalTypeList.push_back(*t);
            } else if (e.is_number_unsigned() && e.get<uint64_t>() <= 3) {
                c.WallCalTypeList.push_back(static_cast<EnumDoorNumType>(e.get<uint64_t>()));
            } else {
                r.Fail(field, "expected Add, Sub, Mult, Div or 0..3");
            }
        }
    }
    return c;
}

}  // namespace

std::shared_ptr<const LevelCfgData> LoadLevelCfg(const std::string& path, const std::string& displayName) {
    auto json = Engine::LoadJsonFile(path);
    JsonReader r(json, displayName);
    auto level = std::make_shared<LevelCfgData>();
    level->name = displayName;
    level->FinishPos = Vec(r, "FinishPos");
    for (auto& g : r.Items("LevelGroundCfgs")) level->LevelGroundCfgs.push_back(ItemCfg(g));
    for (auto& i : r.Items("LevelItemCfgs")) level->LevelItemCfgs.push_back(ItemCfg(i));
    return level;
}

GameConfigs LoadGameConfigs(const std::string& assetsDir) {
    namespace fs = std::filesystem;
    GameConfigs out;
    const std::string gamePath = assetsDir + "/config/game.json";
    {
        auto json = Engine::LoadJsonFile(gamePath);
        JsonReader r(json, "config/game.json");
        auto g = std::make_shared<GameDataConfig>();
        g->EndNodeInitY = r.Float("EndNodeInitY", -3.3f);
        g->EndNodeUnitY = r.Float("EndNodeUnitY", 1.5f);
        g->Share_ShowCounts = r.IntList("Share_ShowCounts");
        JsonReader bg = r.Child("bgColorStruct");
        g->bgColorStruct.NormalColor = Col(bg, "NormalColor");
        g->bgColorStruct.AttackColor = Col(bg, "AttackColor");
        g->bgColorStruct.DiamondColor = Col(bg, "DiamondColor");
        {
            if (!r.Has("LevelCfgDatas")) r.Fail("LevelCfgDatas", "missing: the game needs at least one level");
            const auto& list = json["LevelCfgDatas"];
            if (!list.is_array()) r.Fail("LevelCfgDatas", "expected a list of level files");
            if (list.empty()) r.Fail("LevelCfgDatas", "empty: the game needs at least one level");
            // The entries are checked in order; the files up to the first bad entry are read on
            // several threads, and the first error in list order is the one reported.
            std::vector<std::string> paths;
            std::string badWhy;  // of the entry after the last good path
            for (size_t i = 0; i < list.size() && badWhy.empty(); ++i) {
                std::string rel = list[i].is_string() ? list[i].get<std::string>() : std::string();
                if (!list[i].is_string())
                    badWhy = "expected the path of a level file";
                else if (rel.empty() || fs::path(rel).is_absolute() || rel.find("..") != std::string::npos)
                    badWhy = "'" + rel + "' must be a path inside the assets folder";
                else
                    paths.push_back(std::move(rel));
            }
            std::vector<std::shared_ptr<const LevelCfgData>> levels(paths.size());
            Engine::ParallelFor(paths.size(), [&](size_t i) { levels[i] = LoadLevelCfg(assetsDir + "/" + paths[i], paths[i]); });
            if (!badWhy.empty()) r.Fail("LevelCfgDatas[" + std::to_string(paths.size()) + "]", badWhy);
            g->LevelCfgDatas = std::move(levels);
        }
        out.game = g;
    }
    {
        auto json = Engine::LoadJsonFile(assetsDir + "/config/player_ctrl.json");
        JsonReader r(json, "config/player_ctrl.json");
        auto p = std::make_shared<PlayerCtrlData>();
        // Bounds keep the motion of a fixed physics step finite and sensible.
        constexpr float kMaxSpeed = 1000.f;
        p->SpeedV = r.Float("SpeedV", 5.f);
        if (!(p->SpeedV > 0.f && p->SpeedV <= kMaxSpeed)) r.Fail("SpeedV", "must be above 0 and at most 1000 units a second");
        p->SpeedH = r.Float("SpeedH", 5.f);
        if (!(p->SpeedH >= 0.f && p->SpeedH <= kMaxSpeed)) r.Fail("SpeedH", "must be from 0 to 1000 units a second");
        p->MoveXLimit = r.Float("MoveXLimit", 3.5f);
        if (!(p->MoveXLimit > 0.f && p->MoveXLimit <= kMaxSpeed)) r.Fail("MoveXLimit", "must be above 0 and at most 1000 units");
        p->NodeMaxLenght = r.Int("NodeMaxLenght", 50);
        if (p->NodeMaxLenght < 4 || p->NodeMaxLenght > PlayerController::kHardSegmentLimit)
            r.Fail("NodeMaxLenght", "must be from 4 to " + std::to_string(PlayerController::kHardSegmentLimit) + " segments");
        p->ResurgenceMask = LayerMask(r, "ResurgenceMask");
        p->GroundMask = LayerMask(r, "GroundMask");
        out.playerCtrl = p;
    }
    {
        auto json = Engine::LoadJsonFile(assetsDir + "/config/skins.json");
        JsonReader r(json, "config/skins.json");
        auto s = std::make_shared<SkinCfgData>();
        // -1 stands for "no skin" in the skin look-ups.
        s->DefaultSkinId = r.Int("DefaultSkinId", 2);
        if (s->DefaultSkinId < 0) r.Fail("DefaultSkinId", "must not be negative");
        s->Price_Quality1 = r.Int("Price_Quality1", 300);
        s->Price_Quality2 = r.Int("Price_Quality2", 400);
        s->Price_Quality3 = r.Int("Price_Quality3", 500);
        for (const char* price : {"Price_Quality1", "Price_Quality2", "Price_Quality3"})
            if (r.Int(price, 0) < 0) r.Fail(price, "a price must not be negative");
        for (auto& e : r.Items("SkinCfgs")) {
            SkinCfg c;
            c.ID = e.RequireInt("ID");
            if (c.ID < 0) e.Fail("ID", "must not be negative");
            c.Quality = e.Int("Quality", 0);
            if (c.Quality < 0 || c.Quality > 2) e.Fail("Quality", "must be 0, 1 or 2");
            c.HeadPfb = e.String("HeadPfb", "");
            c.BodyMesh = e.String("BodyMesh", "");
            c.BodyMat = e.String("BodyMat", "");
            c.TrailPfb = e.String("TrailPfb", "");
            c.SpriteItem = e.String("SpriteItem", "");
            s->SkinCfgs.push_back(c);
        }
        out.skins = s;
    }
    const std::string rewardsPath = assetsDir + "/config/rewards.json";
    const std::string popupsPath = assetsDir + "/config/popups.json";
    if (Engine::AssetFiles::IsFile(rewardsPath) && Engine::AssetFiles::IsFile(popupsPath))
        RefuseRepeatedFields({{"config/rewards.json", rewardsPath}, {"config/popups.json", popupsPath}});
    if (Engine::AssetFiles::IsFile(rewardsPath)) out.rewards = LoadRewardTables(rewardsPath, "config/rewards.json", *out.skins);
    if (Engine::AssetFiles::IsFile(popupsPath))
        out.popups = std::make_shared<const PopupTables>(LoadPopupTables(popupsPath, "config/popups.json"));
    return out;
}

}  // namespace Wyrmpath
