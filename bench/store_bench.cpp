// A routine save (a counter that changes at every pick-up) as the frame sees it: synchronous,
// the frame waits for write and fsync; with the background writer it only hands the bytes
// over. Both are measured in the same run; the figure is their ratio.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/core/log.h"
#include "platform/store/prefs.h"

namespace {
using engine::Prefs;
using Clock = std::chrono::steady_clock;

// A store the size of a long-played game's.
Prefs Filled(const std::string& path) {
    Prefs prefs = Prefs::OpenFile(path);
    for (int i = 0; i < 40; ++i) prefs.SetInt("Key" + std::to_string(i), i);
    prefs.FlushDurable();
    return prefs;
}

void RoutineSave(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    std::string pattern = (std::filesystem::temp_directory_path() / "quayside-bench-XXXXXX").string();
    const std::filesystem::path folder = mkdtemp(pattern.data());
    Prefs synchronous = Filled((folder / "sync.json").string());
    Prefs background = Filled((folder / "background.json").string());
    background.StartBackgroundWriter();
    double syncSeconds = 0.0, backgroundSeconds = 0.0;
    int value = 0;
    for (auto _ : state) {
        ++value;
        synchronous.SetInt("CubeFirstClick", value);
        auto start = Clock::now();
        synchronous.Flush();
        auto middle = Clock::now();
        background.SetInt("CubeFirstClick", value);
        background.Flush();
        auto end = Clock::now();
        syncSeconds += std::chrono::duration<double>(middle - start).count();
        backgroundSeconds += std::chrono::duration<double>(end - middle).count();
    }
    background.FlushDurable();
    double n = static_cast<double>(state.iterations());
    state.counters["sync_us"] = syncSeconds / n * 1e6;
    state.counters["background_us"] = backgroundSeconds / n * 1e6;
    state.counters["ratio"] = backgroundSeconds / syncSeconds;
    state.SetLabel("goal: ratio below 0.2 (the frame does not wait on the disk)");
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(RoutineSave)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
