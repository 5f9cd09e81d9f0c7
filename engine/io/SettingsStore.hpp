#pragma once
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include "engine/core/Runtime.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

// Key-value settings of integers, floats and strings on SQLite. Every write is its own
// transaction in a WAL journal with synchronous=NORMAL: a commit survives the process being
// killed; only a power cut may lose the last commits.
//
// Opening never locks the player out and never throws away what still reads:
// - a damaged file is kept aside as a backup, every entry that still reads is carried into a
//   fresh store, and the log says so; entries that cannot be read at all are skipped and logged;
// - a damaged journal is kept aside with the store and the lost changes are logged;
// - a file that cannot be written (permissions, a file where the folder should be, another
//   copy of the game using it) is not damage: the store loads what it can read and keeps this
//   run's changes in memory only, and the log says why progress cannot be saved.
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
    // Where a damaged file (or the file beside a damaged journal) was kept, if that happened when opening.
    const std::optional<std::string>& backupPath() const { return backup_; }
    // Whether writes reach the file; when not, saveProblem() says why in a player's words.
    bool canSave() const { return saveProblem_.empty(); }
    const std::string& saveProblem() const { return saveProblem_; }
    // Entries carried over from a damaged file into the fresh store.
    size_t salvagedCount() const { return salvaged_; }

private:
    struct Fault {
        int code = 0;  // SQLite result code
        std::string text;
        bool damage = false;  // the content is bad, as opposed to the file being out of reach
    };
    void OpenFile();
    bool OpenDb(Fault& fault, int flags, const std::string& name);
    void CloseDb();
    bool LoadAll(Fault& fault, bool check);
    void ScanBackwards();
    void SetAsideAndStartFresh(const std::string& why);
    void LoadReadOnly();
    void CannotSave(const std::string& reason);
    std::string Explain(const Fault& fault) const;
    void Write(const std::string& key, const Value& v);
    template <class T>
    T Read(const std::string& key, const T& defaultValue, const char* wanted) const;
    void Exec(const char* sql);
    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* del_ = nullptr;
    std::map<std::string, Value> values_;
    std::optional<std::string> backup_;
    std::string saveProblem_;
    size_t salvaged_ = 0;
    mutable std::set<std::string> kindWarned_;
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
