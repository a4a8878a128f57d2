// The game binary's command line and headless runner, run as a player's tools would run it.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/guion.hpp"
#include "app/opciones.hpp"

namespace fs = std::filesystem;

namespace {

struct Salida {
    int code = -1;
    std::string out, err;
};

fs::path carpeta() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("atalaya_cli_" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

std::string lee(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

Salida corre(const std::string& args, const std::string& env = "") {
    static int n = 0;
    const fs::path out = carpeta() / ("out" + std::to_string(++n)), err = carpeta() / ("err" + std::to_string(n));
    const std::string cmd = env + " " + ATALAYA_BINARY + std::string(" ") + args + " >" + out.string() + " 2>" + err.string();
    const int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, lee(out), lee(err)};
}

fs::path escribe(const std::string& name, const std::string& text) {
    const fs::path p = carpeta() / name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
}

}  // namespace

TEST(Headless, ReportsAnIdleBattleAfterSixHundredFrames) {
    const Salida s = corre("--headless --frames 600 --scene principal --report -");
    ASSERT_EQ(s.code, 0) << s.err;
    const auto j = nlohmann::json::parse(s.out);
    EXPECT_EQ(j["frames"], 600);
    EXPECT_EQ(j["scene"], "principal");
    EXPECT_EQ(j["vidas"], 10);
    EXPECT_EQ(j["monedas"], 400);
    EXPECT_EQ(j["laola"], 2);
    EXPECT_EQ(j["waktu"], 600);
    EXPECT_EQ(j["game_over"], false);
    EXPECT_EQ(j["alive"], 4) << "the first wave's soldiers are on their way";
    EXPECT_EQ(j["spawned"], nlohmann::json({{"raso2", 4}}));
    for (const char* k : {"spawned", "finished", "escaped", "sounds", "hash"}) EXPECT_TRUE(j.contains(k)) << k;
}

TEST(Headless, TheSameInputsGiveTheSameRunAndTraceIt) {
    const fs::path script = escribe("pausa.txt", "# pause and go on\n5 press pausa\n40 press continuar\n1001 click 1790 470\n");
    const fs::path t1 = carpeta() / "t1.txt", t2 = carpeta() / "t2.txt";
    const Salida a = corre("--headless --frames 1100 --scene principal --script " + script.string() + " --report - --trace " + t1.string());
    const Salida b = corre("--headless --frames 1100 --scene principal --script " + script.string() + " --report - --trace " + t2.string());
    ASSERT_EQ(a.code, 0) << a.err;
    const auto ja = nlohmann::json::parse(a.out), jb = nlohmann::json::parse(b.out);
    EXPECT_EQ(ja["hash"], jb["hash"]);
    EXPECT_EQ(lee(t1), lee(t2));
    // Paused from frame 5 to 40: the clock lost 35 frames; the button showed in frame 1036.
    EXPECT_EQ(ja["laola"], 2);
    const std::string trace = lee(t1);
    EXPECT_EQ(trace.rfind("0 scene principal\n0 wave 2\n", 0), 0u) << trace;
    const Salida c = corre("--headless --frames 1100 --scene principal --report -");
    EXPECT_NE(nlohmann::json::parse(c.out)["hash"], ja["hash"]) << "the pause shows in the state";
}

TEST(Headless, AutoNextPressesTheButtonTheFrameAfterItShows) {
    const fs::path script = escribe("auto.txt", "auto-next\n");
    const fs::path t = carpeta() / "auto_trace.txt";
    const Salida s = corre("--headless --frames 3100 --scene principal --script " + script.string() + " --report - --trace " + t.string());
    ASSERT_EQ(s.code, 0) << s.err;
    EXPECT_EQ(nlohmann::json::parse(s.out)["laola"], 4);  // button times 100 and 200
    EXPECT_NE(lee(t).find("1002 wave 3\n"), std::string::npos) << lee(t);
    EXPECT_NE(lee(t).find("3003 wave 4\n"), std::string::npos) << lee(t);
}

TEST(Headless, BadInputStopsWithAClearErrorAndCodeTwo) {
    const fs::path malo = escribe("malo.txt", "auto-next\n10 click 5\n");
    const fs::path nadie = escribe("nadie.txt", "3 press nadie\n");
    const struct {
        std::string args;
        const char* expected;
    } casos[] = {
        {"--headless", "--headless needs --frames N"},
        {"--headless --frames 0", "--frames needs a whole number of at least 1"},
        {"--volar", "unknown option '--volar'"},
        {"--headless --frames 5 --scene batalla", "--scene must be eltejon, splash or principal"},
        {"--headless --frames 5 --screenshot 9:x.png", "after the last frame"},
        {"--headless --frames 5 --script " + malo.string(), "malo.txt:2: click needs two numbers"},
        {"--headless --frames 5 --script " + nadie.string(), "nadie.txt:1: frame 3: press nadie: no visible button"},
        {"--headless --frames 5 --script /no/such/script", "cannot read the script"},
    };
    for (const auto& c : casos) {
        const Salida s = corre(c.args);
        EXPECT_EQ(s.code, 2) << c.args;
        EXPECT_NE(s.err.find(c.expected), std::string::npos) << c.args << "\n" << s.err;
    }
    EXPECT_NE(corre("--volar").err.find("usage:"), std::string::npos);
}

TEST(Headless, AMissingPictureStopsTheGameNamingTheFile) {
    const fs::path copia = carpeta() / "assets";
    fs::remove_all(copia);
    fs::copy(ATALAYA_ASSETS, copia, fs::copy_options::recursive);
    fs::remove(copia / "pictures" / "moneda.svg");
    const Salida s = corre("--headless --frames 5 --report -", "ATALAYA_ASSETS=" + copia.string());
    EXPECT_EQ(s.code, 2);
    EXPECT_NE(s.err.find("moneda.svg"), std::string::npos) << s.err;
    EXPECT_NE(s.err.find("principal.json"), std::string::npos) << s.err;
    EXPECT_TRUE(s.out.empty()) << "nothing ran";
    fs::remove_all(copia);
}

TEST(Headless, ScreenshotsAreFullHdPngs) {
    const fs::path png = carpeta() / "shot.png";
    const Salida s = corre("--headless --frames 3 --scene splash --screenshot 2:" + png.string());
    ASSERT_EQ(s.code, 0) << s.err;
    const std::string data = lee(png);
    ASSERT_GT(data.size(), 24u);
    EXPECT_EQ(data.substr(1, 3), "PNG");
    auto be32 = [&](std::size_t at) {
        return (static_cast<unsigned char>(data[at]) << 24) | (static_cast<unsigned char>(data[at + 1]) << 16) |
               (static_cast<unsigned char>(data[at + 2]) << 8) | static_cast<unsigned char>(data[at + 3]);
    };
    EXPECT_EQ(be32(16), 1920);
    EXPECT_EQ(be32(20), 1080);
}

// The title screen is alive: its flag, flame and clouds loop on their own players.
TEST(Headless, TheTitleScreenMoves) {
    const fs::path a = carpeta() / "titulo1.png", b = carpeta() / "titulo2.png";
    const Salida s = corre("--headless --frames 31 --scene splash --screenshot 1:" + a.string() + " --screenshot 31:" + b.string());
    ASSERT_EQ(s.code, 0) << s.err;
    EXPECT_NE(lee(a), lee(b));
}

TEST(Script, ParsesEveryEventAndSortsThemByFrame) {
    const auto ev = app::parse_guion("# comment\n\n20 press pausa  # inline\n3 click 10 20.5\nauto-next\n4 rclick 1 2\n", "s");
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_EQ(ev[0].tipo, app::Evento::Tipo::AutoNext);
    EXPECT_EQ(ev[1].frame, 3);
    EXPECT_DOUBLE_EQ(ev[1].y, 20.5);
    EXPECT_EQ(ev[2].tipo, app::Evento::Tipo::RClick);
    EXPECT_EQ(ev[3].nombre, "pausa");
    EXPECT_EQ(ev[3].linea, 3);
    for (const char* bad : {"x click 1 2", "0 click 1 2", "5 jump", "5 press", "5 click 1 2 3", "5"}) {
        EXPECT_THROW(app::parse_guion(bad, "s"), app::ScriptError) << bad;
    }
}

TEST(Headless, AnUndefendedBattleEndsWithEveryAttackerEscaped) {
    const fs::path script = escribe("solo_auto.txt", "auto-next\n");
    const Salida s = corre("--headless --scene principal --frames 90000 --script " + script.string() + " --report -");
    ASSERT_EQ(s.code, 0) << s.err;
    const auto j = nlohmann::json::parse(s.out);
    // Pressing at once skips wave 2's two entries after its button time: 277 of the 279 come.
    long long spawned = 0, pagado = 0;
    const std::map<std::string, int> pasta{{"avestruz", 10}, {"demonio", 22}, {"duende", 8},    {"enano", 9},
                                           {"esqueleto", 10}, {"goblin", 8},  {"hechicero", 10}, {"libelula", 4},
                                           {"lobo", 10},      {"minotauro", 15}, {"murcielago", 8}, {"ogro", 20},
                                           {"orco", 10},      {"pajarraco", 6}, {"pirata1", 10},  {"pirata2", 8},
                                           {"raso1", 7},      {"raso2", 5},     {"rinoceronte", 16}};
    for (const auto& [k, n] : j["spawned"].items()) {
        spawned += n.get<long long>();
        pagado += 2LL * pasta.at(k) * n.get<long long>();
    }
    EXPECT_EQ(spawned, 277);
    EXPECT_EQ(j["escaped"], j["spawned"]);
    EXPECT_TRUE(j["finished"].empty());
    EXPECT_EQ(j["alive"], 0);
    EXPECT_EQ(j["laola"], 20);
    EXPECT_EQ(j["vidas"], 10 - 277);
    EXPECT_EQ(j["monedas"], 400 + pagado);
    EXPECT_EQ(j["game_over"], true);
    EXPECT_EQ(j["sounds"]["error"], 277);
}
