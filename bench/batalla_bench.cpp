// Cost of the game's frames, headless: an idle battle, and the intro playing.

#include <benchmark/benchmark.h>

#include "app/juego.hpp"
#include "platform/sdl_audio.hpp"

namespace {

void corre_escena(benchmark::State& state, const char* escena) {
    app::Juego juego(ATALAYA_ASSETS);
    platform::SilentAudio audio;
    juego.tree.set_audio(&audio);
    juego.tree.set_scene_now(escena);
    for (auto _ : state) juego.tree.run_frame(1);
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_BatallaQuieta(benchmark::State& state) { corre_escena(state, "principal"); }
void BM_Intro(benchmark::State& state) { corre_escena(state, "eltejon"); }

}  // namespace

BENCHMARK(BM_BatallaQuieta);
BENCHMARK(BM_Intro)->Iterations(400);

BENCHMARK_MAIN();
