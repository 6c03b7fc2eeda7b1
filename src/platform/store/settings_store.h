#pragma once
// The persistent key-value store: int, float and string values under case-sensitive keys,
// kept in an SQLite file ("settings.db", table prefs) so that progress survives the app.
//
// Every value is held in memory, loaded when the store opens, so reads never reach the disk.
// Writes change that copy at once and are written to the file in one transaction by Commit(),
// which the frame loop calls at the end of every frame and the app calls when it pauses or
// quits. The file runs in WAL mode with synchronous=NORMAL: a committed frame survives a killed
// process, a power cut may lose the last frames, and neither can leave a torn file. A commit
// that fails keeps its changes and is tried again next frame.
//
// Main thread only, like the rest of the game.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SettingsStore {
  public:
    // The stored kinds; their numbers are what the kind column holds.
    enum class Kind : int { Int = 0, Float = 1, String = 2 };

    // Opens or creates <dataDir>/settings.db. A file that is not a usable store is moved aside
    // (never deleted) and a fresh one started. When the file cannot be opened for writing (a
    // read-only file or folder, a full disk) its rows are still read, and the run's changes are
    // kept in memory only, with one warning; with no file to read the store starts empty in
    // memory. Never returns nullptr.
    static std::unique_ptr<SettingsStore> Open(const std::filesystem::path& dataDir);
    static std::unique_ptr<SettingsStore> OpenMemory();
    // A memory store holding what `from` holds now, pending writes included; nothing written to it
    // reaches `from` or its file (a demo drive plays on such a copy and leaves the progress alone).
    static std::unique_ptr<SettingsStore> OpenMemoryCopy(const SettingsStore& from);

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // A key that is missing or holds another kind gives the caller's default.
    int GetInt(std::string_view key, int defaultValue) const;
    float GetFloat(std::string_view key, float defaultValue) const;
    std::string GetString(std::string_view key, std::string_view defaultValue) const;

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);  // NaN is refused with an error
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    std::optional<Kind> KindOf(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the frame's changes to the file. Returns false when they could not be written
    // (they stay pending and the next Commit tries again). Nearly free when nothing changed.
    bool Commit();
    bool HasPendingWrites() const { return clearAllPending_ || !dirty_.empty(); }

    // The file the rows came from; empty for a store that never had one.
    const std::filesystem::path& Path() const { return path_; }
    // True when writes stay in memory: a memory store, or a file that could only be read.
    bool IsInMemory() const { return db_ == nullptr; }
    bool IsReadOnly() const { return db_ == nullptr && !path_.empty(); }

    // Tests only, since permission bits do not stop root: Open behaves as if the data folder, or
    // the settings file, refused to be written.
    enum class RefuseWrites { None, Folder, File };
    static void SetRefuseWritesForTesting(RefuseWrites refuse);

    // Distinct for every store made in this process, so holders of derived state can tell a
    // new store from an old one even when it reuses the address.
    std::uint64_t Serial() const { return serial_; }

    // The store game code uses. Without one set, an in-memory store is made on first use.
    static SettingsStore& Current();
    static void SetCurrent(SettingsStore* store);  // nullptr clears; a store clears itself on destruction

  private:
    using Value = std::variant<int, float, std::string>;
    struct Statements;
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };

    SettingsStore(sqlite3* db, std::filesystem::path path);
    static std::unique_ptr<SettingsStore> OpenFile(const std::filesystem::path& file, bool& broken,
                                                   std::string& why);
    // The rows of a file that cannot be written, or nullptr (with why) when it cannot be read.
    static std::unique_ptr<SettingsStore> OpenReadOnly(const std::filesystem::path& file, std::string& why);

    bool LoadRows(sqlite3* db, std::string& why);
    const Value* Lookup(std::string_view key) const;
    void Put(std::string_view key, Value value);
    void MarkDirty(std::string_view key);
    void ClearDirty();
    bool WritePending();
    bool Checkpoint();

    sqlite3* db_ = nullptr;  // nullptr for a memory store
    std::unique_ptr<Statements> stmt_;
    std::filesystem::path path_;
    std::uint64_t serial_ = 0;

    std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> values_;
    // Keys changed since the last commit (dirty_): written from values_, or deleted when absent
    // there. Every key ever marked keeps its entry in pending_, with a flag for "in dirty_", so
    // that the same keys saved frame after frame cost no allocation. clearAllPending_: every row
    // goes first.
    using PendingEntry = std::pair<const std::string, bool>;
    std::unordered_map<std::string, bool, KeyHash, std::equal_to<>> pending_;
    std::vector<PendingEntry*> dirty_;  // entries of pending_, which stay put when it grows
    bool clearAllPending_ = false;
    bool commitFailing_ = false;
    std::string lastError_;
    int lastErrorCode_ = 0;  // SQLite's code for lastError_
};

}  // namespace engine
