#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include "engine/core/Runtime.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

// Key-value settings of integers, floats and strings on SQLite. Every write is durable at once
// (its own transaction, WAL journal). A damaged file is kept aside as a backup and a fresh store
// is started, with an error in the log; nothing is silently lost.
class SettingsStore final : public EngineSystem {
public:
    using Value = std::variant<int, float, std::string>;

    // ":memory:" gives a store that lives as long as the object.
    explicit SettingsStore(const std::string& path);
    ~SettingsStore() override;

    // The runtime's store; an in-memory one is installed when none was added.
    static SettingsStore& Get(Runtime& rt);
    // The default file: $XDG_DATA_HOME/wyrmpath/settings.db (or ~/.local/share/...).
    static std::string DefaultPath();

    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    const std::map<std::string, Value>& All() const { return values_; }
    const std::string& path() const { return path_; }
    // Where a damaged file was moved, if that happened when opening.
    const std::optional<std::string>& backupPath() const { return backup_; }

private:
    bool OpenDb(std::string& error);
    void CloseDb();
    bool LoadAll(std::string& error);
    void Write(const std::string& key, const Value& v);
    void Exec(const char* sql);
    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* del_ = nullptr;
    std::map<std::string, Value> values_;
    std::optional<std::string> backup_;
};

// Static access to the current runtime's settings store.
struct PlayerPrefs {
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Save() {}  // every write is already durable
};

}  // namespace Engine
