// Costs of the scene core: a frame over many components, many waiting routines, finding by name.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/Routine.h"
#include "platform/core/World.h"

namespace cf {
namespace {

class Ticker : public Component {
public:
    int ticks = 0;
    void OnFrame() override { ++ticks; }
};

class Sleeper : public Component {
public:
    Routine Sleep() {
        // A wait of 1000 s spans 60000 frames of 1/60 s, so the measured cost is mainly that of
        // routines that stay suspended. The loop starts a new wait whenever one ends.
        for (;;) co_await WaitSeconds(1000.0);
    }
};

// "prefix" followed by the number i (built with append: GCC 12 warns falsely on "literal" + string).
std::string Numbered(const char* prefix, long i) {
    std::string name = prefix;
    name += std::to_string(i);
    return name;
}

void BM_FrameOverComponents(benchmark::State& state) {
    World world;
    for (int i = 0; i < state.range(0); ++i) world.CreateObject(Numbered("o", i)).AddComponent<Ticker>();
    // One frame outside the timed loop keeps the work of the first frame after creation out of the
    // measurement.
    world.Frame(1 / 60.0f);
    for (auto _ : state) world.Frame(1 / 60.0f);
    // Counts one item per component and frame, so the reported rate is component updates per
    // second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameOverComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithWaitingRoutines(benchmark::State& state) {
    World world;
    for (int i = 0; i < state.range(0); ++i) {
        auto& s = world.CreateObject(Numbered("o", i)).AddComponent<Sleeper>();
        s.StartRoutine(s.Sleep());
    }
    world.Frame(1 / 60.0f);
    for (auto _ : state) world.Frame(1 / 60.0f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithWaitingRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FindByName(benchmark::State& state) {
    World world;
    for (int i = 0; i < state.range(0); ++i) world.CreateObject(Numbered("object ", i));
    // The name of the object created last, "object 9999" for 10000 objects. All names share the
    // prefix, so they differ only in their digits.
    const std::string last = Numbered("object ", state.range(0) - 1);
    // DoNotOptimize keeps the compiler from dropping a search whose result is not used.
    for (auto _ : state) benchmark::DoNotOptimize(world.Find(last));
}
BENCHMARK(BM_FindByName)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cf

BENCHMARK_MAIN();
