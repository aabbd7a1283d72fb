// Cost of a log line such as the one the crowd writes every physics step, with and without a sink
// that wants it.

#include "platform/core/Log.h"

#include <benchmark/benchmark.h>

namespace {

// The loop alone, for reference: the figures below include this much.
void LoopOnly(benchmark::State& state) {
    for (auto _ : state) {
        int count = 3;
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(LoopOnly);

// No sink at all: the line is neither built nor delivered.
void NoSink(benchmark::State& state) {
    for (auto _ : state) {
        int count = 3;
        benchmark::DoNotOptimize(count);
        cf::Log::Info("Count of PCM is ", count);
    }
}
BENCHMARK(NoSink);

// A sink that wants errors only: information lines are still skipped by the level filter.
void SinkForOtherLevels(benchmark::State& state) {
    auto capture = std::make_shared<cf::CaptureSink>(cf::LevelBit(cf::LogLevel::Error));
    cf::Log::SinkHandle attached = cf::Log::AddSink(capture);
    for (auto _ : state) {
        int count = 3;
        benchmark::DoNotOptimize(count);
        cf::Log::Info("Count of PCM is ", count);
    }
}
BENCHMARK(SinkForOtherLevels);

// A capture sink that keeps every line, emptied every 4096 lines (included in the figure) so that
// memory stays bounded.
void CaptureSink(benchmark::State& state) {
    auto capture = std::make_shared<cf::CaptureSink>();
    cf::Log::SinkHandle attached = cf::Log::AddSink(capture);
    int lines = 0;
    for (auto _ : state) {
        int count = 3;
        benchmark::DoNotOptimize(count);
        cf::Log::Info("Count of PCM is ", count);
        if (++lines == 4096) {
            capture->Clear();
            lines = 0;
        }
    }
}
BENCHMARK(CaptureSink);

}  // namespace

BENCHMARK_MAIN();
