#include "engine/io/SettingsStore.hpp"
#include <sqlite3.h>
#include <cstdlib>
#include <stdexcept>
#include <ctime>
#include <filesystem>
#include "engine/core/Log.hpp"

namespace Engine {
namespace fs = std::filesystem;

SettingsStore::SettingsStore(const std::string& path) : path_(path) {
    std::string error;
    if (path_ != ":memory:") {
        std::error_code ec;
        fs::path parent = fs::path(path_).parent_path();
        if (!parent.empty()) fs::create_directories(parent, ec);
    }
    if (OpenDb(error) && LoadAll(error)) return;
    CloseDb();
    if (path_ == ":memory:") throw std::runtime_error("settings store: " + error);
    // Keep the damaged file (and its journal) aside and start afresh.
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", &tm);
    std::string backup = path_ + ".damaged-" + stamp;
    for (int n = 1; fs::exists(backup); ++n) backup = path_ + ".damaged-" + stamp + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path_, backup, ec);
    for (const char* suffix : {"-wal", "-shm"})
        if (fs::exists(path_ + suffix)) fs::rename(path_ + suffix, backup + suffix, ec);
    if (ec) throw std::runtime_error("settings store " + path_ + " is damaged (" + error + ") and cannot be moved aside: " + ec.message());
    backup_ = backup;
    Log::Error("Settings store " + path_ + " is damaged (" + error + "); kept as " + backup + ", starting a fresh store");
    values_.clear();
    std::string error2;
    if (!OpenDb(error2) || !LoadAll(error2)) throw std::runtime_error("settings store " + path_ + ": " + error2);
}

SettingsStore::~SettingsStore() { CloseDb(); }

bool SettingsStore::OpenDb(std::string& error) {
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);";
    char* msg = nullptr;
    if (sqlite3_exec(db_, setup, nullptr, nullptr, &msg) != SQLITE_OK) {
        error = msg ? msg : "cannot prepare the settings table";
        sqlite3_free(msg);
        return false;
    }
    if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO settings(key, kind, value) VALUES(?1, ?2, ?3)", -1, &put_, nullptr) !=
            SQLITE_OK ||
        sqlite3_prepare_v2(db_, "DELETE FROM settings WHERE key = ?1", -1, &del_, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

void SettingsStore::CloseDb() {
    if (put_) sqlite3_finalize(put_);
    if (del_) sqlite3_finalize(del_);
    put_ = del_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool SettingsStore::LoadAll(std::string& error) {
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM settings", -1, &q, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
        std::string key = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
        int kind = sqlite3_column_int(q, 1);
        if (kind == 0)
            values_[key] = sqlite3_column_int(q, 2);
        else if (kind == 1)
            values_[key] = static_cast<float>(sqlite3_column_double(q, 2));
        else {
            const unsigned char* t = sqlite3_column_text(q, 2);
            values_[key] = std::string(t ? reinterpret_cast<const char*>(t) : "", sqlite3_column_bytes(q, 2));
        }
    }
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(db_);
    sqlite3_finalize(q);
    if (rc != SQLITE_DONE) return false;
    // A quick check catches damage in pages the scan did not touch.
    sqlite3_stmt* chk = nullptr;
    bool ok = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &chk, nullptr) == SQLITE_OK &&
              sqlite3_step(chk) == SQLITE_ROW &&
              std::string(reinterpret_cast<const char*>(sqlite3_column_text(chk, 0))) == "ok";
    if (!ok) error = "integrity check failed";
    sqlite3_finalize(chk);
    return ok;
}

void SettingsStore::Write(const std::string& key, const Value& v) {
    values_[key] = v;
    sqlite3_reset(put_);
    sqlite3_bind_text(put_, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (auto* i = std::get_if<int>(&v)) {
        sqlite3_bind_int(put_, 2, 0);
        sqlite3_bind_int(put_, 3, *i);
    } else if (auto* f = std::get_if<float>(&v)) {
        sqlite3_bind_int(put_, 2, 1);
        sqlite3_bind_double(put_, 3, *f);
    } else {
        auto& s = std::get<std::string>(v);
        sqlite3_bind_int(put_, 2, 2);
        sqlite3_bind_text(put_, 3, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    if (sqlite3_step(put_) != SQLITE_DONE) Log::Error("Settings store: cannot save '" + key + "': " + sqlite3_errmsg(db_));
    sqlite3_reset(put_);
}

void SettingsStore::Exec(const char* sql) {
    char* msg = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        Log::Error(std::string("Settings store: ") + (msg ? msg : "write failed"));
        sqlite3_free(msg);
    }
}

int SettingsStore::GetInt(const std::string& key, int d) const {
    auto it = values_.find(key);
    if (it == values_.end()) return d;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return d;
}
float SettingsStore::GetFloat(const std::string& key, float d) const {
    auto it = values_.find(key);
    if (it == values_.end()) return d;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    return d;
}
std::string SettingsStore::GetString(const std::string& key, const std::string& d) const {
    auto it = values_.find(key);
    if (it == values_.end()) return d;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return d;
}
void SettingsStore::SetInt(const std::string& k, int v) { Write(k, v); }
void SettingsStore::SetFloat(const std::string& k, float v) { Write(k, v); }
void SettingsStore::SetString(const std::string& k, const std::string& v) { Write(k, v); }
bool SettingsStore::HasKey(const std::string& k) const { return values_.count(k) > 0; }

void SettingsStore::DeleteKey(const std::string& key) {
    values_.erase(key);
    sqlite3_reset(del_);
    sqlite3_bind_text(del_, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(del_) != SQLITE_DONE) Log::Error("Settings store: cannot delete '" + key + "': " + sqlite3_errmsg(db_));
    sqlite3_reset(del_);
}

void SettingsStore::DeleteAll() {
    values_.clear();
    Exec("DELETE FROM settings");
}

SettingsStore& SettingsStore::Get(Runtime& rt) {
    if (auto* s = rt.GetSystem<SettingsStore>()) return *s;
    return *rt.AddSystem(std::make_unique<SettingsStore>(":memory:"));
}

std::string SettingsStore::DefaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/share";
    else
        base = ".";
    return base + "/wyrmpath/settings.db";
}

static SettingsStore& Cur() { return SettingsStore::Get(Runtime::Current()); }
int PlayerPrefs::GetInt(const std::string& k, int d) { return Cur().GetInt(k, d); }
float PlayerPrefs::GetFloat(const std::string& k, float d) { return Cur().GetFloat(k, d); }
std::string PlayerPrefs::GetString(const std::string& k, const std::string& d) { return Cur().GetString(k, d); }
void PlayerPrefs::SetInt(const std::string& k, int v) { Cur().SetInt(k, v); }
void PlayerPrefs::SetFloat(const std::string& k, float v) { Cur().SetFloat(k, v); }
void PlayerPrefs::SetString(const std::string& k, const std::string& v) { Cur().SetString(k, v); }
bool PlayerPrefs::HasKey(const std::string& k) { return Cur().HasKey(k); }
void PlayerPrefs::DeleteKey(const std::string& k) { Cur().DeleteKey(k); }
void PlayerPrefs::DeleteAll() { Cur().DeleteAll(); }

}  // namespace Engine
