// SPDX-License-Identifier: GPL-3.0-or-later
// The balance of the game, shown by whole battles through the headless runner: an undefended
// battle is lost early, one archers tower alone does not hold, and the checked-in strategy
// holds all twenty waves with every coin accounted for.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "game/battlefield/catalogo.hpp"
#include "game/buildings/torre.hpp"

namespace fs = std::filesystem;

namespace {

struct Batalla {
    nlohmann::json informe;
    std::vector<std::vector<std::string>> traza;  // words of each trace line
};

// Plays a whole battle (90,000 frames, every wave brought on as soon as it may be).
Batalla juega(const std::string& guion) {
    const fs::path dir = fs::temp_directory_path() / ("atalaya_estrategia_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path s = dir / "guion.txt", r = dir / "informe.json", t = dir / "traza.txt";
    std::ofstream(s) << guion;
    const std::string cmd = std::string(ATALAYA_BINARY) + " --headless --frames 90000 --scene principal --script " + s.string() +
                            " --report " + r.string() + " --trace " + t.string();
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    Batalla b;
    std::ifstream(r) >> b.informe;
    std::ifstream ft(t);
    for (std::string l; std::getline(ft, l);) {
        std::istringstream in(l);
        std::vector<std::string> w;
        for (std::string x; in >> x;) w.push_back(x);
        b.traza.push_back(w);
    }
    fs::remove_all(dir);
    return b;
}

std::string estrategia() {
    std::ifstream f(std::string(ATALAYA_TOOLS) + "/estrategia/estrategia.txt");
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// The first frame at which the lives reached 0, or -1.
long long sin_vidas(const Batalla& b) {
    for (const auto& w : b.traza) {
        if (w.size() == 3 && w[1] == "lives" && w[2] == "0") return std::stoll(w[0]);
    }
    return -1;
}

}  // namespace

TEST(Estrategia, AnUndefendedBattleIsLostEarlyAndOneArchersTowerDoesNotHold) {
    const Batalla nadie = juega("auto-next\n");
    EXPECT_TRUE(nadie.informe["game_over"]);
    EXPECT_TRUE(nadie.informe["victory"].is_null());
    const long long cuando = sin_vidas(nadie);
    EXPECT_GT(cuando, 0);
    EXPECT_LT(cuando, 60 * 60 * 2) << "lost within the first two minutes";

    const Batalla una = juega("auto-next\n5 press espacio4\n6 press comprar_arqueros\n");
    EXPECT_EQ(una.informe["buildings"].size(), 1u);
    EXPECT_TRUE(una.informe["game_over"]);
    long long muertos = 0;
    for (const auto& [k, n] : una.informe["finished"].items()) muertos += n.get<long long>();
    EXPECT_GT(muertos, 0) << "the tower does kill";
}

TEST(Estrategia, TheStrategyHoldsAllTwentyWavesAndEveryCoinIsAccountedFor) {
    const Batalla b = juega(estrategia());
    const auto& j = b.informe;
    EXPECT_EQ(j["laola"], 20);
    EXPECT_GT(j["vidas"], 0);
    EXPECT_FALSE(j["game_over"]);
    // The victory is told once, with two stars or more.
    ASSERT_TRUE(j["victory"].is_number());
    EXPECT_GE(j["victory"].get<int>(), 2);
    long long victorias = 0;
    for (const auto& w : b.traza) victorias += w.size() == 3 && w[1] == "victory" && w[2] == std::to_string(j["victory"].get<int>());
    EXPECT_EQ(victorias, 1);

    // Every attacker of the timetable came and was dealt with (wave 2's last two never come).
    long long spawned = 0, finished = 0, escaped = 0;
    for (const auto& [k, n] : j["spawned"].items()) spawned += n.get<long long>();
    for (const auto& [k, n] : j["finished"].items()) finished += n.get<long long>();
    for (const auto& [k, n] : j["escaped"].items()) escaped += n.get<long long>();
    EXPECT_EQ(spawned, 277);
    EXPECT_EQ(finished + escaped, spawned);

    // It built towers, upgraded them twice, built a hut and posted defenders.
    bool torre_completa = false, casucha = false;
    for (const auto& e : j["buildings"]) {
        torre_completa = torre_completa || (e["kind"] != "casucha" && e["cuantosvan"] == 3);
        casucha = casucha || e["kind"] == "casucha";
    }
    EXPECT_TRUE(torre_completa);
    EXPECT_TRUE(casucha);
    EXPECT_GE(j["marksmen"]["arquero_torre"].get<int>(), 3);
    long long reclutas = 0;
    for (const auto& [k, n] : j["recruited"].items()) reclutas += n.get<long long>();
    EXPECT_GE(reclutas, 3);
    long long vivos = 0, caidos = 0;
    for (const auto& [k, n] : j["defenders"].items()) vivos += n.get<long long>();
    for (const auto& [k, n] : j["fallen"].items()) caidos += n.get<long long>();
    EXPECT_EQ(vivos + caidos, reclutas);

    // Coins: 400, less everything spent, plus each finished attacker's bounty and twice each
    // escaped attacker's.
    long long monedas = 400;
    auto precio = [](const std::string& k) { return atalaya::ficha(k) ? atalaya::ficha(k)->precio : -100000; };
    auto pasta = [](const std::string& k) { return atalaya::ficha(k) ? atalaya::ficha(k)->pasta : -100000; };
    for (const auto& w : b.traza) {
        if (w[1] == "build" || w[1] == "recruit") monedas -= precio(w[2]);
        if (w[1] == "upgrade") monedas -= w[4] == "2" ? atalaya::torre::PASTA1 : atalaya::torre::PASTA2;
        if (w[1] == "finish") {
            EXPECT_EQ(std::stoi(w[3]), pasta(w[2]));
            monedas += pasta(w[2]);
        }
        if (w[1] == "escape") monedas += 2 * pasta(w[2]);
    }
    EXPECT_EQ(j["monedas"].get<long long>(), monedas);
}
