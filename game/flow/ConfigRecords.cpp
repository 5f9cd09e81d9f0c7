#include "game/flow/ConfigRecords.hpp"
#include "game/ads/RewardTables.hpp"
#include "game/rewards/PopupTables.hpp"
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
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
        Engine::Json j = Engine::LoadJsonFile(path, display);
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

Vector3 Vec(const JsonReader& r, const std::string& key, std::vector<float> def = {0, 0, 0}) {
    auto v = r.FloatList(key, 3, std::move(def));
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

// What a level may hold: far beyond every shipped level, and within what the game plays and
// shows soundly (a finish out of the snake's reach or past this length never ends the level;
// sizes of 0 or 1e30 and rotations that are no rotation break the colliders).
constexpr float kMinFinishZ = 10.f, kMaxFinishZ = 1000.f;
constexpr float kMaxFinishX = 3.f, kMinFinishY = -1.f, kMaxFinishY = 0.5f;
constexpr float kMaxPieceXY = 100.f, kMinPieceZ = -100.f, kMaxPieceZ = kMaxFinishZ + 100.f;
constexpr float kMinScale = 0.01f, kMaxScale = 100.f;
constexpr size_t kMaxPieces = 2000;

std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

void Within(const JsonReader& r, const std::string& field, float v, float lo, float hi, const std::string& what) {
    if (!(v >= lo && v <= hi)) r.Fail(field, Num(v) + " is outside " + Num(lo) + ".." + Num(hi) + " (" + what + ")");
}

// Only the fields a record knows: a file of another kind (a configuration file named as a level,
// say) or a misspelt field is refused rather than read as empty.
void OnlyFields(const JsonReader& r, std::initializer_list<const char*> known, const std::string& whatItIs) {
    for (const auto& [key, value] : r.node().items()) {
        if (key == "_comment") continue;
        bool ok = false;
        for (const char* k : known) ok = ok || key == k;
        if (ok) continue;
        std::string list;
        for (const char* k : known) list += (list.empty() ? "" : ", ") + std::string(k);
        r.Fail(key, "unknown field: " + whatItIs + " holds " + list);
    }
}

LevelItemCfg ItemCfg(const JsonReader& r) {
    OnlyFields(r, {"ItemName", "Position", "Rotate", "Scale", "WallNumList", "WallCalTypeList"}, "a level piece");
    LevelItemCfg c;
    c.ItemName = r.RequireString("ItemName");
    if (c.ItemName.empty()) r.Fail("ItemName", "must name a template");
    c.Position = Vec(r, "Position");
    Within(r, "Position[0]", c.Position.x, -kMaxPieceXY, kMaxPieceXY, "across the track, in units");
    Within(r, "Position[1]", c.Position.y, -kMaxPieceXY, kMaxPieceXY, "height, in units");
    Within(r, "Position[2]", c.Position.z, kMinPieceZ, kMaxPieceZ, "along the track, in units");
    // x, y, z, w as authored; absent: no rotation. A rotation is a unit quaternion: authored
    // with rounding it is normalised, anything further off is refused.
    auto q = r.FloatList("Rotate", 4, {0, 0, 0, 1});
    const double len = std::sqrt(double(q[0]) * q[0] + double(q[1]) * q[1] + double(q[2]) * q[2] + double(q[3]) * q[3]);
    if (!(std::fabs(len - 1.0) <= 0.01))
        r.Fail("Rotate", "must be a unit quaternion [x, y, z, w] (length 1 within 0.01), got length " +
                             Num(static_cast<float>(len)));
    c.Rotate = Quaternion(static_cast<float>(q[3] / len), static_cast<float>(q[0] / len), static_cast<float>(q[1] / len),
                          static_cast<float>(q[2] / len));
    // Absent: the template's own size.
    c.Scale = Vec(r, "Scale", {1, 1, 1});
    for (int i = 0; i < 3; ++i)
        Within(r, "Scale[" + std::to_string(i) + "]", c.Scale[i], kMinScale, kMaxScale, "times the template's size");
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

std::vector<LevelItemCfg> Pieces(const JsonReader& r, const std::string& key) {
    auto items = r.Items(key);
    if (items.size() > kMaxPieces)
        r.Fail(key, std::to_string(items.size()) + " pieces, more than the " + std::to_string(kMaxPieces) +
                        " a level may hold");
    std::vector<LevelItemCfg> out;
    for (auto& i : items) out.push_back(ItemCfg(i));
    return out;
}

}  // namespace

std::shared_ptr<const LevelCfgData> LoadLevelCfg(const std::string& path, const std::string& displayName) {
    auto json = Engine::LoadJsonFile(path, displayName);
    JsonReader r(json, displayName);
    OnlyFields(r, {"FinishPos", "LevelGroundCfgs", "LevelItemCfgs"}, "a level");
    auto level = std::make_shared<LevelCfgData>();
    level->name = displayName;
    if (!r.Has("FinishPos")) r.Fail("FinishPos", "missing: a level needs its finish");
    level->FinishPos = Vec(r, "FinishPos");
    Within(r, "FinishPos[0]", level->FinishPos.x, -kMaxFinishX, kMaxFinishX,
           "across the track, where the snake reaches it");
    Within(r, "FinishPos[1]", level->FinishPos.y, kMinFinishY, kMaxFinishY, "at the height of the track");
    Within(r, "FinishPos[2]", level->FinishPos.z, kMinFinishZ, kMaxFinishZ,
           "ahead of the start, in units along the track");
    level->LevelGroundCfgs = Pieces(r, "LevelGroundCfgs");
    level->LevelItemCfgs = Pieces(r, "LevelItemCfgs");
    return level;
}

GameConfigs LoadGameConfigs(const std::string& assetsDir) {
    namespace fs = std::filesystem;
    GameConfigs out;
    const std::string gamePath = assetsDir + "/config/game.json";
    {
        auto json = Engine::LoadJsonFile(gamePath, "config/game.json");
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
            Engine::ParallelFor(paths.size(), [&](size_t i) {
                const std::string file = assetsDir + "/" + paths[i];
                if (!Engine::AssetFiles::IsFile(file))
                    r.Fail("LevelCfgDatas[" + std::to_string(i) + "]",
                           "'" + paths[i] + "' is not a file in the assets folder");
                levels[i] = LoadLevelCfg(file, paths[i]);
            });
            if (!badWhy.empty()) r.Fail("LevelCfgDatas[" + std::to_string(paths.size()) + "]", badWhy);
            g->LevelCfgDatas = std::move(levels);
        }
        out.game = g;
    }
    {
        auto json = Engine::LoadJsonFile(assetsDir + "/config/player_ctrl.json", "config/player_ctrl.json");
        JsonReader r(json, "config/player_ctrl.json");
        auto p = std::make_shared<PlayerCtrlData>();
        // Bounds keep a level playable to its end: slower, the longest level takes minutes;
        // faster, one physics step (0.02 s) carries the head past a wall's trigger.
        p->SpeedV = r.Float("SpeedV", 5.f);
        if (!(p->SpeedV >= 0.5f && p->SpeedV <= 25.f))
            r.Fail("SpeedV", "must be from 0.5 to 25 units a second, got " + Num(p->SpeedV));
        p->SpeedH = r.Float("SpeedH", 5.f);
        if (!(p->SpeedH >= 0.f && p->SpeedH <= 25.f))
            r.Fail("SpeedH", "must be from 0 to 25 units a second, got " + Num(p->SpeedH));
        p->MoveXLimit = r.Float("MoveXLimit", 3.5f);
        if (!(p->MoveXLimit >= 0.1f && p->MoveXLimit <= 10.f))
            r.Fail("MoveXLimit", "must be from 0.1 to 10 units, got " + Num(p->MoveXLimit));
        p->NodeMaxLenght = r.Int("NodeMaxLenght", 50);
        if (p->NodeMaxLenght < 4 || p->NodeMaxLenght > PlayerController::kHardSegmentLimit)
            r.Fail("NodeMaxLenght",
                   "must be from 4 to " + std::to_string(PlayerController::kHardSegmentLimit) + " segments");
        p->ResurgenceMask = LayerMask(r, "ResurgenceMask");
        p->GroundMask = LayerMask(r, "GroundMask");
        out.playerCtrl = p;
    }
    {
        auto json = Engine::LoadJsonFile(assetsDir + "/config/skins.json", "config/skins.json");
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
    if (Engine::AssetFiles::IsFile(rewardsPath))
        out.rewards = LoadRewardTables(rewardsPath, "config/rewards.json", *out.skins);
    if (Engine::AssetFiles::IsFile(popupsPath))
        out.popups = std::make_shared<const PopupTables>(LoadPopupTables(popupsPath, "config/popups.json"));
    return out;
}

}  // namespace Wyrmpath
