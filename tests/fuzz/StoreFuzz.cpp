// Fuzz target for the store reader: every input is turned into the files of a settings store
// (raw bytes, or byte damage over a real store closed normally or killed after its saves), the
// store is opened, its records are read, and one more value is saved. Opening must never
// throw or crash, whatever the bytes.
//
//   store_fuzz -runs=3000 -seed=1         the short run of the test suite
//   store_fuzz -max_total_time=300 CORPUS  a long run by hand
#include <unistd.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include "engine/core/JsonParse.hpp"
#include "engine/core/Log.hpp"
#include "engine/io/SettingsStore.hpp"
#include "game/data/PlayerDataEntity.hpp"

namespace fs = std::filesystem;
using Engine::SettingsStore;

namespace {

fs::path g_dir;
std::string g_closed;                 // a store closed normally: everything in the main file
std::string g_killedDb, g_killedWal;  // a store whose process died: the saves are in the journal

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}
void WriteAll(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

void Fill(SettingsStore& s) {
    Wyrmpath::PlayerDataEntity p = Wyrmpath::PlayerDataEntity::Fresh();
    p.Gold = 610000;
    p.SkinList = {2, 3, 7};
    s.SetString("Wyrmpath_PlayerData", p.ToJson());
    s.SetString("PlayerStatisData", Wyrmpath::PlayerStatisEntity{}.ToJson());
    s.SetInt("loginDays", 3);
    s.SetFloat("lastDay", 1.7e9f);
    for (int i = 0; i < 8; ++i) s.SetInt("rouLuck" + std::to_string(i), i % 2);
}

// Overwrites bytes of `image` from (offset, value) triples in the input.
std::string Damage(std::string image, const uint8_t* d, size_t n) {
    if (image.empty()) return image;
    for (size_t i = 0; i + 3 <= n; i += 3)
        image[(size_t(d[i]) << 8 | d[i + 1]) * 7 % image.size()] = static_cast<char>(d[i + 2]);
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::Log::SetEchoToStderr(false);
    // Memory-backed where there is one: each run syncs files, which a disk makes slow.
    std::error_code ec;
    fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    g_dir = base / ("wyrm-store-fuzz-" + std::to_string(::getpid()));
    fs::remove_all(g_dir);
    fs::create_directories(g_dir / "make");
    const fs::path db = g_dir / "make" / "settings.db";
    {
        SettingsStore s(db.string());
        Fill(s);
        g_killedDb = ReadAll(db);
        g_killedWal = ReadAll(db.string() + "-wal");
    }
    g_closed = ReadAll(db);
    fs::remove_all(g_dir / "make");
    std::atexit([] { fs::remove_all(g_dir); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const fs::path run = g_dir / "run";
    fs::remove_all(run);
    fs::create_directories(run);
    const fs::path db = run / "settings.db";
    const uint8_t* rest = data + 1;
    const size_t n = size - 1;
    switch (data[0] % 4) {
        case 0: WriteAll(db, std::string(reinterpret_cast<const char*>(rest), n)); break;
        case 1: WriteAll(db, Damage(g_closed, rest, n)); break;
        case 2: {
            // Damage over the main file and the journal as one run of bytes.
            std::string both = Damage(g_killedDb + g_killedWal, rest, n);
            WriteAll(db, both.substr(0, g_killedDb.size()));
            WriteAll(db.string() + "-wal", both.substr(g_killedDb.size()));
            break;
        }
        case 3: {
            // A journal cut short, as a full disk or a power cut leaves it.
            WriteAll(db, g_killedDb);
            size_t keep = n >= 2 ? (size_t(rest[0]) << 8 | rest[1]) % (g_killedWal.size() + 1) : 0;
            WriteAll(db.string() + "-wal", Damage(g_killedWal.substr(0, keep), rest + 2, n >= 2 ? n - 2 : 0));
            break;
        }
    }
    {
        SettingsStore s(db.string());
        for (auto& [key, value] : s.All()) {
            if (auto* text = std::get_if<std::string>(&value)) {
                Wyrmpath::PlayerDataEntity::FromJson(*text);
                Wyrmpath::PlayerStatisEntity::FromJson(*text);
                if (auto j = Engine::ParseJson(*text))
                    (void)j->dump(-1, ' ', false, Engine::Json::error_handler_t::replace);
            }
        }
        s.SetInt("after", 1);
        if (s.canSave() && s.GetInt("after") != 1) std::abort();
    }
    return 0;
}
