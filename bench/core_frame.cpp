// Frame overhead of the core loop: idle behaviours, ticked behaviours and running routines.
#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {
// Overrides no callback, so its benchmark shows what a component costs by merely being there.
class Idle : public Behaviour {};

class Ticker : public Behaviour {
public:
    int ticks = 0;
    void Update() override { ++ticks; }
};

class Looper : public Behaviour {
public:
    int loops = 0;
    // The loop has no end: the co_await is what hands control back to the frame, and each resume
    // adds one to `loops`.
    Routine Loop() {
        for (;;) {
            co_await NextFrame();
            ++loops;
        }
    }
};

template <class T>
void Populate(int count) {
    for (int i = 0; i < count; ++i)
        GameObject::Create("b")->AddComponent<T>();
}

void BM_Frame_IdleBehaviours(benchmark::State& state) {
    Runtime rt;
    Populate<Idle>(static_cast<int>(state.range(0)));
    // One step before the timed loop keeps the first frame's work out of the measurement.
    rt.Step(1.0f / 60.0f);
    for (auto _ : state)
        rt.Step(1.0f / 60.0f);
}
BENCHMARK(BM_Frame_IdleBehaviours)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_Frame_TickedBehaviours(benchmark::State& state) {
    Runtime rt;
    Populate<Ticker>(static_cast<int>(state.range(0)));
    rt.Step(1.0f / 60.0f);
    for (auto _ : state)
        rt.Step(1.0f / 60.0f);
    // The rate is updates per second, and inverting it gives seconds per update. With 10000
    // behaviours, 100 iterations count as 1,000,000 updates.
    state.counters["ns_per_call"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Frame_TickedBehaviours)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_Frame_Routines(benchmark::State& state) {
    Runtime rt;
    for (int i = 0; i < state.range(0); ++i) {
        auto* l = GameObject::Create("r")->AddComponent<Looper>();
        // The routine is made from the same object that runs it, because its body writes that
        // object's `loops`.
        l->StartRoutine(l->Loop());
    }
    rt.Step(1.0f / 60.0f);
    for (auto _ : state)
        rt.Step(1.0f / 60.0f);
}
BENCHMARK(BM_Frame_Routines)->Arg(1000)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
