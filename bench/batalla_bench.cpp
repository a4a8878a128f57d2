// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the game's frames, headless.
//
//  BM_BatallaEntera   the whole battle with the next-wave button pressed as soon as it shows
//                     and no defence, from the first frame until the last attacker has left;
//                     reports frames per second and the speed-up over real time at 60 fps.
//  BM_BatallaDefendida the battle defended by the strategy (tools/estrategia/estrategia.txt),
//                     fed through the headless runner's script player for the 90,000 frames
//                     that the headless check runs; the same counters, and the lives left.
//  BM_Soak            30 defended battles one after another in one game, the battle screen
//                     opened anew for each as the title's Empezar does; the processor time of
//                     each battle and the resident memory after it (/proc/self/statm), the first
//                     against the last. A leak or a slowdown over a long session shows here;
//                     the memory must stay within 5 % of the first battle's, and every battle
//                     must end in the same state.
//  BM_Multitud/N      one frame with N attackers alive at once on the four lanes, to show
//                     that the cost grows about linearly with the number of units.
//  BM_Refriega/N      one frame with N attackers fighting N/10 commoners posted among them:
//                     the crowd in contact, with every body's health raised so that the
//                     fights last the whole measurement. Also reported: the pairs of shapes in
//                     contact in a frame (an area's and a body's) and the frame's time per pair.
//  BM_BatallaQuieta   one frame of an idle battle (before the first attackers come).
//  BM_Dibujo/N/cache:C drawing one 1920x1080 battle frame with N attackers through SDL's
//                     software renderer (the slowest way the game draws), with the turned
//                     copies of the sprites (C = 1, as the game draws) or with SDL turning each
//                     sprite itself (C = 0). Also reported: the copies kept and the memory they
//                     take, and cold_ms, the first frame with the copies on (all of them made).
//  BM_PrimerFrame/S/P the slowest of the first three frames of the title (S=0) or of the
//                     battle (S=1), game logic and drawing, in a fresh renderer, in real time
//                     as in the window: the intro plays for half a second and is skipped, the
//                     title shows for half a second, then Empezar and its one-second wait.
//                     P=1 rasterises the pictures ahead on worker threads and makes their
//                     textures in each frame's spare time, as the window does; P=0 does
//                     neither, so each picture is rasterised at its first draw.
//
//   build/atalaya_bench [--benchmark_filter=Entera]
//   taskset -c 2 build/atalaya_bench --benchmark_filter=Batalla   (one core, for the speed-ups)

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <fstream>
#include <thread>

#include "app/script.hpp"
#include "app/game.hpp"
#include "app/script_player.hpp"
#include "game/attackers/atacante.hpp"
#include "game/battlefield/catalogo.hpp"
#include "game/battlefield/escenario.hpp"
#include "game/battlefield/oleadas.hpp"
#include "game/defenders/defensor.hpp"
#include "game/screens/eltejon.hpp"
#include "game/screens/splash.hpp"
#include "platform/offscreen.hpp"
#include "platform/sdl_audio.hpp"

namespace {

struct Partida {
    app::Game juego{ATALAYA_ASSETS};
    platform::SilentAudio audio;
    atalaya::escenario* esc = nullptr;
    Partida() {
        juego.tree.set_audio(&audio);
        juego.tree.set_scene_now("principal");
        esc = juego.tree.find_as<atalaya::escenario>(atalaya::kRutaEscenario);
    }
    // N attackers of every kind on the four lanes, brought out over 200 frames so that they
    // spread along them; the timetable stays out of it.
    void multitud(std::int64_t n) {
        std::vector<std::string> clases;
        for (const atalaya::Ficha& f : atalaya::catalogo()) {
            if (f.lado == atalaya::Lado::Malos) clases.push_back(f.nombre);
        }
        esc->multi = 1'000'000;
        for (int f = 0; f < 200; ++f) {
            for (std::int64_t i = f * n / 200; i < (f + 1) * n / 200; ++i) {
                esc->saca(clases[static_cast<std::size_t>(i) % clases.size()],
                          static_cast<int>(i % 4) + 1);
            }
            juego.tree.run_frame(1);
        }
    }
};

void BM_BatallaEntera(benchmark::State& state) {
    std::int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto p = std::make_unique<Partida>();
        state.ResumeTiming();
        const auto ultima = atalaya::ola(atalaya::kUltimaOla).entradas.back().tiempo * p->esc->multi;
        while (!(p->esc->laola == atalaya::kUltimaOla && p->esc->waktu > ultima && p->esc->fulanos()->children().empty())) {
            if (p->esc->siguiente()->visible()) p->esc->siguiente()->press();
            p->juego.tree.run_frame(1);
            ++frames;
        }
        state.PauseTiming();
        p.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["speedup_at_60fps"] = benchmark::Counter(static_cast<double>(frames) / 60.0, benchmark::Counter::kIsRate);
}

void BM_BatallaDefendida(benchmark::State& state) {
    constexpr long long kFrames = 90'000;
    const std::vector<app::Event> guion = app::read_script(ATALAYA_ESTRATEGIA);
    std::int64_t frames = 0;
    int vidas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto p = std::make_unique<Partida>();
        app::ScriptPlayer reproductor(guion, ATALAYA_ESTRATEGIA);
        state.ResumeTiming();
        try {
            for (long long f = 1; f <= kFrames; ++f) {
                reproductor.deliver(p->juego.tree, f);
                p->juego.tree.run_frame(1);
            }
        } catch (const app::ScriptError& e) {
            state.SkipWithError(e.what());
            break;
        }
        frames += kFrames;
        state.PauseTiming();
        vidas = p->esc->vidas;
        p.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = static_cast<double>(kFrames);
    state.counters["lives_left"] = vidas;
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["speedup_at_60fps"] = benchmark::Counter(static_cast<double>(frames) / 60.0, benchmark::Counter::kIsRate);
}

// Processor time of this thread, in ms: a battle's cost, whatever else shares the machine.
double cpu_ms() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Resident memory of this process, in MiB.
double residente_mib() {
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_Soak(benchmark::State& state) {
    constexpr int kBatallas = 30;
    constexpr long long kFrames = 90'000;
    const std::vector<app::Event> guion = app::read_script(ATALAYA_ESTRATEGIA);
    for (auto _ : state) {
        Partida p;
        std::vector<double> ms, mib;
        std::uint64_t estado = 0;
        for (int b = 0; b < kBatallas; ++b) {
            if (b > 0) p.juego.tree.set_scene_now("principal");
            app::ScriptPlayer reproductor(guion, ATALAYA_ESTRATEGIA);
            const double t0 = cpu_ms();
            try {
                for (long long f = 1; f <= kFrames; ++f) {
                    reproductor.deliver(p.juego.tree, f);
                    p.juego.tree.run_frame(1);
                }
            } catch (const app::ScriptError& e) {
                state.SkipWithError(e.what());
                return;
            }
            ms.push_back(cpu_ms() - t0);
            mib.push_back(residente_mib());
            const std::uint64_t h = p.juego.tree.state_hash();
            if (b == 0) estado = h;
            std::fprintf(stderr, "BM_Soak battle %2d: %8.1f ms of processor, %7.1f MiB resident%s\n", b + 1, ms.back(), mib.back(),
                         h == estado ? "" : ", a different end");
            if (h != estado) {
                state.SkipWithError("a battle ended in another state than the first");
                return;
            }
        }
        state.counters["battles"] = kBatallas;
        state.counters["first_battle_ms"] = ms.front();
        state.counters["last_battle_ms"] = ms.back();
        state.counters["first_rss_mib"] = mib.front();
        state.counters["last_rss_mib"] = mib.back();
        state.counters["rss_growth_pct"] = 100.0 * (mib.back() - mib.front()) / mib.front();
        state.counters["time_growth_pct"] = 100.0 * (ms.back() - ms.front()) / ms.front();
        if (mib.back() > 1.05 * mib.front()) state.SkipWithError("resident memory grew by more than 5 % over the battles");
    }
}

void BM_Multitud(benchmark::State& state) {
    Partida p;
    const auto n = state.range(0);
    p.multitud(n);
    for (auto _ : state) p.juego.tree.run_frame(1);
    state.counters["alive"] = static_cast<double>(p.esc->fulanos()->children().size());
    state.SetComplexityN(n);
}

void BM_Refriega(benchmark::State& state) {
    Partida p;
    const auto n = state.range(0);
    p.multitud(n);
    // A commoner beside every tenth attacker, holding its spot; nobody falls while measured.
    const auto& hijos = p.esc->fulanos()->children();
    std::vector<engine::Vec2> puestos;
    for (std::size_t i = 0; i < hijos.size(); i += 10) puestos.push_back(hijos[i]->position() + engine::Vec2{-40, 0});
    for (auto& c : hijos) {
        if (auto* a = dynamic_cast<atalaya::atacante*>(c.get())) a->vida = 1'000'000'000;
    }
    for (const engine::Vec2 donde : puestos) {
        auto d = p.juego.library.get("plebello1").instantiate_as<atalaya::defensor>();
        d->set_position(donde);
        d->vida = 1e12;
        p.esc->fulanos()->add(std::move(d));
    }
    p.juego.tree.run_frame(1);
    std::int64_t pares = 0;
    for (auto _ : state) {
        p.juego.tree.run_frame(1);
        pares += p.juego.tree.overlap_pairs();
    }
    int peleando = 0;
    for (const auto& c : hijos) {
        if (auto* a = dynamic_cast<atalaya::atacante*>(c.get())) peleando += !a->caminante.move;
    }
    state.counters["attackers_fighting"] = peleando;
    state.counters["defenders"] = static_cast<double>(puestos.size());
    state.counters["pairs"] = static_cast<double>(pares) / static_cast<double>(state.iterations());
    state.counters["time_per_pair"] = benchmark::Counter(static_cast<double>(pares), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetComplexityN(n);
}

void BM_BatallaQuieta(benchmark::State& state) {
    Partida p;
    for (auto _ : state) {
        p.juego.tree.run_frame(1);
        if (p.esc->waktu > 90) p.esc->waktu = 0;  // before the first attackers, over and over
    }
}

void BM_Dibujo(benchmark::State& state) {
    Partida p;
    platform::Offscreen pantalla(ATALAYA_ASSETS);
    const auto n = state.range(0);
    p.multitud(n);
    pantalla.renderer().set_turned_copies(false);
    pantalla.draw(p.juego.tree);  // pictures and text are rasterised on first use
    pantalla.renderer().set_turned_copies(state.range(1) != 0);
    const auto t0 = std::chrono::steady_clock::now();
    pantalla.draw(p.juego.tree);  // and the turned copies on theirs
    const double frio = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    for (auto _ : state) pantalla.draw(p.juego.tree);
    state.counters["cold_ms"] = frio;
    state.counters["turned_copies"] = static_cast<double>(pantalla.renderer().turned_cache().copies());
    state.counters["cache_mib"] = static_cast<double>(pantalla.renderer().turned_cache().bytes()) / (1024.0 * 1024.0);
}

// A frame of the window's loop against a 60 fps clock: its logic and drawing, timed, then
// the spare time for textures, then a sleep until the next frame is due.
class Bucle {
public:
    Bucle(app::Game& j, platform::Offscreen& o, bool preparar) : juego_(j), pantalla_(o), preparar_(preparar) {}
    double frame() {
        const auto t0 = std::chrono::steady_clock::now();
        juego_.tree.run_frame(1);
        pantalla_.draw(juego_.tree);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (preparar_) pantalla_.renderer().upload(4.0);
        due_ += std::chrono::microseconds(16'667);
        std::this_thread::sleep_until(due_);
        return ms;
    }
    // Frames for `s` seconds.
    void durante(double s) {
        for (int i = 0; i < static_cast<int>(s * 60); ++i) frame();
    }
    // Frames until the screen `name` shows (it is drawn in the frame it is switched to),
    // then the slowest of its first three.
    double primeros(const std::string& name) {
        double peor = 0.0;
        for (int shown = 0; shown < 3;) {
            const double ms = frame();
            if (juego_.tree.current_scene_name() == name) {
                peor = std::max(peor, ms);
                ++shown;
            }
        }
        return peor;
    }

private:
    app::Game& juego_;
    platform::Offscreen& pantalla_;
    bool preparar_;
    std::chrono::steady_clock::time_point due_ = std::chrono::steady_clock::now();
};

void BM_PrimerFrame(benchmark::State& state) {
    const bool batalla = state.range(0) == 1, preparar = state.range(1) == 1;
    for (auto _ : state) {
        app::Game juego(ATALAYA_ASSETS);
        platform::SilentAudio audio;
        juego.tree.set_audio(&audio);
        platform::Offscreen pantalla(ATALAYA_ASSETS);
        juego.tree.set_scene_now(app::kFirstScreen);
        if (preparar) pantalla.renderer().prepare(juego.library.pictures_from(app::kFirstScreen), 1);
        Bucle bucle(juego, pantalla, preparar);
        bucle.durante(0.5);
        dynamic_cast<atalaya::eltejon&>(*juego.tree.current_scene()).saltar();
        double ms = bucle.primeros("splash");
        if (batalla) {
            bucle.durante(0.5);
            dynamic_cast<atalaya::splash&>(*juego.tree.current_scene()).empezar();
            ms = bucle.primeros("principal");
        }
        state.SetIterationTime(ms / 1e3);
        juego.tree.set_audio(nullptr);
    }
}

}  // namespace

BENCHMARK(BM_PrimerFrame)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"screen", "prepared"})->UseManualTime()->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dibujo)->ArgNames({"", "cache"})->ArgsProduct({{0, 50, 200}, {1, 0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatallaEntera)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BatallaDefendida)->Unit(benchmark::kMillisecond)->MinTime(5.0);
BENCHMARK(BM_Soak)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Multitud)->Arg(100)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->Iterations(300)
    ->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);
BENCHMARK(BM_Refriega)->Arg(100)->Arg(1000)->Arg(5000)->Arg(10000)->Iterations(300)->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_BatallaQuieta);

BENCHMARK_MAIN();
