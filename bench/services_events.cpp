// Cost of reporting an analytics event: one JSON line built and written to the journal file in
// one system call (nothing written is lost when the app crashes), against the in-memory journal.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/sdk/AnalyticsParams.h"
#include "engine/sdk/EventJournal.h"

using namespace engine;

namespace {

AnalyticsParams FinishParams() {
    AnalyticsParams p;
    p.Add("level_number", 12)
        .Add("level_name", "Level2")
        .Add("level_count", 31)
        .Add("level_loop", 1)
        .Add("result", "win")
        .Add("time", 74);
    return p;
}

void BM_Journal_FileWrite(benchmark::State& state) {
    std::string dir = (std::filesystem::temp_directory_path() / "hs-bench-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    {
        EventJournal journal(std::filesystem::path(dir) / "analytics.jsonl");
        const AnalyticsParams params = FinishParams();
        for (auto _ : state)
            journal.Write("analytics", "event", "level_finish", params);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Journal_FileWrite)->Unit(benchmark::kMicrosecond);

void BM_Journal_MemoryWrite(benchmark::State& state) {
    EventJournal journal({});
    const AnalyticsParams params = FinishParams();
    for (auto _ : state)
        journal.Write("analytics", "event", "level_finish", params);
}
BENCHMARK(BM_Journal_MemoryWrite)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
