// One look at a hot folder with a backlog: the queue brought up to date with
// what the folder holds, as the watch does before each photo.
#include "Arrivals.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void LookAtABacklog(benchmark::State& state)
{
    std::vector<Sighting> folder;
    for (int i = 0; i < state.range(0); ++i)
        folder.push_back({QStringLiteral("photo-%1.jpg").arg(i, 5, 10, QLatin1Char('0')), 2'000'000, 1});
    Arrivals arrivals(1000);
    arrivals.observe(folder, 0);
    qint64 now = 0;
    for (auto _ : state)
        arrivals.observe(folder, ++now);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(LookAtABacklog)->Arg(100)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond)->Complexity();

} // namespace

BENCHMARK_MAIN();
