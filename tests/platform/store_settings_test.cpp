/*
 * Checks the settings store, a typed key-value store kept in an SQLite file or in memory. Writes
 * go into a pending set that reads consult first; Commit, or closing the store, moves them to the
 * database. The tests look at the result from several sides: through the same store, through a
 * reopened one, and straight through SQLite or the file's bytes. Beyond plain values they cover
 * broken files being moved aside, folders and files that refuse writes, locked databases and a
 * writer killed in the middle of its work. LogCapture counts the messages, since one problem
 * should be reported once and not every frame.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cfloat>
#include <climits>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/store/settings_store.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::SettingsStore;

namespace {

// Each test's store folder.
struct TempDir : testsupport::TempDir {
    // Gives the shared helper a default constructor, so that a fixture can hold it as a plain
    // member.
    TempDir() : testsupport::TempDir("taxi-store") {}
};

// Reads in binary, so the comparison is byte for byte; a file that cannot be opened gives an empty
// string.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces what the file held. With empty bytes it still leaves a file of zero length, which the
// empty-file tests rely on.
void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// Runs SQL on a file behind the store's back, as a support person with the sqlite3 tool would.
void RawSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    // Copied first, because SQLite owns the text and it is freed before the assertion prints it.
    std::string message = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    // Asserted only after the handle is closed, so a failing statement leaves no connection or
    // lock behind. A failure here ends this helper, not the calling test.
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Directory order is unspecified, so the names are sorted to make two listings comparable.
std::vector<fs::path> FilesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(dir)) files.push_back(e.path().filename());
    std::sort(files.begin(), files.end());
    return files;
}

// ---------------------------------------------------------------------------------------------
// Values, kinds and keys, on both backends, read back before and after the frame's commit
// (the first are served from the frame's pending writes, the second from SQLite).

struct Backend {
    // True for a store in a real file, false for one that lives in memory.
    bool file;
    // True sends the writes to SQLite before they are read; false reads them while still pending.
    bool commitBeforeRead;
};

class SettingsStoreValues : public ::testing::TestWithParam<Backend> {
  protected:
    // Declared before the store, so it is destroyed after it: the store commits on closing and
    // still needs its folder then.
    TempDir dir;
    std::unique_ptr<SettingsStore> store =
        GetParam().file ? SettingsStore::Open(dir.path()) : SettingsStore::OpenMemory();

    // Stands for the end of a game frame. Tests call it between writing and reading, and it does
    // nothing in the variants that read pending values.
    void Frame() {
        if (GetParam().commitBeforeRead) {
            ASSERT_TRUE(store->Commit());
        }
    }
};

TEST_P(SettingsStoreValues, MissingKeysGiveTheCallersDefault) {
    EXPECT_EQ(store->GetInt("Coin", 7), 7);
    EXPECT_EQ(store->GetFloat("Coin", 2.5f), 2.5f);
    EXPECT_EQ(store->GetString("Coin", "none"), "none");
    EXPECT_FALSE(store->HasKey("Coin"));
    EXPECT_FALSE(store->HasPendingWrites()) << "reads must not write";
}

TEST_P(SettingsStoreValues, KindsStayDistinct) {
    store->SetInt("i", 42);
    store->SetFloat("f", 0.75f);
    store->SetString("s", "12");
    Frame();
    EXPECT_EQ(store->GetInt("i", -1), 42);
    // No getter converts. Reading the integer 42 as a float or a string gives the default, and the
    // text "12" is not parsed into a number.
    EXPECT_EQ(store->GetFloat("i", -1.f), -1.f);
    EXPECT_EQ(store->GetString("i", "d"), "d");
    EXPECT_EQ(store->GetFloat("f", -1.f), 0.75f);
    EXPECT_EQ(store->GetInt("f", -1), -1);
    EXPECT_EQ(store->GetInt("s", -1), -1);
    EXPECT_EQ(store->GetString("s", "d"), "12");
    EXPECT_EQ(store->KindOf("f"), SettingsStore::Kind::Float);

    // A key holds one value: writing another kind replaces it.
    store->SetString("i", "now text");
    Frame();
    // The old integer must be gone, not hidden beneath the text under the same key.
    EXPECT_EQ(store->GetInt("i", -1), -1);
    EXPECT_EQ(store->GetString("i", ""), "now text");
}

TEST_P(SettingsStoreValues, ExtremeValuesAndAwkwardKeysRoundTrip) {
    const std::string persian = "\xd8\xaa\xd8\xa7\xda\xa9\xd8\xb3\xdb\x8c";  // "taxi" in Persian
    // The length is given because the constructor without it would stop at the NUL and leave just
    // "a".
    const std::string withNul("a\0b", 3);
    // Would end the statement and drop the table if a key were ever pasted into the SQL text.
    const std::string injection = "x'); DROP TABLE prefs; --";
    store->SetInt("min", INT_MIN);
    store->SetInt("max", INT_MAX);
    store->SetFloat("big", FLT_MAX);
    // The smallest positive float, a denormal, which a careless conversion would turn into zero.
    store->SetFloat("tiny", FLT_TRUE_MIN);
    store->SetFloat("inf", std::numeric_limits<float>::infinity());
    // Has no exact decimal form, so the equality below fails if the value passes through rounded
    // text.
    store->SetFloat("third", 1.0f / 3.0f);
    store->SetString(persian, persian);
    store->SetString(withNul, withNul);
    store->SetString(injection, injection);
    store->SetString("", "empty key");
    store->SetString("emptyValue", "");
    // Two keys that differ only in case must stay two entries.
    store->SetInt("Coin", 1);
    store->SetInt("coin", 2);
    Frame();
    EXPECT_EQ(store->GetInt("min", 0), INT_MIN);
    EXPECT_EQ(store->GetInt("max", 0), INT_MAX);
    EXPECT_EQ(store->GetFloat("big", 0), FLT_MAX);
    EXPECT_EQ(store->GetFloat("tiny", 0), FLT_TRUE_MIN);
    EXPECT_EQ(store->GetFloat("inf", 0), std::numeric_limits<float>::infinity());
    EXPECT_EQ(store->GetFloat("third", 0), 1.0f / 3.0f);
    EXPECT_EQ(store->GetString(persian, ""), persian);
    EXPECT_EQ(store->GetString(withNul, ""), withNul);
    EXPECT_FALSE(store->HasKey("a")) << "a key must not be cut at an embedded NUL";
    EXPECT_EQ(store->GetString(injection, ""), injection);
    EXPECT_EQ(store->GetString("", ""), "empty key");
    // An empty string is a stored value and must not be taken for a missing key.
    EXPECT_TRUE(store->HasKey("emptyValue"));
    EXPECT_EQ(store->GetString("emptyValue", "d"), "");
    EXPECT_EQ(store->GetInt("Coin", 0), 1);
    EXPECT_EQ(store->GetInt("coin", 0), 2);
    EXPECT_FALSE(store->HasKey("COIN"));
}

TEST_P(SettingsStoreValues, DeleteKeyAndDeleteAll) {
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    // Commits in each variant, so the delete that follows has to hide a row already stored, not
    // just cancel a pending write.
    store->Commit();
    store->DeleteKey("a");
    // Deleting an unknown key is allowed and does nothing visible.
    store->DeleteKey("never-written");
    Frame();
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetInt("a", -1), -1);
    EXPECT_EQ(store->GetInt("b", -1), 2);

    // Written again in the same frame after DeleteAll: only that key survives.
    store->SetInt("c", 3);
    store->Commit();
    store->DeleteAll();
    // Order within the frame counts: DeleteAll drops the stored a, b and c, and this later write
    // brings back b alone, now 20.
    store->SetInt("b", 20);
    Frame();
    EXPECT_FALSE(store->HasKey("c"));
    EXPECT_EQ(store->GetInt("b", -1), 20);
    // In the pending variants this is the first commit after DeleteAll, so the same answers are
    // now checked from SQLite.
    store->Commit();
    EXPECT_FALSE(store->HasKey("c"));
    EXPECT_EQ(store->GetInt("b", -1), 20);
}

TEST_P(SettingsStoreValues, NanIsRefusedAndThePreviousValueKept) {
    store->SetFloat("volume", 0.5f);
    // Capturing starts after the valid write, so the single error counted below belongs to the
    // NaN.
    LogCapture log;
    store->SetFloat("volume", std::nanf(""));
    Frame();
    EXPECT_EQ(store->GetFloat("volume", -1), 0.5f);
    EXPECT_TRUE(log.ContainsSubstring("NaN under key \"volume\""));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

// The four combinations of backend and read time. The name function turns them into suffixes such
// as FileCommitted and MemoryPending, which must differ from one another.
INSTANTIATE_TEST_SUITE_P(, SettingsStoreValues,
                         ::testing::Values(Backend{false, false}, Backend{false, true}, Backend{true, false},
                                           Backend{true, true}),
                         [](const ::testing::TestParamInfo<Backend>& p) {
                             return std::string(p.param.file ? "File" : "Memory") +
                                    (p.param.commitBeforeRead ? "Committed" : "Pending");
                         });

// ---------------------------------------------------------------------------------------------
// The file.

TEST(SettingsStoreFile, KeepsValuesAcrossReopenIncludingUncommittedAtClose) {
    TempDir dir;
    {
        auto store = SettingsStore::Open(dir.path());
        ASSERT_FALSE(store->IsInMemory());
        EXPECT_EQ(store->Path(), dir.path() / "settings.db");
        store->SetInt("Coin", 1500);
        store->SetFloat("FuelValue", 12.5f);
        store->SetString("Owned", "Peykan;Dyane");
        store->SetInt("gone", 1);
        ASSERT_TRUE(store->Commit());
        // Left uncommitted like the write below it, so closing has to carry deletions to the file
        // too.
        store->DeleteKey("gone");
        store->SetInt("Gem", 3);  // no Commit: closing the store commits
    }
    auto store = SettingsStore::Open(dir.path());
    EXPECT_EQ(store->GetInt("Coin", 0), 1500);
    EXPECT_EQ(store->GetFloat("FuelValue", 0), 12.5f);
    EXPECT_EQ(store->GetString("Owned", ""), "Peykan;Dyane");
    EXPECT_EQ(store->GetInt("Gem", 0), 3);
    EXPECT_FALSE(store->HasKey("gone"));
}

// A copy shows the saved values, pending ones too; what is written to it stays out of the file.
TEST(SettingsStoreFile, AMemoryCopyReadsTheProgressAndWritesNothingBack) {
    TempDir dir;
    {
        auto store = SettingsStore::Open(dir.path());
        store->SetInt("Coin", 1500);
        ASSERT_TRUE(store->Commit());
        store->SetString("Owned", "Peykan");  // not yet committed
        // Taken while "Owned" is still pending, so the copy has to include the source's
        // uncommitted writes and not only its database.
        auto copy = SettingsStore::OpenMemoryCopy(*store);
        EXPECT_TRUE(copy->IsInMemory());
        EXPECT_EQ(copy->GetInt("Coin", 0), 1500);
        EXPECT_EQ(copy->GetString("Owned", ""), "Peykan");
        copy->SetInt("Coin", 9999);
        copy->DeleteKey("Owned");
        copy->SetInt("Gem", 7);
        // Committing the copy succeeds, but only within its own memory.
        EXPECT_TRUE(copy->Commit());
        // Checked while both stores are alive, to show that they share no state; the reopen below
        // then checks the file.
        EXPECT_EQ(store->GetInt("Coin", 0), 1500);
        EXPECT_FALSE(store->HasKey("Gem"));
    }
    auto store = SettingsStore::Open(dir.path());
    EXPECT_EQ(store->GetInt("Coin", 0), 1500);
    EXPECT_EQ(store->GetString("Owned", ""), "Peykan");
    EXPECT_FALSE(store->HasKey("Gem"));
}

// The same keys written frame after frame (the fuel, the wear) reach the file every time.
TEST(SettingsStoreFile, KeysWrittenEveryFrameReachTheFileEachTime) {
    TempDir dir;
    {
        auto store = SettingsStore::Open(dir.path());
        for (int frame = 1; frame <= 3; ++frame) {
            store->SetFloat("Fuel", static_cast<float>(frame));
            // "Spare" is written in frame 1, deleted in frame 2 and written again in frame 3, so
            // the same key goes through each kind of change.
            if (frame == 2) store->DeleteKey("Spare");
            if (frame != 2) store->SetInt("Spare", frame);
            ASSERT_TRUE(store->Commit());
            EXPECT_FALSE(store->HasPendingWrites());
            // A second store on the same file, opened while the first is still open, sees only
            // what was really committed.
            auto reader = SettingsStore::Open(dir.path());
            EXPECT_EQ(reader->GetFloat("Fuel", 0), static_cast<float>(frame)) << frame;
            EXPECT_EQ(reader->GetInt("Spare", -1), frame == 2 ? -1 : frame) << frame;
        }
        // Clears "Spare", still 3 from the last frame, and keeps only the value written
        // afterwards.
        store->DeleteAll();
        store->SetFloat("Fuel", 9.0f);
        ASSERT_TRUE(store->Commit());
    }
    auto store = SettingsStore::Open(dir.path());
    EXPECT_EQ(store->GetFloat("Fuel", 0), 9.0f);
    EXPECT_FALSE(store->HasKey("Spare"));
}

TEST(SettingsStoreFile, CreatesTheFolderAndTheInspectableTable) {
    TempDir dir;
    // Two levels that do not exist yet, so the store has to create the parents as well.
    const fs::path data = dir.path() / "a" / "b";
    {
        auto store = SettingsStore::Open(data);
        store->SetInt("i", 5);
        store->SetFloat("f", 0.25f);
        store->SetString("s", "x");
    }
    sqlite3* db = nullptr;
    // Opened read-only, so that a missing file is an error here instead of being created empty.
    ASSERT_EQ(sqlite3_open_v2((data / "settings.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE name = 'prefs'", -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // The exact text of the table is part of the check: changing the schema, even its spacing,
    // means changing this line too.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value)");
    sqlite3_finalize(st);
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "SELECT key, kind, typeof(value) FROM prefs ORDER BY key", -1, &st, nullptr),
        SQLITE_OK);
    std::vector<std::string> rows;
    while (sqlite3_step(st) == SQLITE_ROW)
        rows.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + " " +
                       std::to_string(sqlite3_column_int(st, 1)) + " " +
                       reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    // Ties the kind numbers to the stored types: 0 is an integer, 1 a real and 2 a text. The rows
    // come sorted by key, hence f, i, s.
    EXPECT_EQ(rows, (std::vector<std::string>{"f 1 real", "i 0 integer", "s 2 text"}));
}

// The child writes frame after frame and reports each committed frame; it is killed at a random
// moment, usually in the middle of a frame or a commit. Every reported frame must be on disk.
TEST(SettingsStoreFile, KilledProcessLosesNoCommittedFrame) {
    // One folder serves the three rounds, so later rounds also open a file that an earlier kill
    // left behind. The round number in the keys keeps them apart.
    TempDir dir;
    constexpr int kKeysPerFrame = 20;
    constexpr int kFramesBeforeKill = 150;
    // A fixed seed gives the same delays in each run; the exact point of the kill still depends on
    // timing.
    std::mt19937 random(12345);
    for (int round = 0; round < 3; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child leaves only by _exit or by the kill, so it does not run the test framework's
        // shutdown or the destructors copied from the parent.
        if (child == 0) {
            ::close(fds[0]);
            // Opened after the fork, because an SQLite connection must not be carried into a child
            // process.
            auto store = SettingsStore::Open(dir.path());
            if (store->IsInMemory()) ::_exit(3);
            const std::string filler(200, 'x');
            for (int frame = 1;; ++frame) {
                const std::string prefix = "r" + std::to_string(round) + "f" + std::to_string(frame) + "k";
                for (int k = 0; k < kKeysPerFrame; ++k) {
                    // The value encodes its place: frame 3, key 5 stores 305. With 20 keys a
                    // frame, no two frames share a number.
                    store->SetInt(prefix + std::to_string(k), frame * 100 + k);
                    store->SetString(prefix + std::to_string(k) + "s", filler + std::to_string(frame));
                }
                store->SetInt("lastFrame" + std::to_string(round), frame);
                if (!store->Commit()) ::_exit(4);
                // Reported only after Commit has returned true, so a frame number in the pipe is a
                // promise that the frame is on disk. A write this small to a pipe is not split, so
                // the parent reads whole numbers.
                if (::write(fds[1], &frame, sizeof frame) != sizeof frame) ::_exit(5);
            }
        }
        ::close(fds[1]);
        // The parent has closed its own copy of the write end above. If it stayed open, the
        // reading loop after the kill would wait forever instead of reaching the end of the pipe.
        int reported = 0;
        int frame = 0;
        while (reported < kFramesBeforeKill && ::read(fds[0], &frame, sizeof frame) == sizeof frame)
            reported = frame;
        ::usleep(std::uniform_int_distribution<unsigned>(0, 3000)(random));
        ::kill(child, SIGKILL);
        int status = 0;
        // Waiting first makes sure that the child is gone and can report nothing more when the
        // pipe is drained.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Frames reported between our last read and the kill count too.
        while (::read(fds[0], &frame, sizeof frame) == sizeof frame) reported = frame;
        ::close(fds[0]);
        // The child must have died by the signal. Exit codes tell its own failures apart: 3 for a
        // store in memory, 4 for a failed commit and 5 for a failed report.
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended by itself with status " << WEXITSTATUS(status);
        ASSERT_GE(reported, kFramesBeforeKill);

        LogCapture log;
        auto store = SettingsStore::Open(dir.path());
        ASSERT_FALSE(store->IsInMemory());
        EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0u)
            << "the file must open cleanly";
        // At least, not equal: the child may die between a commit and its report. If 172 was the
        // last one reported, the file may already hold 173.
        EXPECT_GE(store->GetInt("lastFrame" + std::to_string(round), 0), reported);
        int missing = 0;
        for (int f = 1; f <= reported; ++f) {
            const std::string prefix = "r" + std::to_string(round) + "f" + std::to_string(f) + "k";
            for (int k = 0; k < kKeysPerFrame; ++k) {
                if (store->GetInt(prefix + std::to_string(k), -1) != f * 100 + k) ++missing;
                if (store->GetString(prefix + std::to_string(k) + "s", "") !=
                    std::string(200, 'x') + std::to_string(f))
                    ++missing;
            }
        }
        EXPECT_EQ(missing, 0) << "round " << round << ", " << reported << " frames reported";
    }
}

// ---------------------------------------------------------------------------------------------
// Files that are not a usable store are moved aside, never deleted.

struct BrokenCase {
    // Becomes the test's suffix, so it must be unique and made of letters and digits.
    const char* name;
    // Puts the broken thing at the given path, where the store will look for its file.
    void (*make)(const fs::path& file);
};

// Ways to be unusable: bytes that are no database, a proper signature followed by a ruined header,
// a healthy database whose prefs table has other columns, and a folder in the file's place.
const BrokenCase kBrokenCases[] = {
    {"Garbage",
     [](const fs::path& f) {
         WriteBytes(f, std::string(5000, '\x5a') + "not a database");
         // A log file beside the database must move with it, or it would be left lying next to the
         // fresh one.
         WriteBytes(f.string() + "-wal", "stale wal bytes");
     }},
    {"TornHeader",
     [](const fs::path& f) {
         // The length 16 takes in the NUL that ends SQLite's signature; the filler brings the file
         // to 4096 bytes.
         WriteBytes(f, std::string("SQLite format 3\0", 16) + std::string(4080, '\xff'));
     }},
    {"WrongColumns", [](const fs::path& f) { RawSql(f, "CREATE TABLE prefs(name TEXT, number INTEGER)"); }},
    {"Directory", [](const fs::path& f) { fs::create_directory(f); }},
};

class SettingsStoreBroken : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(SettingsStoreBroken, IsMovedAsideAndAFreshStoreStarted) {
    TempDir dir;
    const fs::path file = dir.path() / "settings.db";
    GetParam().make(file);
    const bool wasFile = fs::is_regular_file(file);
    // Read before the store opens, to prove later that the file was moved with its contents
    // unchanged. A folder has no bytes to compare.
    const std::string bytes = wasFile ? ReadBytes(file) : "";
    const bool hadWal = fs::exists(file.string() + "-wal");

    LogCapture log;
    auto store = SettingsStore::Open(dir.path());
    ASSERT_FALSE(store->IsInMemory());
    EXPECT_FALSE(store->HasKey("anything"));

    fs::path moved;
    // Looks for the copy by its prefix, since the time in the name is not known, and passes over
    // the log that was moved along with it.
    for (auto& name : FilesIn(dir.path()))
        if (name.string().rfind("settings.db.broken-", 0) == 0 &&
            name.string().find("-wal") == std::string::npos)
            moved = dir.path() / name;
    ASSERT_FALSE(moved.empty()) << "nothing moved aside";
    // settings.db.broken-YYYYMMDD-HHMMSS
    EXPECT_EQ(moved.filename().string().size(), std::string("settings.db.broken-20261222-221500").size());
    if (wasFile) {
        EXPECT_EQ(ReadBytes(moved), bytes);
    }
    if (hadWal) {
        // The log keeps the new name of its database plus "-wal", so the pair still belongs
        // together.
        EXPECT_EQ(ReadBytes(moved.string() + "-wal"), "stale wal bytes");
    }
    EXPECT_TRUE(log.ContainsSubstring(file.string()));
    EXPECT_TRUE(log.ContainsSubstring(moved.string()));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);

    // The fresh store must be fully usable: the value is saved on closing and found on the next
    // open.
    store->SetInt("Coin", 9);
    store.reset();
    EXPECT_EQ(SettingsStore::Open(dir.path())->GetInt("Coin", 0), 9);
}

INSTANTIATE_TEST_SUITE_P(, SettingsStoreBroken, ::testing::ValuesIn(kBrokenCases),
                         [](const ::testing::TestParamInfo<BrokenCase>& p) {
                             return std::string(p.param.name);
                         });

// The time in a moved file's name has a resolution of one second, so a second break within that
// second needs another name or it would overwrite the first copy.
TEST(SettingsStoreFile, TwoBreaksInOneSecondKeepBothCopies) {
    TempDir dir;
    for (int i = 0; i < 2; ++i) {
        WriteBytes(dir.path() / "settings.db", "broken " + std::to_string(i));
        // The store is a temporary and closes at once; the next round then overwrites the fresh
        // file with broken bytes again.
        SettingsStore::Open(dir.path());
    }
    int copies = 0;
    for (auto& name : FilesIn(dir.path())) copies += name.string().rfind("settings.db.broken-", 0) == 0;
    EXPECT_EQ(copies, 2);
}

TEST(SettingsStoreFile, UsableFilesAreKeptAsTheyAre) {
    TempDir dir;
    const fs::path file = dir.path() / "settings.db";
    WriteBytes(file, "");  // an empty file is an empty database
    SettingsStore::Open(dir.path())->SetInt("a", 1);
    // An additional table made by hand does not make the file unusable, as long as prefs has its
    // expected shape.
    RawSql(file, "CREATE TABLE notes(t TEXT); INSERT INTO notes VALUES('kept')");

    LogCapture log;
    auto store = SettingsStore::Open(dir.path());
    EXPECT_EQ(store->GetInt("a", 0), 1);
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0u);
    for (auto& name : FilesIn(dir.path())) EXPECT_EQ(name.string().find("broken"), std::string::npos) << name;
}

TEST(SettingsStoreFile, HandEditedRowsOfTheWrongShapeReadAsMissing) {
    TempDir dir;
    const fs::path file = dir.path() / "settings.db";
    SettingsStore::Open(dir.path())->SetInt("ok", 1);
    RawSql(file,
           "INSERT INTO prefs VALUES('textInt', 0, 'abc'), ('wideInt', 0, 5000000000), ('oddKind', 7, 1),"
           " ('intFloat', 1, 3)");
    LogCapture log;
    auto store = SettingsStore::Open(dir.path());
    EXPECT_EQ(store->GetInt("textInt", -1), -1);
    // Read a second time on purpose: the count below would be 4 if each read gave a warning.
    EXPECT_EQ(store->GetInt("textInt", -1), -1);
    // 5000000000 does not fit a 32-bit int, whose maximum is 2147483647, so the row is treated as
    // missing and not cut down.
    EXPECT_EQ(store->GetInt("wideInt", -1), -1);
    EXPECT_EQ(store->GetInt("oddKind", -1), -1);
    // SQLite stores this 3 as an integer in a row of kind 1, and the float getter accepts it.
    EXPECT_EQ(store->GetFloat("intFloat", -1), 3.0f)
        << "a whole number typed into a float row is still a float";
    EXPECT_EQ(store->GetInt("ok", -1), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 3u) << "one warning per bad key, however often it is read";
    EXPECT_TRUE(log.ContainsSubstring("\"textInt\""));
}

// ---------------------------------------------------------------------------------------------
// When the disk refuses.

TEST(SettingsStoreFile, UnwritableFolderFallsBackToMemory) {
    TempDir dir;
    WriteBytes(dir.path() / "plain-file", "x");
    // A folder below a plain file cannot be created by anybody, root included, so this case runs
    // for each user.
    std::vector<fs::path> folders = {dir.path() / "plain-file" / "data"};
    // Permission bits do not stop root, so that case only runs for ordinary users.
    if (::geteuid() != 0) {
        fs::create_directory(dir.path() / "locked");
        // Read and enter, but no write: the folder can be listed, yet the database file cannot be
        // created in it.
        fs::permissions(dir.path() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        folders.push_back(dir.path() / "locked");
    }
    for (const fs::path& folder : folders) {
        LogCapture log;
        auto store = SettingsStore::Open(folder);
        EXPECT_TRUE(store->IsInMemory()) << folder;
        // With nothing to read there is no file behind the store, so the path is empty; the
        // read-only store tested below keeps its path.
        EXPECT_TRUE(store->Path().empty());
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
        EXPECT_TRUE(log.ContainsSubstring(folder.string()));
        store->SetInt("Coin", 4);
        // Committing in memory counts as success, so the game needs no special handling for this
        // state.
        EXPECT_TRUE(store->Commit());
        EXPECT_EQ(store->GetInt("Coin", 0), 4);
    }
}

// A store that cannot be written still shows the saved progress: a player with 12,345 coins never
// sees a fresh game. The run's changes live in memory, and the file is left exactly as it was.
class SettingsStoreUnwritable : public ::testing::TestWithParam<SettingsStore::RefuseWrites> {
  protected:
    TempDir dir;
    // Built from dir, so it must stay declared after it.
    fs::path file = dir.path() / "settings.db";
    bool hooked = false;

    // Makes the file or the folder read-only; where the OS still lets us write (root), the store's
    // hook refuses instead.
    void Lock() {
        const bool folder = GetParam() == SettingsStore::RefuseWrites::Folder;
        const fs::path target = folder ? dir.path() : file;
        fs::permissions(target, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        // Asks whether the chmod really stops this user, since it does not stop root.
        if (::access(target.c_str(), W_OK) == 0) {
            SettingsStore::SetRefuseWritesForTesting(GetParam());
            hooked = true;
        }
    }
    // Undoes both kinds of lock, whichever was used. It can run twice: tests call it to look at
    // the file again, and the destructor calls it too.
    void Unlock() {
        SettingsStore::SetRefuseWritesForTesting(SettingsStore::RefuseWrites::None);
        fs::permissions(dir.path(), fs::perms::owner_all, fs::perm_options::add);
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
    }
    // Runs even when an assertion ends the test early. The hook is static and would otherwise go
    // on refusing writes in later tests.
    ~SettingsStoreUnwritable() override { Unlock(); }
};

TEST_P(SettingsStoreUnwritable, ShowsTheSavedProgressAndKeepsChangesInMemory) {
    {
        auto store = SettingsStore::Open(dir.path());
        ASSERT_FALSE(store->IsInMemory());
        store->SetInt("Coin", 12345);
        store->SetFloat("Car_Peykan_0123_Oil", 0.25f);
        store->SetString("PlayerCars_AllKeys", "Peykan_0123");
    }
    // Taken after the first store has closed and before the lock, so a changed byte or an
    // additional file can only come from the locked run.
    const std::vector<fs::path> filesBefore = FilesIn(dir.path());
    const std::string bytesBefore = ReadBytes(file);
    Lock();
    {
        LogCapture log;
        auto store = SettingsStore::Open(dir.path());
        EXPECT_TRUE(store->IsInMemory());
        // Both are true here: changes live in memory, and the saved file was read but cannot be
        // written.
        EXPECT_TRUE(store->IsReadOnly());
        EXPECT_EQ(store->Path(), file);
        // The default differs from the saved number, so a fresh game would show up as 3000.
        EXPECT_EQ(store->GetInt("Coin", 3000), 12345);
        EXPECT_EQ(store->GetFloat("Car_Peykan_0123_Oil", 1), 0.25f);
        EXPECT_EQ(store->GetString("PlayerCars_AllKeys", ""), "Peykan_0123");
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
        EXPECT_EQ(log.Count(LogLevel::Error), 0u);
        EXPECT_TRUE(log.ContainsSubstring("in memory")) << (log.Lines().empty() ? "" : log.Lines()[0].text);

        store->SetInt("Coin", 12400);
        store->DeleteKey("PlayerCars_AllKeys");
        // Succeeds although nothing reaches the disk, so neither the changes nor the commit add a
        // second message.
        EXPECT_TRUE(store->Commit());
        EXPECT_EQ(store->GetInt("Coin", 0), 12400);
        EXPECT_FALSE(store->HasKey("PlayerCars_AllKeys"));
        EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 1u) << "said once";
    }
    Unlock();
    EXPECT_EQ(FilesIn(dir.path()), filesBefore) << "nothing moved aside or added";
    EXPECT_EQ(ReadBytes(file), bytesBefore) << "the file is left as it was";
    auto store = SettingsStore::Open(dir.path());
    EXPECT_FALSE(store->IsInMemory());
    // The 12400 of the locked run is gone with its store, and the saved value stands.
    EXPECT_EQ(store->GetInt("Coin", 0), 12345);
}

// A run killed before its log was copied into the file: what the log holds is read as well.
TEST_P(SettingsStoreUnwritable, AKilledRunsLogIsReadToo) {
    // Closes properly, so 100 is stored before the child starts.
    SettingsStore::Open(dir.path())->SetInt("Coin", 100);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto store = SettingsStore::Open(dir.path());
        store->SetInt("Coin", 12345);
        ::_exit(store->Commit() ? 0 : 1);  // no close: the frame stays in the -wal file
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Makes sure of the setup: without a filled log the test would not show that the log is read.
    ASSERT_GT(fs::file_size(file.string() + "-wal"), 0u);
    Lock();
    LogCapture log;
    auto store = SettingsStore::Open(dir.path());
    EXPECT_TRUE(store->IsReadOnly());
    // The three outcomes differ: 12345 means that the log was read, 100 that only the main file
    // was, and 3000 that neither was.
    EXPECT_EQ(store->GetInt("Coin", 3000), 12345);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << (log.Lines().empty() ? "" : log.Lines().back().text);
}

// An empty file is an empty store; nothing to show, nothing to report beyond the one warning.
TEST_P(SettingsStoreUnwritable, AnEmptyFileIsAnEmptyStore) {
    WriteBytes(file, "");
    // Must come after the empty file is written, which the lock would prevent.
    Lock();
    LogCapture log;
    auto store = SettingsStore::Open(dir.path());
    EXPECT_TRUE(store->IsInMemory());
    EXPECT_FALSE(store->HasKey("Coin"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << (log.Lines().empty() ? "" : log.Lines().back().text);
}

INSTANTIATE_TEST_SUITE_P(
    , SettingsStoreUnwritable,
    ::testing::Values(SettingsStore::RefuseWrites::File, SettingsStore::RefuseWrites::Folder),
    [](const ::testing::TestParamInfo<SettingsStore::RefuseWrites>& p) {
        return std::string(p.param == SettingsStore::RefuseWrites::File ? "ReadOnlyFile" : "ReadOnlyFolder");
    });

// A float row beyond float's range has no float to become: it reads as missing, like a row of
// the wrong kind.
TEST(SettingsStoreFile, FloatRowsBeyondFloatRangeReadAsMissing) {
    TempDir dir;
    SettingsStore::Open(dir.path())->SetInt("ok", 1);
    // 1e300 is a fine double but far above the float maximum of about 3.4e38. SQLite reads 9e999
    // as infinity, which a float can hold.
    RawSql(dir.path() / "settings.db",
           "INSERT INTO prefs VALUES('huge', 1, 1e300), ('tinyNeg', 1, -1e300), ('inf', 1, 9e999)");
    LogCapture log;
    auto store = SettingsStore::Open(dir.path());
    EXPECT_EQ(store->GetFloat("huge", 1), 1.0f);
    EXPECT_EQ(store->GetFloat("tinyNeg", 1), 1.0f);
    EXPECT_EQ(store->GetFloat("inf", 1), std::numeric_limits<float>::infinity()) << "infinity is a float";
    // One each for "huge" and "tinyNeg"; infinity is accepted silently.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
    EXPECT_TRUE(log.ContainsSubstring("\"huge\""));
}

TEST(SettingsStoreFile, FailedCommitKeepsTheWritesAndRetries) {
    TempDir dir;
    auto store = SettingsStore::Open(dir.path());
    store->SetInt("Coin", 1);
    ASSERT_TRUE(store->Commit());

    // Another program holding the write lock makes our commits fail.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "settings.db").c_str(), &other), SQLITE_OK);
    // Takes the write lock straight away, without waiting for a first write, and holds it until
    // the rollback.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    LogCapture log;
    store->SetInt("Coin", 2);
    // Wipes the stored 1 and the pending 2, so only "Gem" remains of this frame; a retry must keep
    // that order.
    store->DeleteAll();
    store->SetInt("Gem", 5);
    EXPECT_FALSE(store->Commit());
    // Added after a failed commit, to show that new writes join the waiting ones.
    store->SetInt("Nitro", 65);
    EXPECT_FALSE(store->Commit());
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "one error per run of failures, not one per frame";
    EXPECT_TRUE(store->HasPendingWrites());
    // Reads follow the pending changes although the file still holds the old row.
    EXPECT_FALSE(store->HasKey("Coin"));
    EXPECT_EQ(store->GetInt("Gem", 0), 5);

    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // A single commit now delivers what both failed ones left behind.
    EXPECT_TRUE(store->Commit());
    EXPECT_FALSE(store->HasPendingWrites());
    store.reset();

    store = SettingsStore::Open(dir.path());
    EXPECT_FALSE(store->HasKey("Coin"));
    EXPECT_EQ(store->GetInt("Gem", 0), 5);
    EXPECT_EQ(store->GetInt("Nitro", 0), 65);
}

// ---------------------------------------------------------------------------------------------

TEST(SettingsStoreCurrent, DefaultsToMemoryAndForgetsADestroyedStore) {
    // Starts from a known state, whatever an earlier test made current.
    SettingsStore::SetCurrent(nullptr);
    SettingsStore& fallback = SettingsStore::Current();
    EXPECT_TRUE(fallback.IsInMemory());
    // Asking again gives the same fallback, so values put into it are not lost between calls.
    EXPECT_EQ(&SettingsStore::Current(), &fallback);
    {
        auto mine = SettingsStore::OpenMemory();
        SettingsStore::SetCurrent(mine.get());
        EXPECT_EQ(&SettingsStore::Current(), mine.get());
        // Serials tell stores apart, so code that remembers one can notice that the current store
        // has changed.
        EXPECT_NE(mine->Serial(), fallback.Serial());
    }
    EXPECT_EQ(&SettingsStore::Current(), &fallback) << "a destroyed store must not stay current";
    // Leaves no current store behind for the tests that follow.
    SettingsStore::SetCurrent(nullptr);
}

}  // namespace
