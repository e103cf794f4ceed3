// Cost of the player's store on the main thread: one durable set, and the checkpoint that
// keeps the last good copy (online backup to memory, check, temporary file synced and renamed),
// alone and as a won house does them (four sets, then the checkpoint).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/storage/IntStore.h"

using namespace engine;

namespace {

/// A store holding the game's progress keys in a fresh folder, removed afterwards.
class BenchStore {
public:
    BenchStore() {
        dir_ = (std::filesystem::temp_directory_path() / "hs-bench-XXXXXX").string();
        if (mkdtemp(dir_.data()) == nullptr)
            return;
        store_ = IntStore::Open(std::filesystem::path(dir_) / "progress.db");
        for (const char* key : {"levelTry", "LevelCount", "LevelLoop", "LevelSave", "TotalDamage"})
            store_->SetInt(key, 1);
    }
    ~BenchStore() {
        store_.reset();
        std::filesystem::remove_all(dir_);
    }
    IntStore* get() const { return store_.get(); }

private:
    std::string dir_;
    std::unique_ptr<IntStore> store_;
};

void BM_Store_SetInt(benchmark::State& state) {
    BenchStore store;
    if (!store.get()) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    int32_t value = 0;
    for (auto _ : state)
        store.get()->SetInt("LevelSave", ++value);
}
BENCHMARK(BM_Store_SetInt)->Unit(benchmark::kMillisecond);

void BM_Store_Checkpoint(benchmark::State& state) {
    BenchStore store;
    if (!store.get()) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    for (auto _ : state)
        if (!store.get()->Checkpoint())
            state.SkipWithError("checkpoint failed");
}
BENCHMARK(BM_Store_Checkpoint)->Unit(benchmark::kMillisecond);

void BM_Store_WinWithCheckpoint(benchmark::State& state) {
    BenchStore store;
    if (!store.get()) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    int32_t n = 1;
    for (auto _ : state) {
        ++n;
        IntStore& s = *store.get();
        s.SetInt("TotalDamage", n * 100);
        s.SetInt("LevelCount", n);
        s.SetInt("LevelSave", n % 10 + 1);
        s.SetInt("LevelLoop", n / 10 + 1);
        s.Checkpoint();
    }
}
BENCHMARK(BM_Store_WinWithCheckpoint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
