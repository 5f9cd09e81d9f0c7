// Fuzz target for the readers of what the game is handed from outside: a level file, the
// configuration files, the command line, the times of --now and of a script's clock, the plan
// server's address and the stored records (read and mended). The first byte picks the reader, the
// rest is its input. Each must refuse what it cannot take with its own error, never crash or
// hang, and what it accepts must lie within the bounds it promises; a broken promise aborts.
//
//   reader_fuzz -runs=3000 -seed=1 NEW SEEDS   the short run of the test suite
//   reader_fuzz -max_total_time=1200 CORPUS    a long run by hand
#include <unistd.h>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>
#include "app/AppOptions.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/Log.hpp"
#include "engine/io/JsonFile.hpp"
#include "game/ads/PlanSettings.hpp"
#include "game/data/PlayerDataEntity.hpp"
#include "game/flow/ConfigRecords.hpp"

namespace fs = std::filesystem;

namespace {

fs::path g_dir;

void Check(bool promise) {
    if (!promise) std::abort();
}

void WriteAll(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// What every level the loader accepts holds.
void CheckLevel(const Wyrmpath::LevelCfgData& level) {
    Check(level.FinishPos.z >= 10.f && level.FinishPos.z <= 1000.f);
    Check(std::fabs(level.FinishPos.x) <= 3.f && level.FinishPos.y >= -1.f && level.FinishPos.y <= 0.5f);
    for (const auto* list : {&level.LevelGroundCfgs, &level.LevelItemCfgs}) {
        Check(list->size() <= 2000);
        for (const auto& it : *list) {
            Check(!it.ItemName.empty());
            Check(std::fabs(it.Position.x) <= 100.f && std::fabs(it.Position.y) <= 100.f);
            Check(it.Position.z >= -100.f && it.Position.z <= 1100.f);
            for (int i = 0; i < 3; ++i) Check(it.Scale[i] >= 0.01f && it.Scale[i] <= 100.f);
            const Engine::Quaternion& q = it.Rotate;
            Check(std::fabs(std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z) - 1.f) < 1e-3f);
        }
    }
}

void Level(const std::string& text) {
    const fs::path file = g_dir / "levels" / "x.json";
    WriteAll(file, text);
    try {
        CheckLevel(*Wyrmpath::LoadLevelCfg(file.string(), "levels/x.json"));
    } catch (const Engine::ConfigError&) {
    }
}

// The configuration files around a sound level, one of them replaced by the input.
void Configs(uint8_t which, const std::string& text) {
    const char* files[] = {"config/game.json", "config/player_ctrl.json", "config/skins.json", "config/rewards.json",
                           "config/popups.json"};
    WriteAll(g_dir / "config" / "game.json", R"({"LevelCfgDatas": ["levels/a.json", "levels/a.json"]})");
    WriteAll(g_dir / "levels" / "a.json", R"({"FinishPos": [0, 0, 90]})");
    WriteAll(g_dir / "config" / "player_ctrl.json", "{}");
    WriteAll(g_dir / "config" / "skins.json", "{}");
    fs::remove(g_dir / "config" / "rewards.json");
    fs::remove(g_dir / "config" / "popups.json");
    WriteAll(g_dir / files[which % 5], text);
    try {
        const Wyrmpath::GameConfigs c = Wyrmpath::LoadGameConfigs(g_dir.string());
        for (const auto& level : c.game->LevelCfgDatas) CheckLevel(*level);
        const auto& p = *c.playerCtrl;
        Check(p.SpeedV >= 0.5f && p.SpeedV <= 25.f && p.SpeedH >= 0.f && p.SpeedH <= 25.f);
        Check(p.MoveXLimit >= 0.1f && p.MoveXLimit <= 10.f);
    } catch (const Engine::ConfigError&) {
    }
}

// Arguments split at each NUL byte.
void Options(const std::string& text) {
    std::vector<std::string> args = {"wyrmpath"};
    for (size_t from = 0; from <= text.size() && args.size() < 64;) {
        const size_t end = std::min(text.find('\0', from), text.size());
        args.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    try {
        const WyrmApp::AppOptions o = WyrmApp::ParseOptions(static_cast<int>(argv.size()), argv.data());
        Check(o.frameTime >= static_cast<float>(WyrmApp::kMinFrameTime) &&
              o.frameTime <= static_cast<float>(WyrmApp::kMaxFrameTime) + 1e-6f);
        if (o.nowUtcSeconds)
            Check(*o.nowUtcSeconds >= Engine::kMinClockSeconds && *o.nowUtcSeconds <= Engine::kMaxClockSeconds);
        if (o.frames) Check(*o.frames >= 0);
        if (o.seconds) Check(*o.seconds >= 0 && std::isfinite(*o.seconds));
    } catch (const std::invalid_argument&) {
    }
}

void Time(const std::string& text) {
    std::string why;
    const auto t = Engine::ParseIsoTime(text, &why);
    Check(t.has_value() == why.empty());
    if (!t) return;
    Check(t->local.month >= 1 && t->local.month <= 12 && t->local.day >= 1 && t->local.day <= 31 && t->local.hour <= 23);
    for (const char* zone : {"UTC", "+14:00", "-12:00"}) {
        const auto utc = Engine::IsoTimeToUtc(*t, *Engine::TimeZone::Parse(zone));
        if (utc) Check(*utc >= Engine::kMinClockSeconds && *utc <= Engine::kMaxClockSeconds);
        Engine::ManualClock clock(utc ? *utc * 1000000000LL : 0);
        clock.AdvanceSeconds(static_cast<double>(text.size()) * 1e7);
        Check(clock.NowUtcNanos() >= 0);
    }
}

void PlanServer(const std::string& text) {
    try {
        const std::string s = Wyrmpath::NormalisePlanServer(text);
        Check(s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0);
        Check(s.size() > 7 && s.back() != '/' && s.find_first_of("?#@ ") == std::string::npos);
    } catch (const std::invalid_argument&) {
    }
}

void Records(const std::string& text) {
    if (auto p = Wyrmpath::PlayerDataEntity::FromJson(text)) {
        p->MendRanges();
        Check(p->Gold >= 0 && p->Level >= 0 && p->Level <= Wyrmpath::PlayerDataEntity::kMaxLevel && p->SkinStep >= 0 &&
              p->AdsPlanSkinIndex >= 0);
        Check(p->MendRanges().empty());
        auto again = Wyrmpath::PlayerDataEntity::FromJson(p->ToJson());
        Check(again && again->ToJson() == p->ToJson());
    }
    if (auto s = Wyrmpath::PlayerStatisEntity::FromJson(text)) {
        s->MendRanges();
        Check(s->PlayDayNum >= 0 && s->TodayPlayNum >= 0 && s->TodayWinNum >= 0 && s->TotalPlayNum >= 0);
        Check(s->LastPlayDay >= 0 && s->LastPlayDay <= Engine::kMaxClockSeconds && s->LastWinDay >= 0);
        Check(s->MendRanges().empty());
        Check(Wyrmpath::SaturatingAdd(s->TotalPlayNum, 1) >= s->TotalPlayNum);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::Log::SetEchoToStderr(false);
    std::error_code ec;
    fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    g_dir = base / ("wyrm-reader-fuzz-" + std::to_string(::getpid()));
    fs::remove_all(g_dir);
    fs::create_directories(g_dir / "config");
    fs::create_directories(g_dir / "levels");
    std::atexit([] { fs::remove_all(g_dir); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
    switch (data[0] % 6) {
        case 0: Level(text); break;
        case 1: Configs(data[1], text); break;
        case 2: Options(text); break;
        case 3: Time(text); break;
        case 4: PlanServer(text); break;
        case 5: Records(text); break;
    }
    return 0;
}
