#pragma once
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>
#include "engine/core/Runtime.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

// Key-value settings of integers, floats and strings on SQLite. Every write is its own
// transaction in a WAL journal with synchronous=NORMAL: a commit survives the process being
// killed; only a power cut may lose the last commits. The journal is copied into the file (a
// checkpoint, which syncs the disk) on a thread of its own once it holds a thousand pages, so no
// write on the frame thread waits for the disk.
//
// Opening never locks the player out and never throws away what still reads:
// - a damaged file is kept aside as a backup, every entry that still reads is carried into a
//   fresh store, and the log says so; entries that cannot be read at all are skipped and logged;
// - a damaged journal is kept aside with the store and the lost changes are logged;
// - an entry larger than kMaxValueBytes is not read: it is copied into a file beside the store,
//   named in the log, and removed from the store;
// - a file that cannot be written (permissions, a file where the folder should be, another
//   copy of the game using it) is not damage: the store loads what it can read (the journal's
//   commits too) and keeps this run's changes in memory only, and the log says why progress
//   cannot be saved. Another copy is told by a lock on the store's folder, held while the
//   store is open;
// - a file that another program holds locked is busy: the start says so once, and changes are
//   kept and saved as soon as it is free (tried again at the next change and about once a
//   second), without a save ever waiting for the lock.
// A new file is made under another name and renamed into place, so a kill while it is made
// leaves no empty store behind.
class SettingsStore final : public EngineSystem {
public:
    using Value = std::variant<int, float, std::string>;

    // A value beyond this is not a setting: it is refused when saved and kept aside when found.
    static constexpr size_t kMaxValueBytes = 1u << 20;
    // Journal pages after which a checkpoint is made.
    static constexpr int kCheckpointPages = 1000;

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
    // Makes every commit so far safe from a power cut too (the journal is synced and copied into
    // the file): the app is going to the background, where a phone may end it at any time.
    void Commit();
    // Changes made but not yet committed: handed to the store's thread while it checkpoints, or
    // while another program holds the file locked.
    size_t heldCount() const;
    // Checkpoints made on the store's thread so far.
    int checkpointCount() const;
    // Waits up to `timeout` until every change made is committed; false when some are still
    // held. Logs what the store's thread has to say (also done at every frame's end).
    bool Flush(std::chrono::milliseconds timeout);

    // An entry too large to be read (see kMaxValueBytes).
    struct Oversized {
        int64_t rowid;
        std::string key;
        size_t bytes;
    };

    // Logs what the store's thread has to say.
    void FrameEnd() override;

private:
    struct Fault {
        int code = 0;  // SQLite result code
        std::string text;
        bool damage = false;  // the content is bad, as opposed to the file being out of reach
    };
    struct Change {
        enum class Op { Put, Delete, DeleteAll } op;
        std::string key;
        Value value;
    };
    struct Background;
    void OpenFile();
    void ReportOversized(const std::string& fate);
    bool CreateAtomically();
    bool OpenDb(Fault& fault, int flags, const std::string& name);
    void CloseDb();
    bool LoadAll(Fault& fault, bool check);
    void ScanBackwards();
    void SetAsideAndStartFresh(const std::string& why);
    void LoadReadOnly();
    bool LoadFromCopy();
    void MoveOversizedAside();
    void CannotSave(const std::string& reason);
    std::string Explain(const Fault& fault) const;
    void Write(const std::string& key, const Value& v);
    void Save(Change change);
    int Commit(const Change& change);
    int PutRow(const std::string& key, const Value& v);
    int DeleteRow(const std::string& key);
    void StartBackground();
    void BackgroundLoop();
    void LogNotes();
    static int OnCommit(void* store, sqlite3* db, const char* name, int pages);
    void Exec(const char* sql);
    template <class T>
    T Read(const std::string& key, const T& defaultValue, const char* wanted) const;
    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* del_ = nullptr;
    std::map<std::string, Value> values_;
    std::optional<std::string> backup_;
    std::string saveProblem_;
    size_t salvaged_ = 0;
    mutable std::set<std::string> kindWarned_;
    int lockFile_ = -1;
    std::vector<Oversized> oversized_;  // found by the last LoadAll
    bool busyAtStart_ = false;          // the start found the file locked by another program
    std::unique_ptr<Background> background_;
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
