// Cost of the settings store as the game uses it: a few writes per frame and one commit at the
// end of the frame, on a real file; and reads, which the game does on every property access.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/store/settings_store.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using engine::SettingsStore;

namespace {

class TempStore {
  public:
    // The store makes its folder itself, inside a fresh one of ours.
    TempStore() { store_ = SettingsStore::Open(scratch_.path() / "store"); }
    ~TempStore() { store_.reset(); }
    SettingsStore& operator*() { return *store_; }
    SettingsStore* operator->() { return store_.get(); }

  private:
    testsupport::TempDir scratch_{"taxi-bench-store"};
    std::unique_ptr<SettingsStore> store_;
};

// Key names shaped like the game's ("Car_<car>_<consumable>").
std::vector<std::string> MakeKeys(int n) {
    std::vector<std::string> keys;
    for (int i = 0; i < n; ++i)
        keys.push_back("Car_Car" + std::to_string(i / 6) + "_Consumable" + std::to_string(i % 6));
    return keys;
}

// N writes spread over int, float and string keys, then the frame's commit.
void BM_FrameWritesAndCommit(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    TempStore store;
    const int writes = static_cast<int>(state.range(0));
    const auto keys = MakeKeys(600);
    std::size_t next = 0;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int w = 0; w < writes; ++w) {
            const std::string& key = keys[next++ % keys.size()];
            switch (w % 3) {
                case 0:
                    store->SetInt(key, frame);
                    break;
                case 1:
                    store->SetFloat(key, static_cast<float>(frame) * 0.5f);
                    break;
                default:
                    store->SetString(key, "Peykan;Dyane;" + std::to_string(frame));
                    break;
            }
        }
        if (!store->Commit()) state.SkipWithError("commit failed");
    }
    state.SetItemsProcessed(state.iterations() * writes);
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameWritesAndCommit)->Arg(1)->Arg(10)->Arg(100);

// Most frames write nothing; their commit must cost next to nothing.
void BM_CommitWithNothingPending(benchmark::State& state) {
    TempStore store;
    store->SetInt("Coin", 1);
    store->Commit();
    for (auto _ : state) benchmark::DoNotOptimize(store->Commit());
}
BENCHMARK(BM_CommitWithNothingPending);

// Reads: committed int, committed string (a copy), a missing key, and a key written this frame.
void BM_Read(benchmark::State& state) {
    TempStore store;
    const auto keys = MakeKeys(600);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        store->SetInt(keys[i] + "_i", static_cast<int>(i));
        store->SetString(keys[i] + "_s", "Peykan;Dyane;Peugeot_504");
    }
    store->Commit();
    const int mode = static_cast<int>(state.range(0));
    static const char* suffixes[] = {"_i", "_s", "_missing", "_i"};
    std::vector<std::string> read;
    for (const auto& key : keys) read.push_back(key + suffixes[mode]);
    if (mode == 3) {
        for (std::size_t i = 0; i < read.size(); ++i) store->SetInt(read[i], 5);  // pending for the whole run
    }
    std::size_t next = 0;
    for (auto _ : state) {
        const std::string& key = read[next++ % read.size()];
        if (mode == 1)
            benchmark::DoNotOptimize(store->GetString(key, ""));
        else
            benchmark::DoNotOptimize(store->GetInt(key, 0));
    }
    static const char* names[] = {"int", "string", "missing", "pending"};
    state.SetLabel(names[mode]);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Read)->Arg(0)->Arg(1)->Arg(2)->Arg(3);

// Start-up: opening an existing file of a full garage's keys (checks and all).
void BM_Open(benchmark::State& state) {
    TempStore seed;
    const auto keys = MakeKeys(600);
    for (const auto& key : keys) seed->SetFloat(key, 0.5f);
    seed->Commit();
    const fs::path dir = seed->Path().parent_path();
    for (auto _ : state) benchmark::DoNotOptimize(SettingsStore::Open(dir));
}
BENCHMARK(BM_Open);

}  // namespace

BENCHMARK_MAIN();
