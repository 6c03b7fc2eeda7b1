#include "platform/store/settings_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <utility>
#include <vector>

#include "platform/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "settings.db";

std::atomic<std::uint64_t> g_nextSerial{1};
SettingsStore* g_current = nullptr;
// Made on demand and never destroyed: it may be reached until the very end of the process,
// and it holds nothing that needs writing.
SettingsStore* g_fallback = nullptr;
SettingsStore::RefuseWrites g_refuse = SettingsStore::RefuseWrites::None;

// Codes that mean the bytes on disk are not a store we can use, as opposed to the disk
// refusing us; only the former justify moving the file aside.
bool MeansBrokenFile(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

std::string Errmsg(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "out of memory";
}

// Runs a statement that may return rows, handing each row's first column as text to onRow.
template <class OnRow>
int Run(sqlite3* db, const char* sql, OnRow onRow) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(st, 0);
        onRow(st, text ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int Run(sqlite3* db, const char* sql) {
    return Run(db, sql, [](sqlite3_stmt*, const char*) {});
}

// Checks the prefs table, and makes it when missing unless checkOnly. False with why (and
// broken set) when the file holds a prefs table of another shape: we do not guess at
// converting someone else's data.
bool PrepareSchema(sqlite3* db, bool& broken, std::string& why, bool checkOnly = false) {
    struct Column {
        std::string name;
        int pk;
    };
    std::vector<Column> columns;
    int rc = Run(db, "PRAGMA table_info(prefs)", [&](sqlite3_stmt* st, const char*) {
        const unsigned char* name = sqlite3_column_text(st, 1);
        columns.push_back({name ? reinterpret_cast<const char*>(name) : "", sqlite3_column_int(st, 5)});
    });
    if (rc != SQLITE_OK) {
        broken = MeansBrokenFile(rc);
        why = Errmsg(db);
        return false;
    }
    if (columns.empty()) {
        if (checkOnly) return true;
        rc = Run(db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value)");
        if (rc != SQLITE_OK) {
            broken = MeansBrokenFile(rc);
            why = Errmsg(db);
            return false;
        }
        return true;
    }
    bool ok = columns.size() == 3 && columns[0].name == "key" && columns[0].pk == 1 &&
              columns[1].name == "kind" && columns[2].name == "value";
    if (!ok) {
        broken = true;
        why = "table prefs has the columns (";
        for (std::size_t i = 0; i < columns.size(); ++i) why += (i ? ", " : "") + columns[i].name;
        why += ") instead of (key, kind, value)";
    }
    return ok;
}

// A non-empty file must start with SQLite's header. Checked by hand, because letting SQLite
// open garbage can already reset the -wal file beside it that we want to keep.
bool HasSqliteHeader(const fs::path& file) {
    static constexpr char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                        'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    std::error_code ec;
    if (!fs::exists(file, ec) || fs::file_size(file, ec) == 0) return true;
    char head[16] = {};
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;  // unreadable: let SQLite report why
    ssize_t got = ::read(fd, head, sizeof head);
    ::close(fd);
    return got == static_cast<ssize_t>(sizeof head) && std::memcmp(head, kMagic, sizeof head) == 0;
}

// "settings.db" -> "settings.db.broken-20261222-221500", with a counter if that is taken.
fs::path BrokenName(const fs::path& file) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string base = file.string() + ".broken-" + stamp;
    std::string name = base;
    std::error_code ec;
    for (int n = 2; fs::exists(name, ec) || fs::exists(name + "-wal", ec) || fs::exists(name + "-shm", ec);
         ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

// Moves the file and its WAL and shared-memory files together: an old WAL left beside a
// fresh database would be replayed into it.
bool MoveAside(const fs::path& file, fs::path& moved, std::string& why) {
    moved = BrokenName(file);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        fs::path from = file.string() + suffix;
        fs::path to = moved.string() + suffix;
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(from, ec))) continue;
        fs::rename(from, to, ec);
        if (ec) {
            why = "cannot rename " + from.string() + " to " + to.string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

// Tries to create a file in dir, since SQLite needs to make its -wal and -shm files there.
bool FolderWritable(const fs::path& dir, std::string& why) {
    fs::path probe = dir / (".write-test-" + std::to_string(::getpid()));
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

}  // namespace

struct SettingsStore::Statements {
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* clear = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;

    ~Statements() {
        for (sqlite3_stmt* st : {put, del, clear, begin, commit, rollback}) sqlite3_finalize(st);
    }

    bool Prepare(sqlite3* db) {
        const std::pair<sqlite3_stmt**, const char*> all[] = {
            {&put,
             "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
             "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
            {&del, "DELETE FROM prefs WHERE key = ?1"},
            {&clear, "DELETE FROM prefs"},
            {&begin, "BEGIN IMMEDIATE"},
            {&commit, "COMMIT"},
            {&rollback, "ROLLBACK"},
        };
        for (auto& [slot, sql] : all)
            if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr) != SQLITE_OK)
                return false;
        return true;
    }
};

// Steps a cached statement to completion and readies it for the next use; the first failure's
// message and code are kept in error and code before the reset can replace them.
static int StepOnce(sqlite3_stmt* st, std::string& error, int& code) {
    int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW && error.empty()) {
        error = sqlite3_errmsg(sqlite3_db_handle(st));
        code = rc;
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc;
}

SettingsStore::SettingsStore(sqlite3* db, fs::path path)
    : db_(db),
      stmt_(db ? std::make_unique<Statements>() : nullptr),
      path_(std::move(path)),
      serial_(g_nextSerial++) {}

SettingsStore::~SettingsStore() {
    if (g_current == this) g_current = nullptr;
    if (HasPendingWrites() && !Commit()) {
        Log::Error("[SettingsStore] closing ", path_.string(), " with ",
                   dirty_.size() + (clearAllPending_ ? 1 : 0),
                   " changes that could not be written; they are lost");
    }
    stmt_.reset();
    if (db_) sqlite3_close_v2(db_);
}

std::unique_ptr<SettingsStore> SettingsStore::OpenMemory() {
    return std::unique_ptr<SettingsStore>(new SettingsStore(nullptr, {}));
}

std::unique_ptr<SettingsStore> SettingsStore::OpenMemoryCopy(const SettingsStore& from) {
    std::unique_ptr<SettingsStore> copy = OpenMemory();
    copy->values_ = from.values_;
    return copy;
}

std::unique_ptr<SettingsStore> SettingsStore::OpenFile(const fs::path& file, bool& broken, std::string& why) {
    broken = false;
    std::error_code ec;
    auto status = fs::status(file, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        broken = true;
        why = "not a regular file";
        return nullptr;
    }

    if (!HasSqliteHeader(file)) {
        broken = true;
        why = "not an SQLite database";
        return nullptr;
    }

    sqlite3* db = nullptr;
    const int flags =
        g_refuse == RefuseWrites::File ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
    auto fail = [&](int code) -> std::unique_ptr<SettingsStore> {
        if (code != SQLITE_OK) {
            broken = MeansBrokenFile(code);
            why = Errmsg(db);
        }
        sqlite3_close_v2(db);
        return nullptr;
    };
    if (rc != SQLITE_OK) return fail(rc);
    if (sqlite3_db_readonly(db, "main") == 1) {
        why = "the file is read-only";
        return fail(SQLITE_OK);
    }
    // A support tool holding the file should cost a frame a few milliseconds at most;
    // a commit that still cannot get in is retried next frame.
    sqlite3_busy_timeout(db, 5);

    // Only reads until the file is known to be ours, so that a file moved aside keeps its bytes.
    std::string check;
    rc = Run(db, "PRAGMA quick_check", [&](sqlite3_stmt*, const char* text) {
        if (check.empty()) check = text;
    });
    if (rc != SQLITE_OK) return fail(rc);
    if (check != "ok") {
        broken = true;
        why = "integrity check failed: " + check;
        return fail(SQLITE_OK);
    }
    if (!PrepareSchema(db, broken, why, true)) return fail(SQLITE_OK);

    std::string mode;
    rc = Run(db, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt*, const char* text) { mode = text; });
    if (rc != SQLITE_OK) return fail(rc);
    if (mode != "wal")
        Log::Warning("[SettingsStore] ", file.string(), " runs in journal mode ", mode, " instead of wal");
    // NORMAL in WAL mode: a commit survives the process being killed, only a power cut can
    // lose the last ones, and the file stays whole either way. FULL would sync every frame.
    rc = Run(db, "PRAGMA synchronous=NORMAL");
    if (rc != SQLITE_OK) return fail(rc);
    if (!PrepareSchema(db, broken, why)) return fail(SQLITE_OK);

    std::unique_ptr<SettingsStore> store(new SettingsStore(db, file));
    // On failure the store's destructor closes db.
    if (!store->stmt_->Prepare(db)) {
        why = Errmsg(db);
        broken = MeansBrokenFile(sqlite3_errcode(db));
        return nullptr;
    }
    if (!store->LoadRows(db, why)) {
        broken = MeansBrokenFile(sqlite3_errcode(db));
        return nullptr;
    }
    return store;
}

namespace {

// "file:" URI of a path, for the open parameters only a URI can carry.
std::string FileUri(const fs::path& file) {
    std::string uri = "file:";
    for (char c : file.string()) {
        if (c == '%' || c == '?' || c == '#') {
            static constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
            uri += kHex[static_cast<unsigned char>(c) & 0xF];
        } else {
            uri += c;
        }
    }
    return uri;
}

bool HasBytes(const fs::path& file) {
    std::error_code ec;
    return fs::is_regular_file(file, ec) && fs::file_size(file, ec) > 0 && !ec;
}

}  // namespace

std::unique_ptr<SettingsStore> SettingsStore::OpenReadOnly(const fs::path& file, std::string& why) {
    const bool hasWal = HasBytes(file.string() + "-wal");
    // Without a -wal file the file alone holds everything, and reading it as immutable makes
    // SQLite create nothing beside it. With one, a plain read-only open also reads the log; where
    // that cannot be done (no room or no right to share memory beside the file) the file alone is
    // read as a last resort, missing the last frames.
    const std::string uri = FileUri(file);
    std::vector<std::pair<std::string, bool>> attempts;
    if (hasWal) attempts.emplace_back(uri + "?mode=ro", true);
    attempts.emplace_back(uri + "?immutable=1", false);
    std::string firstWhy;
    for (const auto& [name, readsWal] : attempts) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        std::unique_ptr<SettingsStore> store;
        bool broken = false;
        std::string attemptWhy;
        if (rc == SQLITE_OK && PrepareSchema(db, broken, attemptWhy, true)) {
            bool hasTable = false;
            rc = Run(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'",
                     [&](sqlite3_stmt*, const char*) { hasTable = true; });
            store.reset(new SettingsStore(nullptr, file));
            // A file without the table (an empty file) simply holds no settings yet.
            if (rc != SQLITE_OK || (hasTable && !store->LoadRows(db, attemptWhy))) {
                if (attemptWhy.empty()) attemptWhy = Errmsg(db);
                store.reset();
            }
        } else if (rc != SQLITE_OK || attemptWhy.empty()) {
            attemptWhy = Errmsg(db);
        }
        sqlite3_close_v2(db);
        if (store) {
            if (!readsWal && hasWal)
                Log::Error("[SettingsStore] could not read ", file.string(),
                           "-wal; the settings saved last before it are shown");
            return store;
        }
        if (firstWhy.empty()) firstWhy = attemptWhy;
    }
    why = firstWhy;
    return nullptr;
}

std::unique_ptr<SettingsStore> SettingsStore::Open(const fs::path& dataDir) {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    std::string why;
    if (ec || !fs::is_directory(dataDir)) {
        Log::Warning("[SettingsStore] cannot create the data folder ", dataDir.string(), " (",
                     ec ? ec.message() : "not a folder", "); settings are kept in memory for this run");
        return OpenMemory();
    }
    const fs::path file = dataDir / kFileName;

    // Saved progress that cannot be written is still shown: its rows are read and the run's
    // changes live in memory, with the file left exactly as it is.
    auto readOnly = [&](const std::string& problem) -> std::unique_ptr<SettingsStore> {
        std::error_code existsEc;
        if (!fs::exists(file, existsEc)) {
            Log::Warning("[SettingsStore] ", problem, "; settings are kept in memory for this run");
            return OpenMemory();
        }
        std::string readWhy;
        if (auto store = OpenReadOnly(file, readWhy)) {
            Log::Warning("[SettingsStore] ", problem, "; read the saved settings from ", file.string(),
                         " and keeping this run's changes in memory only");
            return store;
        }
        Log::Error("[SettingsStore] ", problem, ", and cannot read ", file.string(), " either (", readWhy,
                   "); it is left as it is and settings are kept in memory for this run");
        return OpenMemory();
    };

    if (g_refuse == RefuseWrites::Folder) why = "refused for a test";
    if (!why.empty() || !FolderWritable(dataDir, why))
        return readOnly("cannot write in the data folder " + dataDir.string() + " (" + why + ")");

    bool broken = false;
    if (auto store = OpenFile(file, broken, why)) return store;
    if (!broken) return readOnly("cannot open " + file.string() + " for writing (" + why + ")");

    fs::path moved;
    std::string moveWhy;
    if (!MoveAside(file, moved, moveWhy)) {
        Log::Error("[SettingsStore] ", file.string(), " is not a usable settings store (", why,
                   ") and could not be moved aside (", moveWhy,
                   "); it is left as it is and settings are kept in memory for this run");
        return OpenMemory();
    }
    Log::Error("[SettingsStore] ", file.string(), " is not a usable settings store (", why, "); moved it to ",
               moved.string(), " and started a fresh store");
    if (auto store = OpenFile(file, broken, why)) return store;
    Log::Warning("[SettingsStore] cannot create a fresh ", file.string(), " (", why,
                 "); settings are kept in memory for this run");
    return OpenMemory();
}

void SettingsStore::SetRefuseWritesForTesting(RefuseWrites refuse) {
    g_refuse = refuse;
}

// Rows can be edited by hand with the sqlite3 tool, so a value is only taken when it matches
// its kind; other rows are reported and left in the file untouched.
bool SettingsStore::LoadRows(sqlite3* db, std::string& why) {
    int rc = Run(db, "SELECT key, kind, value FROM prefs", [&](sqlite3_stmt* st, const char*) {
        const char* keyText = static_cast<const char*>(sqlite3_column_blob(st, 0));
        std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
        int kind = sqlite3_column_int(st, 1);
        int type = sqlite3_column_type(st, 2);
        std::string problem;
        if (kind == static_cast<int>(Kind::Int) && type == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(st, 2);
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                values_.emplace(std::move(key), static_cast<int>(v));
            else
                problem = "int value out of 32-bit range";
        } else if (kind == static_cast<int>(Kind::Float) &&
                   (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
            // A finite double beyond float's range has no float to become (the cast would be
            // undefined); infinity is a float and stays one.
            double d = sqlite3_column_double(st, 2);
            if (std::isfinite(d) && std::abs(d) > static_cast<double>(std::numeric_limits<float>::max()))
                problem = "float value out of 32-bit range";
            else
                values_.emplace(std::move(key), static_cast<float>(d));
        } else if (kind == static_cast<int>(Kind::String) && (type == SQLITE_TEXT || type == SQLITE_BLOB)) {
            const char* text = static_cast<const char*>(sqlite3_column_blob(st, 2));
            values_.emplace(
                std::move(key),
                std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 2))));
        } else {
            problem = "kind " + std::to_string(kind) + " does not match its value";
        }
        if (!problem.empty())
            Log::Warning("[SettingsStore] key \"", key, "\" in ", path_.string(), ": ", problem,
                         "; reading it as missing");
    });
    if (rc != SQLITE_OK) why = Errmsg(db);
    return rc == SQLITE_OK;
}

const SettingsStore::Value* SettingsStore::Lookup(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
    const Value* v = Lookup(key);
    const int* i = v ? std::get_if<int>(v) : nullptr;
    return i ? *i : defaultValue;
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const {
    const Value* v = Lookup(key);
    const float* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : defaultValue;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const Value* v = Lookup(key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string(defaultValue);
}

std::optional<SettingsStore::Kind> SettingsStore::KindOf(std::string_view key) const {
    const Value* v = Lookup(key);
    if (!v) return std::nullopt;
    return static_cast<Kind>(v->index());
}

bool SettingsStore::HasKey(std::string_view key) const {
    return Lookup(key) != nullptr;
}

void SettingsStore::MarkDirty(std::string_view key) {
    auto it = pending_.find(key);
    if (it == pending_.end()) it = pending_.emplace(std::string(key), false).first;
    if (it->second) return;
    it->second = true;
    dirty_.push_back(&*it);
}

void SettingsStore::ClearDirty() {
    for (PendingEntry* entry : dirty_) entry->second = false;
    dirty_.clear();
}

void SettingsStore::Put(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it != values_.end())
        it->second = std::move(value);
    else
        values_.emplace(std::string(key), std::move(value));
    MarkDirty(key);
}

void SettingsStore::SetInt(std::string_view key, int value) {
    Put(key, value);
}

void SettingsStore::SetFloat(std::string_view key, float value) {
    // SQLite turns NaN into NULL, so it would not even survive the next run.
    if (std::isnan(value)) {
        Log::Error("[SettingsStore] refused to store NaN under key \"", key,
                   "\"; the previous value is kept");
        return;
    }
    Put(key, value);
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    Put(key, std::string(value));
}

void SettingsStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    // Also for keys never loaded: a row we refused to read can still be deleted.
    MarkDirty(key);
}

void SettingsStore::DeleteAll() {
    values_.clear();
    ClearDirty();
    clearAllPending_ = true;
}

bool SettingsStore::WritePending() {
    const Statements& s = *stmt_;
    lastError_.clear();
    lastErrorCode_ = SQLITE_OK;
    if (StepOnce(s.begin, lastError_, lastErrorCode_) != SQLITE_DONE) return false;
    bool ok = !clearAllPending_ || StepOnce(s.clear, lastError_, lastErrorCode_) == SQLITE_DONE;
    for (auto entry = dirty_.begin(); ok && entry != dirty_.end(); ++entry) {
        const std::string* key = &(*entry)->first;
        const Value* v = Lookup(*key);
        if (!v) {
            sqlite3_bind_text(s.del, 1, key->data(), static_cast<int>(key->size()), SQLITE_STATIC);
            ok = StepOnce(s.del, lastError_, lastErrorCode_) == SQLITE_DONE;
            continue;
        }
        sqlite3_bind_text(s.put, 1, key->data(), static_cast<int>(key->size()), SQLITE_STATIC);
        sqlite3_bind_int(s.put, 2, static_cast<int>(v->index()));
        if (const int* i = std::get_if<int>(v)) {
            sqlite3_bind_int(s.put, 3, *i);
        } else if (const float* f = std::get_if<float>(v)) {
            sqlite3_bind_double(s.put, 3, static_cast<double>(*f));
        } else {
            const std::string& text = std::get<std::string>(*v);
            sqlite3_bind_text(s.put, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
        ok = StepOnce(s.put, lastError_, lastErrorCode_) == SQLITE_DONE;
    }
    if (ok && StepOnce(s.commit, lastError_, lastErrorCode_) == SQLITE_DONE) return true;
    if (!sqlite3_get_autocommit(db_)) StepOnce(s.rollback, lastError_, lastErrorCode_);
    return false;
}

// Copies the write-ahead log into the file and empties it, giving its disk space back.
bool SettingsStore::Checkpoint() {
    return sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_OK;
}

bool SettingsStore::Commit() {
    if (!HasPendingWrites()) return true;
    bool written = !db_ || WritePending();
    // On a full disk the log may hold the space the commit needs: once it is copied into the file
    // and emptied, the same commit can fit. Everything stays pending if it still does not.
    if (!written && (lastErrorCode_ & 0xff) == SQLITE_FULL && Checkpoint()) written = WritePending();
    if (written) {
        ClearDirty();
        clearAllPending_ = false;
        if (commitFailing_) {
            Log::Info("[SettingsStore] settings written to ", path_.string(), " again");
            commitFailing_ = false;
        }
        return true;
    }
    if (!commitFailing_) {
        std::size_t changes = dirty_.size() + (clearAllPending_ ? 1 : 0);
        Log::Error("[SettingsStore] could not write settings to ", path_.string(), " (", lastError_,
                   "); keeping ", changes, changes == 1 ? " change" : " changes",
                   " and trying again every frame");
        commitFailing_ = true;
    }
    return false;
}

SettingsStore& SettingsStore::Current() {
    if (!g_current) {
        if (!g_fallback) g_fallback = OpenMemory().release();
        g_current = g_fallback;
    }
    return *g_current;
}

void SettingsStore::SetCurrent(SettingsStore* store) {
    g_current = store;
}

}  // namespace engine
