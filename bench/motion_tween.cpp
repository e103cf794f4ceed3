// 2,000 live tweens advanced for one frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

// Spreads 2,000 tweens over 500 transforms, four to each, and times one advance of the whole set.
// The kind follows i % 3, so target 0 gets tweens 0, 500, 1000 and 1500: a move, a scale, a
// rotation and another move.
void BM_Tweens2000OneFrame(benchmark::State& state) {
    Runtime rt;
    std::vector<Transform*> targets;
    for (int i = 0; i < 500; ++i)
        targets.push_back(GameObject::Create("T")->transform());
    // Long enough never to finish while measured; four kinds spread over the targets.
    for (int i = 0; i < 2000; ++i) {
        Transform& t = *targets[static_cast<size_t>(i % 500)];
        switch (i % 3) {
            case 0:
                DOMove(t, {1, 2, 3}, 1e6f);
                break;
            case 1:
                DORotate(t, {0, 170, 0}, 1e6f);
                break;
            default:
                DOScale(t, 2.0f, 1e6f);
                break;
        }
    }
    TweenSystem& system = rt.GetOrAdd<TweenSystem>();
    for (auto _ : state)
        system.Advance(1.0f / 60.0f, 1.0f / 60.0f);
    // Read after the loop, so the report shows whether the load was still complete at the end.
    state.counters["live"] = system.activeCount();
}
BENCHMARK(BM_Tweens2000OneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
