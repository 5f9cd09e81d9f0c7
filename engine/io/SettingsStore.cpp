#include "engine/io/SettingsStore.hpp"
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>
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
        case SQLITE_MISMATCH: return true;
        default: return false;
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

// The store's thread. The frame thread commits each change itself and never waits for the disk:
// when the journal holds a thousand pages this thread takes the connection over, copies the
// journal into the file (a checkpoint, which syncs the disk) and makes the next commit, which
// starts the journal afresh and syncs its header. Meanwhile, and while another program holds the
// file locked, the frame thread hands its changes over instead of committing them, and this
// thread commits them in order as soon as it can. It never logs (the log belongs to the frame
// thread): what it has to say waits in `notes` for the frame's end.
struct SettingsStore::Background {
    std::mutex connection;  // who uses the connection: the frame thread (never waiting) or this thread
    std::mutex queue;       // guards everything below
    std::condition_variable wake;
    std::deque<Change> handed;  // in the order they were made
    bool handingOver = false;   // the frame thread hands its changes over
    bool checkpointDue = false;
    bool stop = false;
    bool busy = false;      // the last try found the file locked elsewhere
    bool busySaid = false;  // the log has said so
    size_t savedWhileBusy = 0;
    std::vector<std::pair<bool, std::string>> notes;  // (is an error, text)
    std::atomic<int> checkpoints{0};
    std::thread thread;
};

namespace {
// How long the store's thread waits for a lock held elsewhere at each try, and between tries.
constexpr auto kTryWait = std::chrono::milliseconds(250);
constexpr auto kRetryEvery = std::chrono::seconds(1);
}  // namespace

int SettingsStore::OnCommit(void* store, sqlite3*, const char*, int pages) {
    if (pages < kCheckpointPages) return SQLITE_OK;
    Background& b = *static_cast<SettingsStore*>(store)->background_;
    {
        std::lock_guard<std::mutex> lock(b.queue);
        b.checkpointDue = true;
    }
    b.wake.notify_one();
    return SQLITE_OK;
}

int SettingsStore::checkpointCount() const { return background_ ? background_->checkpoints.load() : 0; }

size_t SettingsStore::heldCount() const {
    if (!background_) return 0;
    std::lock_guard<std::mutex> lock(background_->queue);
    return background_->handed.size();
}

void SettingsStore::StartBackground() {
    if (!db_ || background_) return;
    background_ = std::make_unique<Background>();
    background_->busySaid = busyAtStart_;
    sqlite3_wal_hook(db_, &SettingsStore::OnCommit, this);
    background_->thread = std::thread([this] { BackgroundLoop(); });
}

void SettingsStore::BackgroundLoop() {
    Background& b = *background_;
    std::unique_lock<std::mutex> q(b.queue);
    auto next = std::chrono::steady_clock::now();
    for (;;) {
        b.wake.wait_until(q, next, [&] { return b.stop || b.checkpointDue || (!b.handed.empty() && !b.busy); });
        if (b.stop) break;
        if (!b.checkpointDue && b.handed.empty()) {
            next = std::chrono::steady_clock::now() + std::chrono::hours(1);
            b.busy = false;
            continue;
        }
        // From here the frame thread hands over; once it is done with a commit in flight, the
        // connection is this thread's.
        b.handingOver = true;
        const bool checkpoint = b.checkpointDue;
        b.checkpointDue = false;
        q.unlock();
        std::unique_lock<std::mutex> conn(b.connection);
        if (checkpoint) {
            sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            ++b.checkpoints;
            // The commit after a full checkpoint starts the journal afresh and syncs its header:
            // with nothing handed over, a change of nothing (the unused user version) does it here.
            q.lock();
            const bool nothingHanded = b.handed.empty();
            q.unlock();
            if (nothingHanded) {
                sqlite3_busy_timeout(db_, static_cast<int>(kTryWait.count()));
                sqlite3_exec(db_, "PRAGMA user_version = 0", nullptr, nullptr, nullptr);
            }
        }
        sqlite3_busy_timeout(db_, static_cast<int>(kTryWait.count()));
        // What was handed over is committed together, so the frame thread is back to its own
        // commits as soon as possible however fast it makes changes.
        bool busy = false;
        size_t saved = 0;
        for (;;) {
            q.lock();
            if (b.handed.empty()) break;  // leaves the queue locked
            std::deque<Change> batch;
            batch.swap(b.handed);
            q.unlock();
            int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            std::string failedKey;
            for (size_t i = 0; rc == SQLITE_OK && i < batch.size(); ++i)
                if ((rc = Commit(batch[i])) != SQLITE_OK) failedKey = batch[i].key;
            if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
            const std::string why = rc == SQLITE_OK ? "" : sqlite3_errmsg(db_);
            if (rc != SQLITE_OK) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            q.lock();
            if (IsBusy(rc)) {
                // Kept, in order, ahead of what came meanwhile.
                for (auto it = batch.rbegin(); it != batch.rend(); ++it) b.handed.push_front(std::move(*it));
                busy = true;
                break;
            }
            if (rc != SQLITE_OK)
                b.notes.emplace_back(true, "Settings store: cannot save '" +
                                               (failedKey.empty() ? batch.front().key : failedKey) + "': " + why);
            else
                saved += batch.size();
            q.unlock();
        }
        // The queue is locked here.
        sqlite3_busy_timeout(db_, 0);
        if (busy) {
            b.savedWhileBusy += saved;
            if (!b.busySaid)
                b.notes.emplace_back(
                    false,
                    "Settings store " + path_ +
                        " is busy: another program holds it locked. Changes are kept and saved as soon as it is free.");
            b.busySaid = true;
            b.busy = true;
            next = std::chrono::steady_clock::now() + kRetryEvery;
        } else {
            if (b.busySaid && b.savedWhileBusy + saved > 0)
                b.notes.emplace_back(false, "Settings store " + path_ + " is free again; saved the " +
                                                std::to_string(b.savedWhileBusy + saved) + " changes kept meanwhile");
            b.busy = false;
            b.busySaid = false;
            b.savedWhileBusy = 0;
            b.handingOver = false;
            next = std::chrono::steady_clock::now() + std::chrono::hours(1);
        }
        conn.unlock();
    }
}

void SettingsStore::LogNotes() {
    if (!background_) return;
    std::vector<std::pair<bool, std::string>> notes;
    {
        std::lock_guard<std::mutex> lock(background_->queue);
        notes.swap(background_->notes);
    }
    for (auto& [error, text] : notes) {
        if (error)
            Log::Error(text);
        else
            Log::Warning(text);
    }
}

void SettingsStore::FrameEnd() { LogNotes(); }

bool SettingsStore::Flush(std::chrono::milliseconds timeout) {
    if (!background_) return true;
    const auto until = std::chrono::steady_clock::now() + timeout;
    bool done = false;
    while (!done) {
        {
            std::lock_guard<std::mutex> lock(background_->queue);
            done = !background_->handingOver && !background_->checkpointDue;
            if (!done) {
                background_->busy = false;  // try now rather than at the next second
                background_->wake.notify_one();
            }
        }
        if (done || std::chrono::steady_clock::now() >= until) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The thread's last notes come once it has let go of the connection.
    { std::lock_guard<std::mutex> conn(background_->connection); }
    LogNotes();
    return done;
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
    if (background_) {
        // At the end of a run a short wait is no frame's.
        Flush(std::chrono::milliseconds(kEndBusyMs));
        {
            std::lock_guard<std::mutex> lock(background_->queue);
            background_->stop = true;
        }
        background_->wake.notify_one();
        background_->thread.join();
        LogNotes();
        if (const size_t held = background_->handed.size())
            Log::Error("Settings store: " + std::to_string(held) + " changes could not be saved: " + path_ +
                       " stayed locked by another program");
        background_.reset();
    }
    CloseDb();
    if (lockFile_ >= 0) ::close(lockFile_);
}

void SettingsStore::OpenFile() {
    const fs::path file(path_);
    const fs::path dir = file.parent_path();
    std::error_code ec;
    if (!dir.empty()) {
        if (fs::exists(dir, ec) && !fs::is_directory(dir, ec))
            return CannotSave(dir.string() + " is a file, not a folder");
        fs::create_directories(dir, ec);
        if (ec) return CannotSave("the folder " + dir.string() + " cannot be made (" + ec.message() + ")");
    }
    // One copy of the game at a time writes the store: the lock on the file beside it lasts as
    // long as the store is open (the store itself may be made anew and renamed into place, so
    // its own inode cannot carry the lock). Another copy reads what it can and saves nothing, so
    // nothing it holds from its start can overwrite what the first saves later. Where the lock
    // file cannot be made (a read-only folder) nothing can be saved anyway.
    lockFile_ = ::open((path_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFile_ >= 0 && ::flock(lockFile_, LOCK_EX | LOCK_NB) != 0) {
        const bool taken = errno == EWOULDBLOCK;
        ::close(lockFile_);
        lockFile_ = -1;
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
            if (!chmod && Writable(p))
                Log::Warning("Settings store: " + p + " was read-only; gave it the save file's permissions");
        }
    }
    const std::string wal = path_ + "-wal";
    if (fs::exists(file, ec) && fs::file_size(file, ec) == 0 && !ec &&
        !(fs::exists(wal, ec) && fs::file_size(wal, ec) > 0))
        return SetAsideAndStartFresh("the file is empty");
    if (WalCheck w = CheckWalJournal(wal); w.damaged) {
        // SQLite drops what the journal holds beyond the damage; keep both files before it does.
        const std::string backup = FreeName(path_, ".damaged-");
        fs::copy_file(file, backup, ec);
        if (!ec) fs::copy_file(wal, backup + "-wal", ec);
        if (ec) return CannotSave("its journal " + wal + " is damaged and cannot be copied aside (" + ec.message() + ")");
        backup_ = backup;
        const std::string lost = w.goodCommits ? "the changes saved in it after its first " +
                                                     std::to_string(w.goodCommits) + " commits"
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
                case SQLITE_LOCKED:
                    busyAtStart_ = true;
                    Log::Warning(
                        "Settings store " + path_ +
                        " is busy: another program holds it locked. Changes are kept and saved as soon as it is free.");
                    break;
                default: sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            }
        }
        if (busyAtStart_)
            ReportOversized("stays in the save file");
        else
            MoveOversizedAside();
        // The first commit into a new journal writes its header and syncs it: made here, at the
        // start, rather than by the first change of the run.
        if (!busyAtStart_) sqlite3_exec(db_, "PRAGMA user_version = 0", nullptr, nullptr, nullptr);
        // From here on the frame thread waits for no lock held elsewhere.
        sqlite3_busy_timeout(db_, 0);
        StartBackground();
        return;
    }
    if (!f.damage) {
        const std::string reason = Explain(f);
        CloseDb();
        values_.clear();
        LoadReadOnly();
        return CannotSave(reason);
    }
    if (!db_)
        values_.clear();
    else if (f.code != 0)
        ScanBackwards();  // the forward scan stopped early
    CloseDb();
    SetAsideAndStartFresh(f.text);
}

std::string SettingsStore::Explain(const Fault& f) const {
    const fs::path file(path_);
    const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    switch (f.code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "another program (or another copy of the game) holds the save file " + path_ + " locked";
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
    bool ok =
        sqlite3_open_v2(fresh.c_str(), &d, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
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
        Log::Warning("Settings store: the entry '" + o.key + "' holds " + Size(o.bytes) + ", more than the " +
                     Size(kMaxValueBytes) + " an entry may hold; it was not read and " + fate);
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
            Log::Warning("Settings store: the entry '" + o.key + "' holds " + Size(o.bytes) + ", more than the " +
                         Size(kMaxValueBytes) + " an entry may hold; it was not read and is kept as " + keep);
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
    Log::Error("Progress cannot be saved: " + reason +
               ". You can play on, but what you gain now is lost when the game closes.");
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
    for (auto& [key, value] : salvaged) {
        values_[key] = value;
        if (PutRow(key, value) != SQLITE_OK)
            Log::Error("Settings store: cannot save '" + key + "': " + sqlite3_errmsg(db_));
    }
    Exec("COMMIT");
    sqlite3_busy_timeout(db_, 0);
    StartBackground();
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
    if ((rc = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO settings(key, kind, value) VALUES(?1, ?2, ?3)", -1, &put_,
                                 nullptr)) != SQLITE_OK ||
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
        Log::Warning("Settings store: skipped an entry without a key (row " + std::to_string(sqlite3_column_int64(q, 3)) +
                     ")");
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
            Log::Warning("Settings store: the entry '" + key + "' holds " + std::to_string(v) +
                         ", beyond a 32-bit whole number; read as " + std::to_string(held));
        out[key] = held;
    } else if (kind == 1) {
        const double v = sqlite3_column_double(q, 2);
        const float held = std::isfinite(v) ? static_cast<float>(std::clamp<double>(v, -FLT_MAX, FLT_MAX)) : 0.f;
        if (sqlite3_column_type(q, 2) != SQLITE_FLOAT && sqlite3_column_type(q, 2) != SQLITE_INTEGER)
            Log::Warning("Settings store: the entry '" + key + "' is not a number; read as " + std::to_string(held));
        else if (static_cast<double>(held) != v && !(std::fabs(v) <= FLT_MAX))
            Log::Warning("Settings store: the entry '" + key + "' holds " + std::to_string(v) +
                         ", beyond a 32-bit float; read as " + std::to_string(held));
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
    if (sqlite3_prepare_v2(db_, "SELECT key, kind, value, rowid FROM settings ORDER BY rowid DESC", -1, &q, nullptr) !=
        SQLITE_OK)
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

int SettingsStore::Commit(const Change& c) {
    switch (c.op) {
        case Change::Op::Put: return PutRow(c.key, c.value);
        case Change::Op::Delete: return DeleteRow(c.key);
        case Change::Op::DeleteAll: return sqlite3_exec(db_, "DELETE FROM settings", nullptr, nullptr, nullptr);
    }
    return SQLITE_OK;
}

// Commits a change now, or hands it to the store's thread when that has the connection or the
// file is locked elsewhere. The frame thread never waits for either.
void SettingsStore::Save(Change change) {
    if (!put_) return;  // this run cannot save, as the log said at the start
    auto failed = [&](const char* verb) {
        Log::Error("Settings store: cannot " + std::string(verb) + " '" + change.key + "': " + sqlite3_errmsg(db_));
    };
    if (!background_) {
        if (Commit(change) != SQLITE_OK) failed(change.op == Change::Op::Put ? "save" : "delete");
        return;
    }
    Background& b = *background_;
    std::unique_lock<std::mutex> q(b.queue);
    std::unique_lock<std::mutex> conn(b.connection, std::defer_lock);
    if (b.handingOver || !conn.try_lock()) {
        b.handed.push_back(std::move(change));
        b.handingOver = true;
        q.unlock();
        b.wake.notify_one();
        return;
    }
    q.unlock();
    const int rc = Commit(change);
    if (IsBusy(rc)) {
        conn.unlock();
        q.lock();
        b.handed.push_back(std::move(change));
        b.handingOver = true;
        q.unlock();
        b.wake.notify_one();
    } else if (rc != SQLITE_OK) {
        failed(change.op == Change::Op::Put ? "save" : "delete");
    }
}

void SettingsStore::Write(const std::string& key, const Value& v) {
    values_[key] = v;
    if (auto* text = std::get_if<std::string>(&v); text && text->size() > kMaxValueBytes) {
        // Kept for this run, as a value a start would not read back.
        Log::Error("Settings store: cannot save '" + key + "': " + Size(text->size()) + " is more than the " +
                   Size(kMaxValueBytes) + " an entry may hold");
        return;
    }
    Save({Change::Op::Put, key, v});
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
        Log::Warning(std::string("Settings store: the entry '") + key + "' holds " + KindName(it->second) + ", not " +
                     wanted + "; read as the default");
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
    Save({Change::Op::Delete, key, 0});
}

void SettingsStore::DeleteAll() {
    values_.clear();
    Save({Change::Op::DeleteAll, "*", 0});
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

void SettingsStore::Commit() {
    if (!db_ || !canSave()) return;
    // Changes handed to the store's thread go first, and the connection is taken from it: the
    // app is about to stop, so waiting here is fine.
    Flush(std::chrono::milliseconds(500));
    std::unique_lock<std::mutex> conn;
    if (background_) conn = std::unique_lock<std::mutex>(background_->connection);
    int logFrames = 0, copied = 0;
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY)
        Log::Error("Settings store: cannot commit the journal: " + std::string(sqlite3_errmsg(db_)));
}

}  // namespace Engine
