// SPDX-License-Identifier: GPL-3.0-or-later
// The player's settings: kept in a folder of their own between games, defaults for a broken
// file (told, and left as it is), and never read or written by the headless runner.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <functional>

#include "app/game.hpp"
#include "app/settings_store.hpp"
#include "game/battlefield/escenario.hpp"
#include "platform/sdl_audio.hpp"

namespace fs = std::filesystem;
using engine::Node;

namespace {

// The process id keeps runs going on at the same time apart, and the name keeps the tests of one
// run apart. The folder is emptied before it is made, so no settings.json left by an earlier call
// can be loaded by mistake.
fs::path carpeta_nueva(const std::string& name) {
    const fs::path d = fs::temp_directory_path() / ("atalaya_ajustes_" + std::to_string(::getpid())) / name;
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// Reads the bytes as they are, with no newline translation, so that a file can be compared exactly
// with what was written. A file that cannot be opened gives an empty string, not an error.
std::string lee(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// One game as the window runs it: the kept settings read at start, every change kept.
struct Partida {
    // The order matters: the kept settings go into the tree before the listener is there, so
    // loading them is not itself a change to save, and before the scene is made, so its nodes
    // start with them. The listener holds this object's address, so a Partida must stay where it
    // was built.
    explicit Partida(const fs::path& dir) : game(app::find_assets()), store(dir) {
        game.tree.set_settings(store.load());
        game.tree.set_settings_listener([this](const engine::Settings& s) { store.save(s); });
        game.tree.set_audio(&audio);
        game.tree.set_scene_now("principal");
    }
    // Looked up afresh at each call and dereferenced at once, so it is for use only while the
    // battle scene that the constructor sets is the current one.
    atalaya::escenario& esc() { return *game.tree.find_as<atalaya::escenario>(atalaya::kRutaEscenario); }
    app::Game game;
    app::SettingsStore store;
    platform::SilentAudio audio;
};

}  // namespace

TEST(Ajustes, WhatThePlayerSetIsThereAfterARestart) {
    const fs::path dir = carpeta_nueva("reinicio");
    engine::Settings esperado;
    {
        Partida p(dir);
        EXPECT_TRUE(p.esc().pausa_sin_foco);
        p.esc().alterna_pausa_sin_foco();  // the pause screen's buttons
        // One press takes the effects from their default of 10 to 7, the value expected below.
        p.esc().volumen();
        p.esc().silencio();
        // Starts from the settings as the three buttons left them: change_settings takes the whole
        // struct, so starting from a new one would undo the presses.
        engine::Settings s = p.game.tree.settings();
        s.music_volume = 4;
        s.fullscreen = true;
        s.window_width = 1600;
        s.window_height = 900;
        s.hints_seen = true;
        p.game.tree.change_settings(s);
        esperado = s;
    }
    EXPECT_FALSE(esperado.pause_on_focus_loss);
    EXPECT_EQ(esperado.effects_volume, 7);
    EXPECT_TRUE(esperado.muted);
    // The first game is gone by the end of the block above, so what this one knows can only have
    // come from the folder.
    Partida otra(dir);
    EXPECT_EQ(otra.game.tree.settings(), esperado);
    EXPECT_FALSE(otra.esc().pausa_sin_foco);
    otra.game.tree.run_frame(1);
    EXPECT_FALSE(otra.game.tree.find("principal/escenario/avisos/pista")->visible());  // the hints were seen
    EXPECT_EQ(app::settings_from_json(nlohmann::json::parse(lee(dir / "settings.json"))), esperado);
}

TEST(Ajustes, ABrokenFileGivesTheDefaultsAWarningAndStaysAsItIs) {
    const fs::path dir = carpeta_nueva("roto");
    // In turn: an object cut short, an empty file, a list, a string, bytes that are not UTF-8, and
    // two objects in a row. The list and the string are valid JSON, but settings must be an
    // object.
    const char* const malos[] = {"{\"music_volume\": 3", "", "[1, 2, 3]", "\"es\"", "\xff\xfe{}", "{} {}"};
    for (const std::string texto : malos) {
        std::ofstream(dir / "settings.json", std::ios::binary) << texto;
        // The capture starts before the game is built because the file is loaded, and the warning
        // given, in Partida's constructor.
        testing::internal::CaptureStderr();
        Partida p(dir);
        p.game.tree.run_frame(1);
        const std::string err = testing::internal::GetCapturedStderr();
        SCOPED_TRACE(texto);
        EXPECT_EQ(p.game.tree.settings(), engine::Settings{});
        EXPECT_NE(err.find("warning"), std::string::npos);
        // One newline is one line: the warning is given once, and the frame that was run adds
        // nothing to it.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
        EXPECT_EQ(lee(dir / "settings.json"), texto);
        EXPECT_EQ(fs::directory_iterator(dir)->path().filename(), "settings.json");
    }
    // One that cannot be read (a folder in its place) is told the same way.
    const fs::path otra = carpeta_nueva("ilegible");
    fs::create_directories(otra / "settings.json");
    testing::internal::CaptureStderr();
    EXPECT_EQ(app::SettingsStore(otra).load(), engine::Settings{});
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot be read"), std::string::npos) << err;
    EXPECT_TRUE(fs::is_directory(otra / "settings.json"));
    // A player's change writes them anew.
    Partida p(dir);
    // The folder still holds the last broken text of the loop; the first change replaces it with
    // settings that parse.
    p.esc().alterna_pausa_sin_foco();
    EXPECT_FALSE(app::settings_from_json(nlohmann::json::parse(lee(dir / "settings.json"))).pause_on_focus_loss);
}

TEST(Ajustes, ValuesOutOfRangeAreTheirDefaults) {
    // Each bad value falls back alone: 11 is above the top volume of 10, -1 is below 0, 1 is not a
    // boolean, and the window size and the language are refused too. The valid hints_seen beside
    // them is still taken.
    const auto s = app::settings_from_json(nlohmann::json::parse(
        R"({"music_volume": 11, "effects_volume": -1, "muted": 1, "window": [100, 100], "language": "../x", "hints_seen": true})"));
    engine::Settings esperado;
    esperado.hints_seen = true;
    EXPECT_EQ(s, esperado);
}

TEST(Ajustes, AFolderThatCannotBeMadeKeepsThemForTheProcessOnly) {
    const fs::path dir = carpeta_nueva("sin_carpeta");
    // A regular file stands where a parent folder would have to be, so making the folder fails
    // whatever the user's permissions.
    std::ofstream(dir / "fichero") << "x";
    Partida p(dir / "fichero" / "dentro");
    testing::internal::CaptureStderr();
    p.esc().alterna_pausa_sin_foco();
    // The second change brings the setting back to true in memory and fails to save again, yet
    // adds no second line of warning.
    p.esc().alterna_pausa_sin_foco();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;  // told once
    EXPECT_TRUE(p.game.tree.settings().pause_on_focus_loss);
    app::SettingsStore nada{fs::path()};
    nada.save(engine::Settings{});
    EXPECT_EQ(nada.load(), engine::Settings{});
}

TEST(Ajustes, TheFolderComesFromTheEnvironmentOrTheUsersDataFolder) {
    const char* antes = std::getenv("ATALAYA_SETTINGS_DIR");
    // Copied at once, because the setenv calls below may invalidate the pointer getenv gave.
    // Afterwards the pointer only tells whether the variable was set at all.
    const std::string guardado = antes ? antes : "";
    const fs::path casa = carpeta_nueva("casa");
    const char* home = std::getenv("HOME");
    const std::string home_antes = home ? home : "";
    ::setenv("ATALAYA_SETTINGS_DIR", "/tmp/otro", 1);
    EXPECT_EQ(app::settings_folder(), fs::path("/tmp/otro"));
    ::unsetenv("ATALAYA_SETTINGS_DIR");
    ::setenv("HOME", casa.c_str(), 1);
    ::setenv("XDG_DATA_HOME", "", 1);  // set and empty: the default folder, not "/atalaya/"
    // Paths compare element by element and a final slash counts as one, so the expected path needs
    // it.
    EXPECT_EQ(app::settings_folder(), casa / ".local/share/atalaya/");
    ::setenv("HOME", home_antes.c_str(), 1);
    if (antes) ::setenv("ATALAYA_SETTINGS_DIR", guardado.c_str(), 1);
}

TEST(Ajustes, TheHeadlessRunnerReadsAndWritesNone) {
    const fs::path dir = carpeta_nueva("headless");
    // The volume and the mute differ from the defaults, so a runner that read this file would show
    // it in its report.
    const std::string kept = R"({"effects_volume": 3, "muted": true, "pause_on_focus_loss": false})";
    std::ofstream(dir / "settings.json") << kept;
    // The report goes beside the folder, not into it, so that the count at the end finds
    // settings.json alone.
    const fs::path report = dir / ".." / "informe_headless.json";
    const std::string cmd = "ATALAYA_SETTINGS_DIR=" + dir.string() + " " + ATALAYA_BINARY +
                            " --headless --frames 30 --scene principal --report " + report.string() + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto j = nlohmann::json::parse(lee(report));
    EXPECT_EQ(j["muted"], false);
    EXPECT_EQ(j["volume"], engine::AudioSink::LEVELS);
    EXPECT_EQ(lee(dir / "settings.json"), kept);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST(Ajustes, ThePanelOverThePausedBattleSetsEachOneAndKeepsIt) {
    const fs::path dir = carpeta_nueva("panel");
    Partida p(dir);
    engine::SceneTree& t = p.game.tree;
    auto* panel = t.find("principal/escenario/interfaz/ajustes");
    auto* abre = t.find_as<engine::Button>("principal/escenario/interfaz/abre_ajustes");
    ASSERT_TRUE(panel && abre);
    EXPECT_FALSE(abre->visible());
    p.esc().pausa();
    EXPECT_TRUE(abre->visible());
    abre->press();
    EXPECT_TRUE(panel->visible());
    EXPECT_FALSE(abre->visible());
    auto pulsa = [&](const std::string& boton) { t.find_as<engine::Button>("principal/escenario/interfaz/ajustes/" + boton)->press(); };
    using S = engine::Settings;
    // The cases run in order on one game and build on each other: "ventana" can only show
    // fullscreen going off because "completa" has just put it on. The volumes move one step from
    // their defaults, music 7 to 8 and effects 10 to 9.
    const struct {
        const char* boton;
        std::function<bool(const S&)> hecho;
    } casos[] = {
        {"musica/mas", [](const S& s) { return s.music_volume == 8; }},
        {"efectos/menos", [&](const S& s) { return s.effects_volume == 9 && p.audio.volume() == 9; }},
        {"silencio", [&](const S& s) { return s.muted && p.audio.muted(); }},
        {"completa", [](const S& s) { return s.fullscreen; }},
        {"ventana", [](const S& s) { return !s.fullscreen && s.window_width == 1600 && s.window_height == 900; }},
        {"foco", [&](const S& s) { return !s.pause_on_focus_loss && !p.esc().pausa_sin_foco; }},
        {"idioma", [](const S& s) { return s.language == "en"; }},
        {"pistas", [](const S& s) { return s.hints_seen; }},
    };
    for (const auto& c : casos) {
        pulsa(c.boton);
        SCOPED_TRACE(c.boton);
        EXPECT_TRUE(c.hecho(t.settings()));
        // Compared after every press, so each change must reach the file at once and not when the
        // game closes.
        EXPECT_EQ(app::settings_from_json(nlohmann::json::parse(lee(dir / "settings.json"))), t.settings());
    }
    // The effects' slider: a press at either end of its track, then a drag to its middle.
    const auto* pista = t.find_as<engine::ClickZone>("principal/escenario/interfaz/ajustes/efectos/pista");
    const engine::Vec2 c = pista->global_position();
    // The track reaches 175 to each side of its centre: its left end gives 0 and its right end 10.
    for (const auto& [x, v] : {std::pair{c.x - 175, 0}, std::pair{c.x + 175, 10}}) {
        t.begin_frame();
        t.mouse_button({engine::MouseButton::Left, true, {x, c.y}});
        t.mouse_button({engine::MouseButton::Left, false, {x, c.y}});
        EXPECT_EQ(t.settings().effects_volume, v);
    }
    t.begin_frame();
    // The button is not released before the motion, which is what makes it a drag; ending at the
    // centre gives 5, half of 10.
    t.mouse_button({engine::MouseButton::Left, true, {c.x + 100, c.y}});
    t.mouse_motion({c.x, c.y});
    t.run_frame(1);
    EXPECT_EQ(t.settings().effects_volume, 5);
    // Going on with the battle closes it.
    p.esc().continuar();
    t.run_frame(1);
    EXPECT_FALSE(panel->visible());
    EXPECT_FALSE(abre->visible());
}

TEST(Ajustes, ThePanelOverTheTitleClosesWithEscOrItsButton) {
    Partida p(carpeta_nueva("titulo"));
    engine::SceneTree& t = p.game.tree;
    // Replaces the battle that Partida starts with, so esc() is not used in this test.
    t.set_scene_now("splash");
    Node* panel = t.find("splash/ajustes");
    ASSERT_TRUE(panel);
    // The second round also shows that the panel opens again after Esc has closed it.
    for (const char* cierre : {"escape", "volver"}) {
        EXPECT_FALSE(panel->visible());
        t.find_as<engine::Button>("splash/abre_ajustes")->press();
        EXPECT_TRUE(panel->visible());
        EXPECT_FALSE(t.find("splash/abre_ajustes")->visible());
        if (std::string_view(cierre) == "escape") t.key_pressed("escape");
        else t.find_as<engine::Button>("splash/ajustes/volver")->press();
        EXPECT_FALSE(panel->visible()) << cierre;
        EXPECT_TRUE(t.find("splash/abre_ajustes")->visible()) << cierre;
    }
}

TEST(Ajustes, TheFirstStepsHintsHideOnceSeenAndAreSeenAtTheFirstRecruit) {
    Partida p(carpeta_nueva("pistas"));
    engine::SceneTree& t = p.game.tree;
    const Node* pista = t.find("principal/escenario/avisos/pista");
    t.run_frame(1);
    EXPECT_TRUE(pista->visible());
    // The counters are set by hand, as if a first recruit had been paid for, instead of playing up
    // to it.
    p.esc().estadisticas.gastadas = 300;
    p.esc().estadisticas.reclutas = 1;
    t.run_frame(1);
    EXPECT_TRUE(t.settings().hints_seen);
    // With the counters back at zero, only the kept hints_seen can be what hides the hint.
    p.esc().estadisticas = {};
    t.run_frame(1);
    EXPECT_FALSE(pista->visible());
}
