#include "engine/io/SettingsStore.hpp"
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include "engine/core/Log.hpp"
#include "engine/io/WalJournal.hpp"

namespace Engine {
namespace fs = std::filesystem;

namespace {

std::string Stamp() {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", &tm);
    return stamp;
}

// A name beside `path` that is not taken yet: path + tag + stamp (+ "-n").
std::string FreeName(const std::string& path, const std::string& tag) {
    std::string base = path + tag + Stamp(), name = base;
    std::error_code ec;
    for (int n = 1; fs::exists(fs::symlink_status(name + "-wal", ec)) || fs::exists(fs::symlink_status(name, ec)); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

// Damage is bad content; everything else (permissions, locks, a full disk, I/O) leaves the file
// as it is.
bool IsDamage(int code) {
    switch (code & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
        case SQLITE_ERROR:  // a readable database whose tables are not the store's
        case SQLITE_MISMATCH:
            return true;
        default:
            return false;
    }
}

bool Writable(const fs::path& p) { return ::access(p.c_str(), W_OK) == 0; }

bool IsBusy(int code) { return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED; }

// How long the start waits for a lock held elsewhere before it calls the store busy; a save
// never waits.
constexpr int kStartBusyMs = 100;
// How long the end of a run waits to save what was kept while the store was busy.
constexpr int kEndBusyMs = 250;

std::string Size(size_t bytes) {
    return bytes >= (1u << 20) ? std::to_string(bytes >> 20) + " MiB" : std::to_string(bytes >> 10) + " KiB";
}

}  // namespace

// Copies the journal into the file on a thread of its own, with a connection of its own, when
// the frame thread's commits ask for it. A passive checkpoint never holds up a writer.
struct SettingsStore::Checkpointer {
    explicit Checkpointer(std::string path) : path_(std::move(path)), thread_([this] { Run(); }) {}
    ~Checkpointer() {
        {
            std::lock_guard<std::mutex> lock(m_);
            stop_ = true;
        }
        cv_.notify_one();
        thread_.join();
    }
    void Request() {
        {
            std::lock_guard<std::mutex> lock(m_);
            due_ = true;
        }
        cv_.notify_one();
    }
    bool failed() const { return failed_; }
    int count() const { return count_; }

private:
    void Run() {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            failed_ = true;  // the frame thread checkpoints then, as SQLite does by itself
            return;
        }
        sqlite3_busy_timeout(db, 5000);
        // A connection takes up the journal with its first read; until then it has none to copy.
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            cv_.wait(lock, [this] { return due_ || stop_; });
            if (stop_) break;
            due_ = false;
            lock.unlock();
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            ++count_;
            lock.lock();
        }
        lock.unlock();
        sqlite3_close(db);
    }
    std::string path_;
    std::mutex m_;
    std::condition_variable cv_;
    bool due_ = false, stop_ = false;
    std::atomic<bool> failed_{false};
    std::atomic<int> count_{0};
    std::thread thread_;
};

int SettingsStore::OnCommit(void* checkpointer, sqlite3* db, const char* name, int pages) {
    if (pages < kCheckpointPages) return SQLITE_OK;
    auto* c = static_cast<Checkpointer*>(checkpointer);
    if (!c->failed())
        c->Request();
    else
        sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
}

int SettingsStore::checkpointCount() const { return checkpointer_ ? checkpointer_->count() : 0; }

void SettingsStore::StartCheckpoints() {
    if (!db_) return;
    checkpointer_ = std::make_unique<Checkpointer>(path_);
    sqlite3_wal_hook(db_, &SettingsStore::OnCommit, checkpointer_.get());
}

SettingsStore::SettingsStore(const std::string& path) : path_(path) {
    try {
        if (path_ == ":memory:") {
            Fault f;
            if (!OpenDb(f, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, path_) || !LoadAll(f, false))
                throw std::runtime_error("settings store: " + f.text);
            return;
        }
        OpenFile();
    } catch (...) {
        CloseDb();
        throw;
    }
}

SettingsStore::~SettingsStore() {
    if (db_ && heldCount() > 0) {
        // At the end of a run a short wait is no frame's.
        sqlite3_busy_timeout(db_, kEndBusyMs);
        const size_t held = heldCount();
        if (!SaveHeld() && heldCount() > 0)
            Log::Error("Settings store: " + std::to_string(held) + " changes could not be saved: " + path_ +
                       " stayed locked by another program");
    }
    checkpointer_.reset();
    CloseDb();
    if (folderLock_ >= 0) ::close(folderLock_);
}

void SettingsStore::OpenFile() {
    const fs::path file(path_);
    const fs::path dir = file.parent_path();
    std::error_code ec;
    if (!dir.empty()) {
        if (fs::exists(dir, ec) && !fs::is_directory(dir, ec)) return CannotSave(dir.string() + " is a file, not a folder");
        fs::create_directories(dir, ec);
        if (ec) return CannotSave("the folder " + dir.string() + " cannot be made (" + ec.message() + ")");
    }
    // One copy of the game at a time writes the store: the lock on its folder lasts as long as
    // the store is open. Another copy reads what it can and saves nothing, so nothing it holds
    // from its start can overwrite what the first saves later.
    folderLock_ = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderLock_ >= 0 && ::flock(folderLock_, LOCK_EX | LOCK_NB) != 0) {
        const bool taken = errno == EWOULDBLOCK;
        ::close(folderLock_);
        folderLock_ = -1;
        if (taken) {
            LoadReadOnly();
            return CannotSave("another copy of the game is using the save file " + path_);
        }
    }
    if (fs::is_directory(file, ec)) return CannotSave(path_ + " is a folder, not a save file");
    // A folder or other non-file where the journal goes is not damage of the store: move it aside.
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string p = path_ + suffix;
        auto st = fs::symlink_status(p, ec);
        if (!fs::exists(st) || fs::is_regular_file(st)) continue;
        const std::string aside = FreeName(p, ".blocked-");
        fs::rename(p, aside, ec);
        if (ec) return CannotSave(p + " is in the way of the save file and cannot be moved (" + ec.message() + ")");
        Log::Warning("Settings store: " + p + " was not a journal file; moved it to " + aside);
    }
    // SQLite makes its side files with the store's mode of the time. After a run on a read-only
    // file they stay read-only once the file is writable again, and every save would fail; they
    // are ours, so they get the file's mode back (never deleted: the journal may hold commits).
    // Where that cannot be done, the write check after opening says progress cannot be saved.
    if (fs::is_regular_file(file, ec) && Writable(file)) {
        const fs::perms mode = fs::status(file, ec).permissions();
        for (const char* suffix : {"-wal", "-shm"}) {
            const std::string p = path_ + suffix;
            if (!fs::is_regular_file(fs::symlink_status(p, ec)) || Writable(p)) continue;
            std::error_code chmod;
            fs::permissions(p, mode, chmod);
            if (!chmod && Writable(p)) Log::Warning("Settings store: " + p + " was read-only; gave it the save file's permissions");
        }
    }
    const std::string wal = path_ + "-wal";
    if (fs::exists(file, ec) && fs::file_size(file, ec) == 0 && !ec && !(fs::exists(wal, ec) && fs::file_size(wal, ec) > 0))
        return SetAsideAndStartFresh("the file is empty");
    if (WalCheck w = CheckWalJournal(wal); w.damaged) {
        // SQLite drops what the journal holds beyond the damage; keep both files before it does.
        const std::string backup = FreeName(path_, ".damaged-");
        fs::copy_file(file, backup, ec);
        if (!ec) fs::copy_file(wal, backup + "-wal", ec);
        if (ec) return CannotSave("its journal " + wal + " is damaged and cannot be copied aside (" + ec.message() + ")");
        backup_ = backup;
        const std::string lost = w.goodCommits ? "the changes saved in it after its first " + std::to_string(w.goodCommits) + " commits"
                                               : std::string("all the changes saved in it");
        Log::Error("Settings store " + path_ + ": its journal is damaged (" + w.fault + "), so " + lost +
                   " are lost; the store and its journal are kept as " + backup + " and " + backup + "-wal");
    }
    if (!fs::exists(fs::symlink_status(file, ec)) && !fs::exists(fs::symlink_status(wal, ec))) CreateAtomically();
    Fault f;
    if (OpenDb(f, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, path_) && LoadAll(f, true)) {
        if (sqlite3_db_readonly(db_, "main") == 1) return CannotSave("the save file " + path_ + " is read-only");
        // A file that opens for writing may still refuse writes (a side file out of reach); the
        // start says so rather than every save.
        if (int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE; ROLLBACK", nullptr, nullptr, nullptr); rc != SQLITE_OK) {
            switch (rc & 0xff) {
                case SQLITE_READONLY:
                case SQLITE_PERM:
                case SQLITE_CANTOPEN: return CannotSave(Explain({rc, sqlite3_errmsg(db_), false}));
                case SQLITE_BUSY:
                case SQLITE_LOCKED: Busy(); break;
                default: sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            }
        }
        if (busy_)
            ReportOversized("stays in the save file");
        else
            MoveOversizedAside();
        // From here on nothing waits for a lock held elsewhere.
        sqlite3_busy_timeout(db_, 0);
        StartCheckpoints();
        return;
    }
    if (!f.damage) {
        const std::string reason = Explain(f);
        CloseDb();
        values_.clear();
        LoadReadOnly();
        return CannotSave(reason);
    }
    if (!db_) values_.clear();
    else if (f.code != 0) ScanBackwards();  // the forward scan stopped early
    CloseDb();
    SetAsideAndStartFresh(f.text);
}

std::string SettingsStore::Explain(const Fault& f) const {
    const fs::path file(path_);
    const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    switch (f.code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return "another program (or another copy of the game) holds the save file " + path_ + " locked";
        case SQLITE_FULL: return "the disk is full";
        default: break;
    }
    std::error_code ec;
    if (fs::exists(file, ec) && !Writable(file)) return "the save file " + path_ + " is read-only";
    for (const char* suffix : {"-wal", "-shm"})
        if (fs::exists(path_ + suffix, ec) && !Writable(path_ + suffix))
            return "the file " + path_ + suffix + " that goes with the save file is read-only";
    if (!Writable(dir)) return "the folder " + dir.string() + " cannot be written to";
    return "the save file " + path_ + " cannot be opened (" + f.text + ")";
}

// What a file out of reach still shows: its entries, read without touching it.
void SettingsStore::LoadReadOnly() {
    std::error_code ec;
    if (!fs::exists(path_, ec)) return;
    Fault f;
    if (OpenDb(f, SQLITE_OPEN_READONLY, path_) && LoadAll(f, false)) {
        CloseDb();
        return;
    }
    CloseDb();
    values_.clear();
    if (LoadFromCopy()) return;
    oversized_.clear();
    // Without a place for a copy: the file alone, without what its journal holds.
    std::string uri = "file:";
    for (char c : fs::absolute(path_, ec).string()) {
        if (c == '?' || c == '#' || c == '%') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            uri += buf;
        } else
            uri += c;
    }
    Fault f2;
    if (OpenDb(f2, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, uri + "?immutable=1")) LoadAll(f2, false);
    CloseDb();
}

// A WAL store in a folder that cannot take its index cannot be opened in place, and opened as
// immutable it shows the file without its journal. A copy of both in a temporary folder opens
// as any store does, with the journal's commits.
bool SettingsStore::LoadFromCopy() {
    std::error_code ec;
    static std::atomic<int> serial{0};
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) return false;
    const fs::path copy = base / ("wyrmpath-store-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    fs::remove_all(copy, ec);
    bool ok = fs::create_directories(copy, ec);
    const fs::path file = copy / "settings.db";
    if (ok) ok = fs::copy_file(path_, file, ec);
    if (ok && fs::exists(path_ + "-wal", ec)) ok = fs::copy_file(path_ + "-wal", file.string() + "-wal", ec);
    if (ok) {
        // The copy is ours to write: owner rights, whatever the originals had.
        for (const fs::path& p : {file, fs::path(file.string() + "-wal")})
            if (fs::exists(p, ec)) fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write, ec);
        Fault f;
        ok = OpenDb(f, SQLITE_OPEN_READWRITE, file.string()) && LoadAll(f, false);
        CloseDb();
        if (!ok) values_.clear();
    }
    fs::remove_all(copy, ec);
    return ok;
}

// Made whole under another name, then renamed: a kill on the way leaves that name, which the next
// start (holding the folder's lock) clears, and never an empty store.
bool SettingsStore::CreateAtomically() {
    const std::string fresh = path_ + ".new";
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(fresh + suffix, ec);
    sqlite3* d = nullptr;
    bool ok = sqlite3_open_v2(fresh.c_str(), &d, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
              sqlite3_exec(d,
                           "PRAGMA journal_mode=WAL;"
                           "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);",
                           nullptr, nullptr, nullptr) == SQLITE_OK;
    // Closing the only connection copies the journal into the file and removes it.
    ok = sqlite3_close(d) == SQLITE_OK && ok;
    ok = ok && !fs::exists(fresh + "-wal", ec);
    if (ok) fs::rename(fresh, path_, ec);
    ok = ok && !ec;
    if (!ok)
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(fresh + suffix, ec);
    fs::remove(fresh + "-shm", ec);
    return ok;
}

void SettingsStore::ReportOversized(const std::string& fate) {
    for (const Oversized& o : oversized_)
        Log::Warning("Settings store: the entry '" + o.key + "' holds " + Size(o.bytes) + ", more than the " + Size(kMaxValueBytes) +
                     " an entry may hold; it was not read and " + fate);
    oversized_.clear();
}

// Entries too large to be settings were left unread by LoadAll. Each is copied, a piece at a
// time, into a file beside the store and then removed from it: kept like a damaged store, and
// never met by a start again.
void SettingsStore::MoveOversizedAside() {
    std::vector<Oversized> left;
    std::vector<char> piece(1u << 20);
    for (const Oversized& o : oversized_) {
        const std::string keep = FreeName(path_, ".large-");
        sqlite3_blob* blob = nullptr;
        bool ok = sqlite3_blob_open(db_, "main", "settings", "value", o.rowid, 0, &blob) == SQLITE_OK;
        std::FILE* out = ok ? std::fopen(keep.c_str(), "wb") : nullptr;
        ok = ok && out;
        const int total = ok ? sqlite3_blob_bytes(blob) : 0;
        for (int at = 0; ok && at < total; at += static_cast<int>(piece.size())) {
            const int n = std::min(total - at, static_cast<int>(piece.size()));
            ok = sqlite3_blob_read(blob, piece.data(), n, at) == SQLITE_OK &&
                 std::fwrite(piece.data(), 1, static_cast<size_t>(n), out) == static_cast<size_t>(n);
        }
        if (out) ok = std::fflush(out) == 0 && ::fsync(::fileno(out)) == 0 && ok;
        if (out) ok = std::fclose(out) == 0 && ok;
        sqlite3_blob_close(blob);
        sqlite3_stmt* drop = nullptr;
        if (ok && sqlite3_prepare_v2(db_, "DELETE FROM settings WHERE rowid = ?1", -1, &drop, nullptr) == SQLITE_OK) {
            sqlite3_bind_int64(drop, 1, o.rowid);
            ok = sqlite3_step(drop) == SQLITE_DONE;
        } else {
            ok = false;
        }
        sqlite3_finalize(drop);
        if (ok) {
            Log::Warning("Settings store: the entry '" + o.key + "' holds " + Size(o.bytes) + ", more than the " + Size(kMaxValueBytes) +
                         " an entry may hold; it was not read and is kept as " + keep);
        } else {
            std::error_code ec;
            fs::remove(keep, ec);
            left.push_back(o);
        }
    }
    oversized_ = std::move(left);
    ReportOversized("stays in the save file");
}

void SettingsStore::CannotSave(const std::string& reason) {
    CloseDb();
    ReportOversized("stays in the save file");
    saveProblem_ = reason;
    Log::Error("Progress cannot be saved: " + reason + ". You can play on, but what you gain now is lost when the game closes.");
}

void SettingsStore::SetAsideAndStartFresh(const std::string& why) {
    const std::string backup = FreeName(path_, ".damaged-");
    std::error_code ec;
    fs::rename(path_, backup, ec);
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ec2;
        if (!ec && fs::exists(path_ + suffix, ec2)) fs::rename(path_ + suffix, backup + suffix, ec);
    }
    if (ec) {
        Log::Error("Settings store " + path_ + " is damaged (" + why + ")");
        return CannotSave("the damaged save file cannot be moved aside (" + ec.message() + ")");
    }
    backup_ = backup;
    ReportOversized("stays in the damaged file kept as " + backup);
    auto salvaged = std::move(values_);
    values_.clear();
    Fault f;
    CreateAtomically();
    if (!OpenDb(f, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, path_) || !LoadAll(f, false)) {
        values_ = std::move(salvaged);
        Log::Error("Settings store " + path_ + " is damaged (" + why + "); kept as " + backup);
        return CannotSave("a fresh save file cannot be made (" + f.text + ")");
    }
    Exec("BEGIN");
    for (auto& [key, value] : salvaged) Write(key, value);
    Exec("COMMIT");
    sqlite3_busy_timeout(db_, 0);
    StartCheckpoints();
    salvaged_ = salvaged.size();
    Log::Error("Settings store " + path_ + " is damaged (" + why + "); kept as " + backup + "; " +
               (salvaged_ ? std::to_string(salvaged_) + " entries that still read were carried into a fresh store"
                          : std::string("nothing in it could be read, starting a fresh store")));
}

bool SettingsStore::OpenDb(Fault& fault, int flags, const std::string& name) {
    auto fail = [&](int code, std::string text) {
        fault.code = code;
        fault.text = std::move(text);
        fault.damage = IsDamage(code);
        return false;
    };
    int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) return fail(rc, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kStartBusyMs);
    if (flags & SQLITE_OPEN_READONLY) return true;
    // Checkpoints are made on the checkpoint thread (see StartCheckpoints), not by the commit
    // that fills the journal.
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=NORMAL;"
        "PRAGMA wal_autocheckpoint=0;"
        "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);";
    char* msg = nullptr;
    rc = sqlite3_exec(db_, setup, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        std::string text = msg ? msg : "cannot prepare the settings table";
        sqlite3_free(msg);
        return fail(rc, text);
    }
    if ((rc = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO settings(key, kind, value) VALUES(?1, ?2, ?3)", -1, &put_, nullptr)) !=
            SQLITE_OK ||
        (rc = sqlite3_prepare_v2(db_, "DELETE FROM settings WHERE key = ?1", -1, &del_, nullptr)) != SQLITE_OK)
        return fail(rc, sqlite3_errmsg(db_));
    return true;
}

void SettingsStore::CloseDb() {
    if (put_) sqlite3_finalize(put_);
    if (del_) sqlite3_finalize(del_);
    put_ = del_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

namespace {
// One row into the map; false (and a log line) for a row that cannot be read as an entry. A row
// too large to be a setting is listed in `oversized` instead, unread, for the caller to report.
bool ReadRow(sqlite3_stmt* q, std::map<std::string, SettingsStore::Value>& out, bool keepExisting,
             std::vector<SettingsStore::Oversized>* oversized) {
    if (sqlite3_column_type(q, 0) == SQLITE_NULL) {
        Log::Warning("Settings store: skipped an entry without a key (row " + std::to_string(sqlite3_column_int64(q, 3)) + ")");
        return false;
    }
    const unsigned char* k = sqlite3_column_text(q, 0);
    std::string key(k ? reinterpret_cast<const char*>(k) : "", static_cast<size_t>(sqlite3_column_bytes(q, 0)));
    if (keepExisting && out.count(key)) return true;
    if (const int type = sqlite3_column_type(q, 2); type == SQLITE_TEXT || type == SQLITE_BLOB) {
        if (const size_t bytes = static_cast<size_t>(sqlite3_column_bytes(q, 2)); bytes > SettingsStore::kMaxValueBytes) {
            if (oversized) oversized->push_back({sqlite3_column_int64(q, 3), key, bytes});
            return false;
        }
    }
    const int kind = sqlite3_column_int(q, 1);
    if (sqlite3_column_type(q, 1) != SQLITE_INTEGER || kind < 0 || kind > 2) {
        Log::Warning("Settings store: skipped the entry '" + key + "' of unknown kind");
        return false;
    }
    if (kind == 0) {
        // Whole numbers are 32-bit; one beyond that (written by another program) is held at the
        // nearest end rather than cut to its low bits.
        const int64_t v = sqlite3_column_int64(q, 2);
        const int held = static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
        if (sqlite3_column_type(q, 2) != SQLITE_INTEGER)
            Log::Warning("Settings store: the entry '" + key + "' is not a whole number; read as " + std::to_string(held));
        else if (held != v)
            Log::Warning("Settings store: the entry '" + key + "' holds " + std::to_string(v) + ", beyond a 32-bit whole number; read as " +
                         std::to_string(held));
        out[key] = held;
    } else if (kind == 1) {
        const double v = sqlite3_column_double(q, 2);
        const float held = std::isfinite(v) ? static_cast<float>(std::clamp<double>(v, -FLT_MAX, FLT_MAX)) : 0.f;
        if (sqlite3_column_type(q, 2) != SQLITE_FLOAT && sqlite3_column_type(q, 2) != SQLITE_INTEGER)
            Log::Warning("Settings store: the entry '" + key + "' is not a number; read as " + std::to_string(held));
        else if (static_cast<double>(held) != v && !(std::fabs(v) <= FLT_MAX))
            Log::Warning("Settings store: the entry '" + key + "' holds " + std::to_string(v) + ", beyond a 32-bit float; read as " +
                         std::to_string(held));
        out[key] = held;
    } else {
        const unsigned char* t = sqlite3_column_text(q, 2);
        out[key] = std::string(t ? reinterpret_cast<const char*>(t) : "", static_cast<size_t>(sqlite3_column_bytes(q, 2)));
    }
    return true;
}
}  // namespace

bool SettingsStore::LoadAll(Fault& fault, bool check) {
    sqlite3_stmt* q = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value, rowid FROM settings", -1, &q, nullptr);
    if (rc != SQLITE_OK) {
        fault = {rc, sqlite3_errmsg(db_), IsDamage(rc)};
        return false;
    }
    oversized_.clear();
    while ((rc = sqlite3_step(q)) == SQLITE_ROW) ReadRow(q, values_, false, &oversized_);
    if (rc != SQLITE_DONE) fault = {rc, sqlite3_errmsg(db_), IsDamage(rc)};
    sqlite3_finalize(q);
    if (rc != SQLITE_DONE) return false;
    if (!check) return true;
    // A quick check catches damage in pages the scan did not touch (the key index).
    sqlite3_stmt* chk = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &chk, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(chk);
    bool ok = rc == SQLITE_ROW && sqlite3_column_text(chk, 0) &&
              std::string(reinterpret_cast<const char*>(sqlite3_column_text(chk, 0))) == "ok";
    if (!ok) {
        if (rc == SQLITE_ROW || IsDamage(rc))
            fault = {0, "integrity check failed", true};
        else
            fault = {rc, sqlite3_errmsg(db_), false};
    }
    sqlite3_finalize(chk);
    return ok;
}

// After a forward scan stopped at a damaged page, the rows beyond it may still read backwards.
void SettingsStore::ScanBackwards() {
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, kind, value, rowid FROM settings ORDER BY rowid DESC", -1, &q, nullptr) != SQLITE_OK)
        return;
    while (sqlite3_step(q) == SQLITE_ROW) ReadRow(q, values_, true, nullptr);
    sqlite3_finalize(q);
}

int SettingsStore::PutRow(const std::string& key, const Value& v) {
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
    const int rc = sqlite3_step(put_);
    sqlite3_reset(put_);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int SettingsStore::DeleteRow(const std::string& key) {
    sqlite3_reset(del_);
    sqlite3_bind_text(del_, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(del_);
    sqlite3_reset(del_);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void SettingsStore::Busy() {
    if (busy_) return;
    busy_ = true;
    nextTry_ = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    Log::Warning("Settings store " + path_ +
                 " is busy: another program holds it locked. Changes are kept and saved as soon as it is free.");
}

// A change to save once the file is free; the map already holds it.
void SettingsStore::Hold(const std::string& key) {
    held_.insert(key);
    Busy();
}

// Saves the held changes in one transaction; false while the file is still locked elsewhere.
bool SettingsStore::SaveHeld() {
    if (!db_ || heldCount() == 0) return true;
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (IsBusy(rc)) return false;
    // Any other failure (a full disk, say) is a failed save like any other: said once, not tried again.
    auto failed = [&](const std::string& key) {
        Log::Error("Settings store: cannot save '" + key + "': " + sqlite3_errmsg(db_));
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        held_.clear();
        heldDeleteAll_ = false;
        busy_ = false;
        return false;
    };
    if (rc != SQLITE_OK) return failed(*held_.begin());
    if (heldDeleteAll_ && sqlite3_exec(db_, "DELETE FROM settings", nullptr, nullptr, nullptr) != SQLITE_OK) return failed("*");
    for (const std::string& key : held_) {
        auto it = values_.find(key);
        rc = it == values_.end() ? DeleteRow(key) : PutRow(key, it->second);
        if (rc != SQLITE_OK) {
            if (IsBusy(rc)) {
                sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
                return false;
            }
            return failed(key);
        }
    }
    rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        if (IsBusy(rc)) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
        return failed(*held_.begin());
    }
    if (busy_) Log::Message("Settings store " + path_ + " is free again; saved the " + std::to_string(heldCount()) + " changes kept meanwhile");
    held_.clear();
    heldDeleteAll_ = false;
    busy_ = false;
    return true;
}

void SettingsStore::FrameEnd() {
    if (heldCount() == 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (now < nextTry_) return;
    nextTry_ = now + std::chrono::seconds(1);
    SaveHeld();
}

void SettingsStore::Write(const std::string& key, const Value& v) {
    if (auto* text = std::get_if<std::string>(&v); text && text->size() > kMaxValueBytes) {
        // Kept for this run, as a value a start would not read back.
        values_[key] = v;
        Log::Error("Settings store: cannot save '" + key + "': " + Size(text->size()) + " is more than the " + Size(kMaxValueBytes) +
                   " an entry may hold");
        return;
    }
    values_[key] = v;
    if (!put_) return;  // this run cannot save, as the log said at the start
    if (heldCount() > 0) {
        // Changes are saved in the order kept; this one joins them.
        held_.insert(key);
        SaveHeld();
        return;
    }
    const int rc = PutRow(key, v);
    if (IsBusy(rc))
        Hold(key);
    else if (rc != SQLITE_OK)
        Log::Error("Settings store: cannot save '" + key + "': " + sqlite3_errmsg(db_));
}

void SettingsStore::Exec(const char* sql) {
    if (!db_) return;
    char* msg = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        Log::Error(std::string("Settings store: ") + (msg ? msg : "write failed"));
        sqlite3_free(msg);
    }
}

namespace {
const char* KindName(const SettingsStore::Value& v) {
    return std::holds_alternative<int>(v) ? "a whole number" : std::holds_alternative<float>(v) ? "a number" : "a text";
}
}  // namespace

template <class T>
T SettingsStore::Read(const std::string& key, const T& d, const char* wanted) const {
    auto it = values_.find(key);
    if (it == values_.end()) return d;
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    // Read as another kind, the entry gives the default; the log says so once per entry.
    if (kindWarned_.insert(key).second)
        Log::Warning(std::string("Settings store: the entry '") + key + "' holds " + KindName(it->second) + ", not " + wanted +
                     "; read as the default");
    return d;
}

int SettingsStore::GetInt(const std::string& key, int d) const { return Read<int>(key, d, "a whole number"); }
float SettingsStore::GetFloat(const std::string& key, float d) const { return Read<float>(key, d, "a number"); }
std::string SettingsStore::GetString(const std::string& key, const std::string& d) const {
    return Read<std::string>(key, d, "a text");
}
void SettingsStore::SetInt(const std::string& k, int v) { Write(k, v); }
void SettingsStore::SetFloat(const std::string& k, float v) { Write(k, v); }
void SettingsStore::SetString(const std::string& k, const std::string& v) { Write(k, v); }
bool SettingsStore::HasKey(const std::string& k) const { return values_.count(k) > 0; }

void SettingsStore::DeleteKey(const std::string& key) {
    values_.erase(key);
    if (!del_) return;
    if (heldCount() > 0) {
        held_.insert(key);
        SaveHeld();
        return;
    }
    const int rc = DeleteRow(key);
    if (IsBusy(rc))
        Hold(key);
    else if (rc != SQLITE_OK)
        Log::Error("Settings store: cannot delete '" + key + "': " + sqlite3_errmsg(db_));
}

void SettingsStore::DeleteAll() {
    values_.clear();
    if (!db_) return;
    held_.clear();
    heldDeleteAll_ = true;
    if (!SaveHeld()) Busy();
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

}  // namespace Engine
