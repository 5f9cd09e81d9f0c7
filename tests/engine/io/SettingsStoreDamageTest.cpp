// The store against the damage a phone's storage suffers and against files it may not write.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include "engine/io/SettingsStore.hpp"
#include "support/EngineFixture.hpp"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

const char* kRecord =
    R"({"Gold":610000,"Level":41,"SkinId":3,"SkinList":[2,3],"SkinStep":0,"IsAudio":true,"IsVibration":true,"AdsPlanSkinIndex":0})";

void Sql(const fs::path& db, const std::string& sql) {
    sqlite3* d = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &d), SQLITE_OK);
    char* msg = nullptr;
    int rc = sqlite3_exec(d, sql.c_str(), nullptr, nullptr, &msg);
    EXPECT_EQ(rc, SQLITE_OK) << (msg ? msg : "");
    sqlite3_free(msg);
    sqlite3_close(d);
}

int64_t Query(const fs::path& db, const std::string& sql) {
    sqlite3* d = nullptr;
    sqlite3_open_v2(db.c_str(), &d, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr);
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(d, sql.c_str(), -1, &q, nullptr);
    int64_t v = sqlite3_step(q) == SQLITE_ROW ? sqlite3_column_int64(q, 0) : -1;
    sqlite3_finalize(q);
    sqlite3_close(d);
    return v;
}

// Random bytes over [offset, offset + count), as a failing flash page would leave them.
void Scribble(const fs::path& file, size_t offset, size_t count) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(f) << file;
    std::mt19937 gen(static_cast<unsigned>(offset * 31 + count));
    std::string junk(count, '\0');
    for (auto& c : junk) c = static_cast<char>(gen());
    f.seekp(static_cast<std::streamoff>(offset));
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

void Fill(SettingsStore& s) {
    s.SetString("Wyrmpath_PlayerData", kRecord);
    s.SetInt("loginDays", 5);
    s.SetFloat("lastDay", 1.5f);
    for (int i = 0; i < 60; ++i) s.SetString("filler" + std::to_string(i), std::string(40, 'a' + i % 26));
}

// A store written and closed normally.
void ClosedStore(const fs::path& file) {
    SettingsStore s(file.string());
    Fill(s);
}

// The files of a store whose process was killed after its last save: all of it in the journal.
void KilledStore(const fs::path& file, int extraCommits = 0) {
    fs::path live = file.parent_path() / "live";
    fs::create_directories(live);
    {
        SettingsStore s((live / "settings.db").string());
        Fill(s);
        for (int i = 0; i < extraCommits; ++i) s.SetInt("later" + std::to_string(i), i);
        fs::copy_file(live / "settings.db", file);
        fs::copy_file(live / "settings.db-wal", file.string() + "-wal");
    }
    fs::remove_all(live);
}

size_t WalFrames(const fs::path& file) { return (fs::file_size(file.string() + "-wal") - 32) / (24 + 4096); }

class SettingsStoreDamageTest : public WyrmTest::EngineFixture {
protected:
    fs::path dir;
    SettingsStoreDamageTest() {
        dir = fs::temp_directory_path() / ("wyrm-damage-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~SettingsStoreDamageTest() override {
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
    }
    fs::path file() const { return dir / "settings.db"; }
};

}  // namespace

TEST_F(SettingsStoreDamageTest, DamagedStoresStartTheGameAndKeepWhatStillReads) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool keptAside;     // the damaged files are kept beside the store
        bool progressKept;  // the player record still reads
        const char* logs;
    } cases[] = {
        {"a row without a key",
         [](const fs::path& f) {
             // Byte damage can leave a NULL key, which a table without the NOT NULL rule also allows.
             Sql(f, "CREATE TABLE settings(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value)");
             ClosedStore(f);
             Sql(f, "INSERT INTO settings VALUES(NULL, 2, 'lost')");
         },
         false, true, "skipped an entry without a key"},
        {"a row of an unknown kind",
         [](const fs::path& f) {
             ClosedStore(f);
             Sql(f, "INSERT INTO settings VALUES('odd', 9, 'x')");
         },
         false, true, "skipped the entry 'odd' of unknown kind"},
        {"random bytes over the key index",
         [](const fs::path& f) {
             ClosedStore(f);
             int64_t page = Query(f, "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_settings_1'");
             ASSERT_GT(page, 1);
             Scribble(f, static_cast<size_t>(page - 1) * 4096, 4096);
         },
         true, true, "63 entries that still read were carried into a fresh store"},
        {"random bytes over the file header",
         [](const fs::path& f) {
             ClosedStore(f);
             Scribble(f, 0, 100);
         },
         true, false, "nothing in it could be read"},
        {"a table that is not the store's", [](const fs::path& f) { Sql(f, "CREATE TABLE settings(x)"); }, true, false,
         "is damaged"},
        {"an empty file",
         [](const fs::path& f) {
             ClosedStore(f);
             fs::resize_file(f, 0);
         },
         true, false, "is damaged (the file is empty)"},
        {"a folder where the journal goes",
         [](const fs::path& f) {
             ClosedStore(f);
             fs::create_directory(f.string() + "-wal");
         },
         false, true, "was not a journal file"},
        {"killed after its saves", [](const fs::path& f) { KilledStore(f); }, false, true, nullptr},
        {"killed with its journal's header overwritten",
         [](const fs::path& f) {
             KilledStore(f);
             Scribble(f.string() + "-wal", 0, 32);
         },
         true, false, "its journal is damaged (the journal's header is damaged)"},
        {"killed with a journal frame damaged",
         [](const fs::path& f) {
             KilledStore(f, 4);
             Scribble(f.string() + "-wal", 32 + 24 + 100, 16);  // inside the first frame's page
         },
         true, false, "frame 1 of"},
        {"killed while its last frame was written",
         [](const fs::path& f) {
             KilledStore(f, 1);
             Scribble(f.string() + "-wal", 32 + (WalFrames(f) - 1) * (24 + 4096) + 24 + 100, 16);
         },
         false, true, nullptr},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make(file());
        log_.Clear();
        {
            SettingsStore s(file().string());
            EXPECT_TRUE(s.canSave()) << s.saveProblem();
            EXPECT_EQ(s.backupPath().has_value(), c.keptAside);
            if (s.backupPath()) {
                EXPECT_TRUE(fs::exists(*s.backupPath()));
            }
            EXPECT_EQ(s.GetString("Wyrmpath_PlayerData") == kRecord, c.progressKept);
            if (c.progressKept) {
                EXPECT_EQ(s.GetInt("loginDays"), 5);
            }
            if (c.logs)
                EXPECT_TRUE(log_.Contains(c.logs)) << (log_.lines().empty() ? "(no log)" : log_.lines().back().text);
            else
                EXPECT_FALSE(log_.HasErrors()) << log_.lines().back().text;
            s.SetInt("after", 7);
        }
        // What was carried over and saved since is in the file now.
        SettingsStore again(file().string());
        EXPECT_FALSE(again.backupPath().has_value());
        EXPECT_EQ(again.GetInt("after"), 7);
        EXPECT_EQ(again.GetString("Wyrmpath_PlayerData") == kRecord, c.progressKept);
    }
}

TEST_F(SettingsStoreDamageTest, AFileWhereTheFolderShouldBeIsNotDamage) {
    std::ofstream(dir / "data") << "somebody's notes";
    SettingsStore s((dir / "data" / "settings.db").string());
    EXPECT_FALSE(s.canSave());
    EXPECT_NE(s.saveProblem().find("is a file, not a folder"), std::string::npos) << s.saveProblem();
    EXPECT_TRUE(log_.Contains("Progress cannot be saved: "));
    EXPECT_FALSE(log_.Contains("damaged"));
    s.SetInt("k", 1);  // kept for the run, no error per write
    EXPECT_EQ(s.GetInt("k"), 1);
    EXPECT_EQ(log_.lines().size(), 1u);
    std::ifstream in(dir / "data");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "somebody's notes");
}

namespace {
struct Opened {
    int exitCode = -1;
    std::string report;  // what the child found
};

// Opens the store, saves one value and closes it, in a child process run as a user without
// rights to the files (root ignores permissions). The child works in the caller's folder.
Opened OpenAsPlainUser(const fs::path& file) {
    int fds[2];
    if (::pipe(fds) != 0) return {-1, "no pipe"};
    const pid_t pid = ::fork();
    if (pid < 0) return {-1, "no fork"};
    if (pid == 0) {
        ::close(fds[0]);
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            std::_Exit(3);
        Log::SetEchoToStderr(false);
        LogCapture log;
        int code = 0;
        {
            SettingsStore s(file.string());
            s.SetInt("after", 1);
            const std::string r = "canSave=" + std::to_string(s.canSave()) +
                                  " record=" + std::to_string(s.GetString("Wyrmpath_PlayerData") == kRecord) +
                                  " damaged=" + std::to_string(log.Contains("damaged")) +
                                  " saveErrors=" + std::to_string(log.Contains("cannot save")) + " problem=[" +
                                  s.saveProblem() + "]";
            if (::write(fds[1], r.data(), r.size()) != static_cast<ssize_t>(r.size())) code = 5;
            if (s.backupPath()) code = 4;
        }
        std::_Exit(code);
    }
    ::close(fds[1]);
    Opened o;
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) o.report.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}

void ExpectStart(const fs::path& file, const std::string& problem) {
    Opened o = OpenAsPlainUser(file);
    EXPECT_EQ(o.exitCode, 0) << "4: a backup was made; 3: cannot run as the plain user";
    const std::string canSave = problem.empty() ? "1" : "0";
    const std::regex expected("canSave=" + canSave + " record=1 damaged=0 saveErrors=0 problem=\\[" + problem + "\\]");
    EXPECT_TRUE(std::regex_match(o.report, expected)) << o.report;
}

constexpr fs::perms kReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
constexpr fs::perms kOwnerWrites = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                   fs::perms::others_read;
}  // namespace

TEST_F(SettingsStoreDamageTest, FilesThatCannotBeWrittenShowTheirProgressAndSayWhy) {
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* name;
        fs::perms dirPerms, filePerms;
        bool giveFileAway;  // as root: the file belongs to the plain user
        const char* problem;
        // What changes before a second start, and why that start cannot save ("" when it can).
        std::function<void(const fs::path&)> then;
        const char* problemThen;
        bool needsRoot;
        bool killed = false;  // the progress is in the journal, as a killed run leaves it
    } cases[] = {
        {"a read-only save file", fs::perms::all, kReadOnly, false, "the save file .* is read-only", nullptr, nullptr,
         false},
        {"a read-only folder",
         fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
             fs::perms::others_exec,
         fs::perms::owner_read | fs::perms::owner_write, true, "the folder .* cannot be written to", nullptr, nullptr,
         false},
        // The read-only run leaves the journal's side files read-only beside the store.
        {"a read-only save file made writable again", fs::perms::all, kReadOnly, true, "the save file .* is read-only",
         [](const fs::path& f) { fs::permissions(f, kOwnerWrites); }, "", false},
        {"a save file made writable again whose side files belong to another user", fs::perms::all, kReadOnly, true,
         "the save file .* is read-only",
         [](const fs::path& f) {
             for (const char* suffix : {"-wal", "-shm"}) {
                 ASSERT_EQ(::chown((f.string() + suffix).c_str(), 0, 0), 0) << suffix;
             }
             fs::permissions(f, kOwnerWrites);
         },
         "the file .*-wal that goes with the save file is read-only", true},
        {"a read-only folder over a killed run's journal",
         fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
             fs::perms::others_exec,
         fs::perms::owner_read | fs::perms::owner_write, true, "the folder .* cannot be written to", nullptr, nullptr,
         false, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !root) continue;
        const fs::path sub = dir / "store", f = sub / "settings.db";
        fs::permissions(dir, fs::perms::all);
        if (fs::exists(sub)) fs::permissions(sub, fs::perms::all);
        fs::remove_all(sub);
        fs::create_directories(sub);
        if (c.killed) {
            KilledStore(f);
            ASSERT_EQ(Query("file:" + f.string() + "?immutable=1",
                            "SELECT count(*) FROM settings WHERE key = 'Wyrmpath_PlayerData'"),
                      0)
                << "the record is in the journal only";
        } else {
            ClosedStore(f);
        }
        if (c.giveFileAway && root) {
            ASSERT_EQ(::chown(f.c_str(), 65534, 65534), 0);
        }
        if (c.giveFileAway && root && c.killed) {
            ASSERT_EQ(::chown((f.string() + "-wal").c_str(), 65534, 65534), 0);
        }
        fs::permissions(f, c.filePerms);
        fs::permissions(sub, c.dirPerms);
        if (c.dirPerms != fs::perms::all && !root) fs::permissions(sub, fs::perms::owner_read | fs::perms::owner_exec);
        ExpectStart(f, c.problem);
        if (c.then) {
            c.then(f);
            ExpectStart(f, c.problemThen);
        }
        fs::permissions(sub, fs::perms::all);
        for (auto& e : fs::directory_iterator(sub)) {
            const std::string name = e.path().filename().string();
            // The store, its journal and the lock that keeps a second copy from saving.
            EXPECT_TRUE(name == "settings.db" || name == "settings.db-wal" || name == "settings.db-shm" ||
                        name == "settings.db.lock")
                << name << ": nothing set aside";
        }
        // Only a start that could save kept its change.
        EXPECT_EQ(Query(f, "SELECT value FROM settings WHERE key = 'after'"), c.problemThen && !*c.problemThen ? 1 : -1);
    }
}

TEST_F(SettingsStoreDamageTest, AStoreLockedElsewhereKeepsItsChangesAndSavesThemOnceFree) {
    ClosedStore(file());
    // Another program takes the write lock and holds it.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    log_.Clear();
    {
        SettingsStore s(file().string());
        EXPECT_TRUE(s.canSave());
        EXPECT_EQ(s.GetString("Wyrmpath_PlayerData"), kRecord);
        for (int i = 0; i < 120; ++i) s.SetInt("frame" + std::to_string(i % 7), i);
        s.DeleteKey("loginDays");
        EXPECT_FALSE(s.Flush(std::chrono::milliseconds(50)));
        EXPECT_EQ(s.heldCount(), 121u);
        EXPECT_EQ(s.GetInt("frame1"), 113);
        // Said once, at the start; no line per save.
        size_t busyLines = 0;
        for (const auto& line : log_.lines())
            busyLines += line.text.find("is busy: another program holds it locked") != std::string::npos;
        EXPECT_EQ(busyLines, 1u);
        EXPECT_FALSE(log_.Contains("cannot save"));
        EXPECT_FALSE(log_.Contains("Progress cannot be saved"));
        // Freed, what was kept is saved, in order.
        ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
        s.SetInt("after", 7);
        EXPECT_TRUE(s.Flush(std::chrono::seconds(5)));
        EXPECT_EQ(s.heldCount(), 0u);
        EXPECT_TRUE(log_.Contains("is free again; saved the 122 changes kept meanwhile"));
    }
    sqlite3_close(other);
    EXPECT_EQ(Query(file(), "SELECT value FROM settings WHERE key = 'frame1'"), 113);
    EXPECT_EQ(Query(file(), "SELECT value FROM settings WHERE key = 'after'"), 7);
    EXPECT_EQ(Query(file(), "SELECT count(*) FROM settings WHERE key = 'loginDays'"), 0);
}

TEST_F(SettingsStoreDamageTest, ChangesKeptWhileLockedAreSavedAtTheEndOrSaidToBeLost) {
    for (bool freedBeforeTheEnd : {true, false}) {
        SCOPED_TRACE(freedBeforeTheEnd);
        fs::remove_all(dir);
        fs::create_directories(dir);
        ClosedStore(file());
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        log_.Clear();
        {
            SettingsStore s(file().string());
            s.SetInt("kept", 5);
            if (freedBeforeTheEnd) sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        EXPECT_EQ(log_.Contains("1 changes could not be saved"), !freedBeforeTheEnd);
        if (!freedBeforeTheEnd) sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        EXPECT_EQ(Query(file(), "SELECT value FROM settings WHERE key = 'kept'"), freedBeforeTheEnd ? 5 : -1);
    }
}

TEST_F(SettingsStoreDamageTest, AnEntryTooLargeToBeASettingIsKeptAsideUnread) {
    const std::string big = "{\"Gold\":1,\"pad\":\"" + std::string(3 * SettingsStore::kMaxValueBytes, 'x') + "\"}";
    ClosedStore(file());
    {
        sqlite3* d = nullptr;
        ASSERT_EQ(sqlite3_open(file().c_str(), &d), SQLITE_OK);
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(d, "UPDATE settings SET value = ?1 WHERE key = 'Wyrmpath_PlayerData'", -1, &q, nullptr);
        sqlite3_bind_text(q, 1, big.c_str(), static_cast<int>(big.size()), SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(q), SQLITE_DONE);
        sqlite3_finalize(q);
        sqlite3_close(d);
    }
    const uintmax_t before = fs::file_size(file());
    log_.Clear();
    std::string kept;
    {
        SettingsStore s(file().string());
        EXPECT_FALSE(s.HasKey("Wyrmpath_PlayerData"));
        EXPECT_EQ(s.GetInt("loginDays"), 5);
        ASSERT_EQ(log_.lines().size(), 1u);
        const std::string& line = log_.lines().front().text;
        const std::string says =
            "the entry 'Wyrmpath_PlayerData' holds 3 MiB, more than the 1 MiB an entry may hold; it was not read and is kept as ";
        ASSERT_NE(line.find(says), std::string::npos) << line;
        kept = line.substr(line.find(says) + says.size());
        s.SetString("Wyrmpath_PlayerData", "{\"Gold\":0}");
        // A value that large is not saved either.
        s.SetString("huge", std::string(SettingsStore::kMaxValueBytes + 1, 'y'));
        EXPECT_TRUE(log_.Contains("cannot save 'huge': 1 MiB is more than the 1 MiB an entry may hold"));
    }
    std::ifstream in(kept, std::ios::binary);
    EXPECT_TRUE(std::string((std::istreambuf_iterator<char>(in)), {}) == big) << kept;
    EXPECT_EQ(Query(file(), "SELECT count(*) FROM settings WHERE key = 'huge'"), 0);
    // The store did not grow with it, and a later start does not meet it again.
    EXPECT_LE(fs::file_size(file()), before);
    log_.Clear();
    SettingsStore again(file().string());
    EXPECT_EQ(again.GetString("Wyrmpath_PlayerData"), "{\"Gold\":0}");
    EXPECT_FALSE(log_.Contains("an entry may hold"));
}

TEST_F(SettingsStoreDamageTest, AKillWhileTheStoreIsFirstMadeLeavesNoEmptyFile) {
    // Kills at every moment of the first creation: afterwards the store is absent or whole.
    for (int attempt = 0; attempt < 40; ++attempt) {
        SCOPED_TRACE(attempt);
        fs::remove_all(dir);
        fs::create_directories(dir);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Log::SetEchoToStderr(false);
            SettingsStore s(file().string());
            s.SetInt("made", 1);
            std::_Exit(0);
        }
        ::usleep(static_cast<useconds_t>(attempt * 150));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (fs::exists(file())) {
            EXPECT_GT(fs::file_size(file()), 0u);
        }
        log_.Clear();
        SettingsStore s(file().string());
        EXPECT_TRUE(s.canSave()) << s.saveProblem();
        EXPECT_FALSE(s.backupPath().has_value());
        EXPECT_FALSE(log_.Contains("damaged"));
        s.SetInt("after", 2);
        EXPECT_FALSE(fs::exists(file().string() + ".new"));
    }
}

TEST_F(SettingsStoreDamageTest, TheJournalIsCopiedIntoTheFileOffTheWritingThread) {
    SettingsStore s(file().string());
    const std::string record(900, 'r');
    // Past a thousand journal pages the checkpoint thread copies them into the file.
    for (int i = 0; s.checkpointCount() == 0 && i < 100000; ++i) {
        s.SetString("k" + std::to_string(i % 3000), record + std::to_string(i));
        if (i > 5000) ::usleep(100);
    }
    EXPECT_GT(s.checkpointCount(), 0);
    // The file itself holds them now, not only the journal: it has grown from its first pages.
    EXPECT_GT(fs::file_size(file()), 100u * 4096);
}
