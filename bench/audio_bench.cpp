// Start-up cost of sound: making the whole bank (it must stay well under 100 ms, as it runs
// before the first frame of every run that is heard), the music alone, and one short effect.
#include <benchmark/benchmark.h>

#include "scene/sound_synthesis.h"

namespace {

void SoundBankSynthesis(benchmark::State& state) {
    std::size_t samples = 0;
    for (auto _ : state) {
        engine::synth::SoundBank bank = quayside::SynthesiseSoundBank();
        samples = 0;
        for (const auto& [name, pcm] : bank) samples += pcm.samples.size();
        benchmark::DoNotOptimize(bank);
    }
    state.counters["audio_s"] = static_cast<double>(samples) / engine::synth::kSampleRate;
}
BENCHMARK(SoundBankSynthesis)->Unit(benchmark::kMillisecond);

void SoundSynthesis(benchmark::State& state, const char* name) {
    for (auto _ : state) benchmark::DoNotOptimize(quayside::SynthesiseSound(name));
}
BENCHMARK_CAPTURE(SoundSynthesis, Music, "Music")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SoundSynthesis, Fanfare, "LevelEnd")->Unit(benchmark::kMillisecond);

}  // namespace
