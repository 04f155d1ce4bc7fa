// Headless costs of the game: building the scene with a level, and one frame of the busiest
// shipped level while a cube is carried (every searching cube scans every cell each frame).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "flow/level_file.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "scene/harbour_scene.h"

namespace {
using namespace engine;
using namespace quayside;

// The level with the most cells in the shipped catalogue.
const Catalogue& Busiest() {
    static Catalogue catalogue = [] {
        CatalogueLoad load = LoadCatalogue(DefaultCataloguePath(), kCameraPresetCount);
        Catalogue busiest;
        std::size_t best = 0;
        for (const LevelData& level : load.catalogue->levels) {
            std::size_t cells = static_cast<std::size_t>(level.lineCount() * level.rowCount());
            if (cells >= best) {
                best = cells;
                busiest.levels = {level};
            }
        }
        return busiest;
    }();
    return catalogue;
}

void StartUp(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    for (auto _ : state) {
        auto engine = std::make_unique<Engine>();
        BuildHarbourScene(*engine, Busiest());
        engine->Frame(1.0 / 60.0);
        benchmark::DoNotOptimize(engine.get());
    }
}
BENCHMARK(StartUp)->Unit(benchmark::kMillisecond);

void Frame(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    Engine engine;
    BuildHarbourScene(engine, Busiest());
    for (int i = 0; i < 120; ++i) engine.Frame(1.0 / 60.0);
    Vec2 centre(540.0f, 960.0f);
    engine.input().QueuePointer({PointerEvent::Kind::Press, centre});
    float phase = 0.0f;
    for (auto _ : state) {
        phase += 0.05f;
        engine.input().QueuePointer({PointerEvent::Kind::Move, centre + Vec2(std::sin(phase), std::cos(phase)) * 200.0f});
        engine.Frame(1.0 / 60.0);
    }
    state.counters["objects"] = static_cast<double>(engine.scene().objectCount());
}
BENCHMARK(Frame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
