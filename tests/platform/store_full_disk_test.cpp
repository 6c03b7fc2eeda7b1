// A nearly full disk, without filling a real one: an SQLite file layer that refuses to let the
// files it has open grow past a byte budget, with SQLITE_FULL as a full disk gives.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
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

// --- the budgeted file layer -------------------------------------------------------------------

struct QuotaFile {
    sqlite3_file base;  // must come first: SQLite sees a QuotaFile as a sqlite3_file
    sqlite3_file* real;
};

sqlite3_vfs* g_real = nullptr;
std::vector<QuotaFile*> g_open;
sqlite3_int64 g_budget = -1;  // bytes all open files may hold together; -1: no limit
int g_refusals = 0;

sqlite3_int64 SizeOf(QuotaFile* f) {
    sqlite3_int64 size = 0;
    f->real->pMethods->xFileSize(f->real, &size);
    return size;
}

QuotaFile* Q(sqlite3_file* f) {
    return reinterpret_cast<QuotaFile*>(f);
}

int Close(sqlite3_file* f) {
    g_open.erase(std::remove(g_open.begin(), g_open.end(), Q(f)), g_open.end());
    return Q(f)->real->pMethods->xClose(Q(f)->real);
}
int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 off) {
    return Q(f)->real->pMethods->xRead(Q(f)->real, p, n, off);
}
int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 off) {
    if (g_budget >= 0) {
        sqlite3_int64 total = 0;
        for (QuotaFile* o : g_open) total += SizeOf(o);
        const sqlite3_int64 growth = std::max<sqlite3_int64>(0, off + n - SizeOf(Q(f)));
        if (total + growth > g_budget) {
            ++g_refusals;
            return SQLITE_FULL;
        }
    }
    return Q(f)->real->pMethods->xWrite(Q(f)->real, p, n, off);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    return Q(f)->real->pMethods->xTruncate(Q(f)->real, size);
}
int Sync(sqlite3_file* f, int flags) {
    return Q(f)->real->pMethods->xSync(Q(f)->real, flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Q(f)->real->pMethods->xFileSize(Q(f)->real, size);
}
int Lock(sqlite3_file* f, int l) {
    return Q(f)->real->pMethods->xLock(Q(f)->real, l);
}
int Unlock(sqlite3_file* f, int l) {
    return Q(f)->real->pMethods->xUnlock(Q(f)->real, l);
}
int CheckLock(sqlite3_file* f, int* out) {
    return Q(f)->real->pMethods->xCheckReservedLock(Q(f)->real, out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    return Q(f)->real->pMethods->xFileControl(Q(f)->real, op, arg);
}
int SectorSize(sqlite3_file* f) {
    return Q(f)->real->pMethods->xSectorSize(Q(f)->real);
}
int DeviceChars(sqlite3_file* f) {
    return Q(f)->real->pMethods->xDeviceCharacteristics(Q(f)->real);
}
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return Q(f)->real->pMethods->xShmMap(Q(f)->real, region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Q(f)->real->pMethods->xShmLock(Q(f)->real, offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
    Q(f)->real->pMethods->xShmBarrier(Q(f)->real);
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return Q(f)->real->pMethods->xShmUnmap(Q(f)->real, deleteFlag);
}
int Fetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out) {
    *out = nullptr;  // no memory mapping: every write goes through Write
    (void)f, (void)off, (void)n;
    return SQLITE_OK;
}
int Unfetch(sqlite3_file* f, sqlite3_int64 off, void* p) {
    (void)f, (void)off, (void)p;
    return SQLITE_OK;
}

const sqlite3_io_methods kMethods = {
    3,           Close,      Read,        Write,  Truncate, Sync,       FileSize, Lock,  Unlock, CheckLock,
    FileControl, SectorSize, DeviceChars, ShmMap, ShmLock,  ShmBarrier, ShmUnmap, Fetch, Unfetch};

int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    (void)vfs;
    QuotaFile* q = Q(file);
    q->base.pMethods = nullptr;
    q->real = reinterpret_cast<sqlite3_file*>(q + 1);
    int rc = g_real->xOpen(g_real, name, q->real, flags, outFlags);
    if (rc != SQLITE_OK || !q->real->pMethods) return rc;
    q->base.pMethods = &kMethods;
    g_open.push_back(q);
    return SQLITE_OK;
}

// Forwarded to the real layer for everything but opening files.
sqlite3_vfs g_quota;

// Installs the budgeted layer as SQLite's default while it lives.
struct QuotaLayer {
    QuotaLayer() {
        g_real = sqlite3_vfs_find(nullptr);
        g_quota = *g_real;
        g_quota.zName = "taxi-quota";
        g_quota.szOsFile = static_cast<int>(sizeof(QuotaFile)) + g_real->szOsFile;
        g_quota.xOpen = Open;
        g_quota.pNext = nullptr;
        g_quota.pAppData = nullptr;
        sqlite3_vfs_register(&g_quota, 1);
        g_budget = -1;
        g_refusals = 0;
    }
    ~QuotaLayer() {
        sqlite3_vfs_unregister(&g_quota);
        g_budget = -1;
    }
    static sqlite3_int64 Used() {
        sqlite3_int64 total = 0;
        for (QuotaFile* o : g_open) total += SizeOf(o);
        return total;
    }
};

std::string Filler(int frame, int key) {
    return std::string(900, static_cast<char>('a' + (frame + key) % 26));
}

// The game rewrites the same keys frame after frame, so the log holds pages the file already has:
// a checkpoint makes room without the file growing.
TEST(SettingsStoreFullDisk, ACheckpointMakesRoomAndNoWriteIsLost) {
    const testsupport::TempDir dir("taxi-store-full");
    QuotaLayer quota;
    auto store = SettingsStore::Open(dir.path());
    ASSERT_FALSE(store->IsInMemory());
    constexpr int kKeys = 30;
    int frame = 0;
    auto writeFrame = [&] {
        ++frame;
        for (int k = 0; k < kKeys; ++k) store->SetString("k" + std::to_string(k), Filler(frame, k));
        store->SetInt("Coin", frame);
    };
    writeFrame();
    ASSERT_TRUE(store->Commit());
    // Every page is in the file once, as after the log's last automatic checkpoint ...
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "settings.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // ... and then the log grows with newer copies of them until the disk is full.
    for (int i = 0; i < 40; ++i) {
        writeFrame();
        ASSERT_TRUE(store->Commit());
    }

    g_budget = QuotaLayer::Used();  // the disk is now full
    LogCapture log;
    writeFrame();
    EXPECT_TRUE(store->Commit()) << "a checkpoint should have made room";
    EXPECT_GT(g_refusals, 0) << "the budget never bit; the test proves nothing";
    for (int i = 0; i < 20; ++i) {
        writeFrame();
        EXPECT_TRUE(store->Commit()) << "frame " << frame;
    }
    EXPECT_FALSE(store->HasPendingWrites());
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    store.reset();

    g_budget = -1;
    store = SettingsStore::Open(dir.path());
    EXPECT_EQ(store->GetInt("Coin", 0), frame);
    for (int k = 0; k < kKeys; ++k)
        EXPECT_EQ(store->GetString("k" + std::to_string(k), ""), Filler(frame, k));
}

// New rows need the file to grow, which no checkpoint can give: the changes wait in memory and
// reach the file as soon as there is room, the deletions as well.
TEST(SettingsStoreFullDisk, ChangesWaitForRoomAndAllArriveTogether) {
    const testsupport::TempDir dir("taxi-store-full");
    QuotaLayer quota;
    auto store = SettingsStore::Open(dir.path());
    store->SetInt("Coin", 100);
    store->SetInt("Old", 1);
    ASSERT_TRUE(store->Commit());

    g_budget = QuotaLayer::Used();
    LogCapture log;
    int frames = 0;
    for (int i = 0; i < 5; ++i, ++frames) {
        for (int k = 0; k < 20; ++k)
            store->SetString("new" + std::to_string(i) + "-" + std::to_string(k), Filler(i, k));
        store->SetInt("Coin", 100 + i);
        EXPECT_FALSE(store->Commit());
    }
    store->DeleteKey("Old");
    EXPECT_FALSE(store->Commit());
    EXPECT_TRUE(store->HasPendingWrites());
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "one error for the run of failures";
    EXPECT_TRUE(log.ContainsSubstring("full")) << (log.Lines().empty() ? "" : log.Lines()[0].text);

    g_budget = -1;  // space again
    EXPECT_TRUE(store->Commit());
    EXPECT_FALSE(store->HasPendingWrites());
    store.reset();

    store = SettingsStore::Open(dir.path());
    EXPECT_EQ(store->GetInt("Coin", 0), 104);
    EXPECT_FALSE(store->HasKey("Old"));
    int missing = 0;
    for (int i = 0; i < frames; ++i)
        for (int k = 0; k < 20; ++k)
            missing +=
                store->GetString("new" + std::to_string(i) + "-" + std::to_string(k), "") != Filler(i, k);
    EXPECT_EQ(missing, 0);
}

}  // namespace
