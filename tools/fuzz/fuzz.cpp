// SPDX-License-Identifier: GPL-3.0-or-later
// The fuzzer: seeded random scripts played in process against the real templates, the battle
// checked after every frame (vigia.hpp), then each script replayed from its text through the
// headless runner's script player, which must give the same state hash frame for frame.
//
//   atalaya_fuzz                                 the fixed seeds
//   atalaya_fuzz --batch N                       batch N of them (the test suite runs the batches
//                                                apart, so that they share the cores)
//   atalaya_fuzz --seeds A..B --frames N         seeds A to B, N frames each
//   atalaya_fuzz --seed S --frames N --print     one seed, printing its script
//     --keep-going   go on after a failing seed      --out DIR   where failing scripts go (.)
//
// A failing seed prints what broke, at which frame, and its script, also written to
// DIR/atalaya_fuzz_SEED.txt for `atalaya --headless --scene principal --script FILE`; the
// exit code is then 1 (2 for a wrong command line).

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/script.hpp"
#include "app/game.hpp"
#include "app/script_player.hpp"
#include "guionista.hpp"
#include "platform/sdl_audio.hpp"
#include "vigia.hpp"

namespace fs = std::filesystem;

namespace {

// The fixed seeds, in three batches: twenty short runs of every temper; two that once put two
// buildings on one plot (tests/game/parcelas_test.cpp pins that down for good); and two long
// battles of players who build, recruit and let the waves come, which get to wave 8 or 9.
struct Lote {
    std::uint64_t desde, hasta;
    long long frames;
    int tanda;
};
constexpr Lote kFijos[] = {{1, 10, 3000, 1},      {11, 20, 3000, 2},       {37, 37, 3000, 2},
                           {83, 83, 3000, 2},     {1007, 1007, 20000, 3},  {1022, 1022, 20000, 3}};
constexpr int kTandas = 3;

struct Resultado {
    std::string fallo;      // "" when every frame held
    long long frame = 0;    // the frame that broke
    std::string guion;      // the script played (up to the frame that broke)
    std::uint64_t resumen = 0;  // digest of the per-frame state hashes
    std::string informe;    // one line for the log
};

constexpr const char* kFuente = "atalaya_fuzz";

// One seed in process: the player writes the script as it goes, each line read back by the
// script parser and delivered through the script player, exactly as the runner would.
Resultado genera(std::uint64_t semilla, long long frames, const fs::path& assets, std::vector<std::uint64_t>& hashes) {
    Resultado r;
    app::Game juego(assets);
    platform::SilentAudio audio;
    juego.tree.set_audio(&audio);
    fuzz::Vigia vigia(juego.tree);
    juego.tree.set_trace([&](std::int64_t, std::string_view ev, std::string_view args) { vigia.traza(ev, args); });
    fuzz::Guionista jugador(semilla);
    r.guion = "# atalaya_fuzz seed " + std::to_string(semilla) + " (" + jugador.caracter() + "), " + std::to_string(frames) + " frames\n";
    long long eventos = 0;
    bool auto_next = false;
    try {
        juego.tree.set_scene_now("principal");
        for (long long f = 1; f <= frames; ++f) {
            r.frame = f;
            while (auto e = jugador.siguiente(juego.tree, f)) {
                const std::string linea = std::to_string(f) + " " + *e;
                r.guion += linea + "\n";
                ++eventos;
                std::vector<app::Event> ev = app::parse_script(linea, kFuente);
                // auto-next takes effect after the frame's events, as in a whole script.
                if (ev.front().type == app::Event::Type::AutoNext) {
                    auto_next = true;
                    continue;
                }
                app::ScriptPlayer(std::move(ev), kFuente).deliver(juego.tree, f);
                vigia.tras_evento();
            }
            if (auto_next) app::ScriptPlayer(app::parse_script(std::to_string(f) + " auto-next", kFuente), kFuente).deliver(juego.tree, f);
            juego.tree.run_frame(1);
            vigia.tras_evento();
            if (std::string e = vigia.comprueba(); !e.empty()) {
                r.fallo = e;
                return r;
            }
            hashes.push_back(juego.tree.state_hash());
        }
    } catch (const std::exception& e) {
        r.fallo = std::string("exception: ") + e.what();
        return r;
    }
    r.informe = jugador.caracter() + ", " + std::to_string(eventos) + " events, " + std::to_string(vigia.batallas()) +
                " battles, up to wave " + std::to_string(vigia.ola_maxima()) + "; " + std::to_string(vigia.total("spawned")) +
                " spawned, " + std::to_string(vigia.total("finished")) + " finished, " + std::to_string(vigia.total("escaped")) +
                " escaped, " + std::to_string(vigia.total("built")) + " built, " + std::to_string(vigia.total("upgrades")) +
                " upgrades, " + std::to_string(vigia.total("recruited")) + " recruited (" + std::to_string(vigia.total("lost")) +
                " paid and lost), " + std::to_string(vigia.total("fallen")) + " fallen";
    return r;
}

// The same script from its text, through one script player as the headless runner plays it.
std::string repite(const std::string& guion, long long frames, const fs::path& assets, const std::vector<std::uint64_t>& hashes,
                   long long& frame) {
    app::Game juego(assets);
    platform::SilentAudio audio;
    juego.tree.set_audio(&audio);
    try {
        app::ScriptPlayer reproductor(app::parse_script(guion, kFuente), kFuente);
        juego.tree.set_scene_now("principal");
        for (frame = 1; frame <= frames; ++frame) {
            reproductor.deliver(juego.tree, frame);
            juego.tree.run_frame(1);
            if (juego.tree.state_hash() != hashes[static_cast<std::size_t>(frame - 1)]) {
                return "determinism: replaying the script gives another state hash at this frame";
            }
        }
    } catch (const std::exception& e) {
        return std::string("determinism: the replay fails: ") + e.what();
    }
    return {};
}

std::uint64_t digest(const std::vector<std::uint64_t>& hashes) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint64_t v : hashes) {
        for (int i = 0; i < 8; ++i) {
            h ^= (v >> (8 * i)) & 0xff;
            h *= 1099511628211ull;
        }
    }
    return h;
}

Resultado juega(std::uint64_t semilla, long long frames, const fs::path& assets) {
    std::vector<std::uint64_t> hashes;
    hashes.reserve(static_cast<std::size_t>(frames));
    Resultado r = genera(semilla, frames, assets, hashes);
    if (!r.fallo.empty()) return r;
    long long frame = 0;
    if (std::string e = repite(r.guion, frames, assets, hashes, frame); !e.empty()) {
        r.fallo = e;
        r.frame = frame;
        return r;
    }
    r.resumen = digest(hashes);
    return r;
}

bool rango(const std::string& s, std::uint64_t& a, std::uint64_t& b) {
    try {
        const auto dots = s.find("..");
        std::size_t n = 0;
        a = std::stoull(s.substr(0, dots), &n);
        if (n != (dots == std::string::npos ? s.size() : dots)) return false;
        b = a;
        if (dots != std::string::npos) {
            const std::string rest = s.substr(dots + 2);
            b = std::stoull(rest, &n);
            if (n != rest.size()) return false;
        }
        return a <= b;
    } catch (const std::exception&) {
        return false;
    }
}

int uso() {
    std::cerr << "usage: atalaya_fuzz [--seeds A..B | --seed S | --batch N] [--frames N] [--keep-going] [--print] [--out DIR]\n"
                 "       with no seeds, the fixed seeds of the test suite, or batch N (1 to "
              << kTandas << ") of them\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<Lote> lotes;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> semillas;
    long long frames = 3000;
    int tanda = 0;
    bool seguir = false, imprime = false;
    fs::path out = ".";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto valor = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        if (a == "--help" || a == "-h") {
            uso();
            return 0;
        } else if (a == "--seeds" || a == "--seed") {
            auto v = valor();
            std::uint64_t x = 0, y = 0;
            if (!v || !rango(*v, x, y)) return uso();
            semillas = {x, y};
        } else if (a == "--batch") {
            auto v = valor();
            try {
                if (!v || (tanda = std::stoi(*v)) < 1 || tanda > kTandas) return uso();
            } catch (const std::exception&) {
                return uso();
            }
        } else if (a == "--frames") {
            auto v = valor();
            try {
                if (!v || (frames = std::stoll(*v)) < 1) return uso();
            } catch (const std::exception&) {
                return uso();
            }
        } else if (a == "--keep-going") {
            seguir = true;
        } else if (a == "--print") {
            imprime = true;
        } else if (a == "--out") {
            auto v = valor();
            if (!v) return uso();
            out = *v;
        } else {
            return uso();
        }
    }
    if (semillas) {
        lotes.push_back({semillas->first, semillas->second, frames, 0});
    } else {
        for (const Lote& l : kFijos) {
            if (tanda == 0 || l.tanda == tanda) lotes.push_back(l);
        }
    }

    const fs::path assets = app::find_assets();
    int fallos = 0;
    for (const Lote& l : lotes) {
        for (std::uint64_t s = l.desde; s <= l.hasta; ++s) {
            const auto t0 = std::chrono::steady_clock::now();
            const Resultado r = juega(s, l.frames, assets);
            const double seg = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (r.fallo.empty()) {
                char h[17];
                std::snprintf(h, sizeof h, "%016llx", static_cast<unsigned long long>(r.resumen));
                std::cout << "seed " << s << ": " << l.frames << " frames held (" << r.informe << "); hashes " << h << "; "
                          << static_cast<int>(seg * 1000) << " ms\n";
                if (imprime) std::cout << r.guion;
            } else {
                ++fallos;
                const fs::path file = out / ("atalaya_fuzz_" + std::to_string(s) + ".txt");
                std::ofstream(file) << r.guion;
                std::cout << "seed " << s << ": FAILED at frame " << r.frame << ": " << r.fallo << "\n"
                          << "--- script, also in " << file.string() << "; replay: atalaya --headless --scene principal --frames "
                          << r.frame << " --script " << file.string() << " --report - --trace -\n"
                          << r.guion << "--- end of the script of seed " << s << "\n";
                if (!seguir) return 1;
            }
            std::cout.flush();
        }
    }
    return fallos ? 1 : 0;
}
