// SPDX-License-Identifier: GPL-3.0-or-later
// Replays: a window's game as a script (its down, up, steps and set lines), written and read
// back, and a game played in a real window (on a virtual X server) played again headless to
// the same report and trace.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/frame_clock.hpp"
#include "app/script.hpp"
#include "app/script_player.hpp"
#include "app/script_recorder.hpp"
#include "engine/scene_tree.hpp"

namespace fs = std::filesystem;

namespace {

std::string lee(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Where two texts part: empty when they are the same, else the first line that differs in each.
std::string diferencia(const std::string& a, const std::string& b) {
    if (a == b) return {};
    std::istringstream x(a), y(b);
    std::string la, lb;
    for (int n = 1;; ++n) {
        const bool ha = static_cast<bool>(std::getline(x, la)), hb = static_cast<bool>(std::getline(y, lb));
        if (!ha || !hb || la != lb) return "line " + std::to_string(n) + ": '" + (ha ? la : "(end)") + "' and '" + (hb ? lb : "(end)") + "'";
    }
}

// Counts the fixed steps the tree runs.
class Pasos : public engine::Node {
public:
    explicit Pasos(int* n) : Node("pasos"), n_(n) {}
    void ready() override { set_fixed_step_enabled(true); }
    void fixed_step(double) override { ++*n_; }

private:
    int* n_;
};

}  // namespace

// Every line a recording writes reads back as it was written; what is wrong in the new lines
// is told with its line.
TEST(Script, TheWindowsLinesReadBackAsTheyAreWritten) {
    for (const char* line : {"3 click 10 20.5", "4 rclick 1 2", "5 press pausa", "6 press abreupgrade 830 430", "1 auto-next",
                             "7 key escape", "8 move -3 1079", "9 focus out", "9 focus in", "10 down 829 480", "11 up 830.25 481",
                             "12 rdown 1 2", "12 rup 1 2", "13 mdown 5 6", "13 mup 5 6", "14 steps 0", "15 steps 5",
                             "set volume 3", "set music 0", "set muted yes", "set pause-on-focus-loss no", "set hints-seen yes"}) {
        const auto ev = app::parse_script(line, "s");
        ASSERT_EQ(ev.size(), 1u) << line;
        EXPECT_EQ(app::format_event(ev[0]), line);
    }
    const struct {
        const char* text;
        const char* error;
    } malos[] = {
        {"5 down 1", "s:1: down needs two numbers: X Y"},
        {"5 rup a b", "s:1: rup needs two numbers: X Y"},
        {"5 steps 6", "s:1: steps takes a whole number from 0 to 5"},
        {"5 steps -1", "s:1: steps takes a whole number from 0 to 5"},
        {"5 steps", "s:1: steps takes a whole number from 0 to 5"},
        {"5 steps 2\n6 steps 2\n5 steps 3", "s:3: frame 5's steps given twice (also on line 1)"},
        {"5 set volume 3", "s:1: set comes before the first frame: no frame number"},
        {"set volume 11", "s:1: set volume takes a whole number from 0 to 10"},
        {"set muted 1", "s:1: set muted takes yes or no"},
        {"set speed 2", "s:1: set takes a setting and its value"},
        {"set muted yes\nset muted no", "s:2: the setting muted given twice (also on line 1)"},
    };
    for (const auto& m : malos) {
        try {
            app::parse_script(m.text, "s");
            ADD_FAILURE() << m.text << ": no error";
        } catch (const app::ScriptError& e) {
            EXPECT_EQ(std::string(e.what()).substr(0, std::string(m.error).size()), m.error) << m.text;
        }
    }
    engine::Settings s;
    s.effects_volume = 3;
    s.muted = true;
    s.pause_on_focus_loss = false;
    s.window_width = 1000;  // not the battle's: not in the script
    engine::Settings leidos = app::with_settings(app::settings_events(s), engine::Settings());
    leidos.window_width = 1000;
    EXPECT_EQ(leidos, s);
}

// A frame runs the fixed steps its steps line says, one otherwise; a recording keeps the last
// of a frame's pointer moves, writes the steps that were not one, and reads back whole.
TEST(Script, StepsLinesRunTheirFramesStepsAndARecordingReadsBack) {
    engine::SceneTree tree;
    int pasos = 0;
    tree.root().add(std::make_unique<Pasos>(&pasos));
    app::ScriptPlayer player(app::parse_script("2 steps 3\n4 steps 0\n", "s"), "s");
    app::FrameClock clock(app::FrameClock::Mode::FrameByFrame);
    std::string por_frame;
    for (long long f = 1; f <= 5; ++f) {
        const int antes = pasos;
        player.deliver(tree, f);
        clock.advance_steps(tree, player.steps());
        por_frame += std::to_string(pasos - antes);
    }
    EXPECT_EQ(por_frame, "13101");

    app::ScriptRecorder rec("principal", engine::Settings());
    auto ev = [](const char* line) { return app::parse_script(line, "s").front(); };
    rec.input(ev("2 move 1 1"));
    rec.input(ev("2 move 5 5"));
    rec.input(ev("2 down 5 5"));
    rec.input(ev("2 move 6 6"));
    rec.input(ev("3 move 7 7"));
    rec.steps(2, 1);
    rec.steps(3, 2);
    rec.input(ev("9 key p"));
    const std::string texto = rec.text(5);
    EXPECT_NE(texto.find("--headless --scene principal --frames 5 --script FILE"), std::string::npos) << texto;
    std::string lineas;
    for (const auto& e : app::parse_script(texto, "rec")) lineas += app::format_event(e) + "\n";
    EXPECT_EQ(lineas,
              "set volume 10\nset music 7\nset muted no\nset pause-on-focus-loss yes\nset hints-seen no\n"
              "2 move 5 5\n2 down 5 5\n2 move 6 6\n3 move 7 7\n3 steps 2\n")
        << "frame 9 is after the fifth";
}

// A battle in a real window, recorded and played again headless, gives the same report (hash
// included) and the same trace: a scripted window (the strategy's first orders, with pointer
// moves, a click held over several frames, a pause, the focus lost, fast-forward at x2 and x3)
// and a window played through X's own input (xdotool), on its real-time clock, with a replay
// saved from the pause screen with F9.
TEST(Window, AGameRecordedInTheWindowReplaysHeadlessToTheSameReport) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path dir = fs::temp_directory_path() / ("atalaya_replay_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "datos");
    std::string guion = lee(fs::path(ATALAYA_TOOLS) / "estrategia" / "estrategia.txt");
    guion += "150 move 900 400\n160 down 830 480\n163 move 835 482\n166 up 835 482\n170 rclick 10 10\n"
             "400 press rapido\n1201 press rapido\n1500 key p\n1530 key p\n1700 focus out\n1750 focus in\n1760 key space\n"
             "1900 press rapido\n2000 steps 3\n2001 steps 0\n";
    std::ofstream(dir / "guion.txt") << guion;
    const bool xdotool = std::system("command -v xdotool >/dev/null 2>&1") == 0;
    const std::string bin = ATALAYA_BINARY, d = dir.string();
    std::ofstream sh(dir / "corre.sh");
    sh << "export SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 ATALAYA_SETTINGS_DIR='" << d << "/datos' ATALAYA_CACHE_DIR='" << d << "/cache'\n"
       << "timeout 240 '" << bin << "' --scene battle --script '" << d << "/guion.txt' --frames 2400 --unpaced --record '" << d
       << "/guionado.txt' --report '" << d << "/guionado.json' --trace '" << d << "/guionado.trace' 2>'" << d << "/guionado.err'\n";
    if (xdotool) {
        // The window is 1280x720: a logical point is two thirds of it. The slot at (830, 480),
        // its first purchase at (910, 410), fast-forward at (850, 62).
        sh << "'" << bin << "' --scene battle --record '" << d << "/jugado.txt' --report '" << d << "/jugado.json' --trace '" << d
           << "/jugado.trace' 2>'" << d << "/jugado.err' &\n"
           // Every wait is bounded: a window that never shows, or a game that will not end, fails
           // quickly with the game's own errors rather than hanging the suite.
           << "pid=$!; w=$(timeout 60 xdotool search --sync --name Atalaya | head -1)\n"
           << "if [ -z \"$w\" ]; then kill -KILL $pid; echo 'no window in 60 s' >'" << d << "/jugado.code'; exit 0; fi\n"
           << "sleep 1.5\n"
           << "xdotool mousemove --window $w 553 320 click 1; sleep 0.4; xdotool mousemove --window $w 607 273; sleep 0.2\n"
           << "xdotool mousedown 1; sleep 0.2; xdotool mouseup 1; sleep 0.5\n"
           << "xdotool mousemove --window $w 567 41 click 1; sleep 1; xdotool key p; sleep 0.5; xdotool key F9; sleep 0.5\n"
           << "xdotool key p; sleep 1; kill -TERM $pid; (sleep 60; kill -KILL $pid) 2>/dev/null & k=$!\n"
           << "wait $pid; echo $? >'" << d << "/jugado.code'; kill $k 2>/dev/null\n";
    }
    sh.close();
    const std::string cmd = "timeout 420 xvfb-run -a -s '-screen 0 1280x720x24' bash '" + d + "/corre.sh' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << lee(dir / "guionado.err") << lee(dir / "jugado.err");

    auto replay = [&](const std::string& name, const fs::path& script, long long frames) {
        const std::string c = "'" + bin + "' --headless --scene battle --frames " + std::to_string(frames) + " --script '" +
                              script.string() + "' --report '" + d + "/" + name + ".headless.json' --trace '" + d + "/" + name +
                              ".headless.trace' 2>'" + d + "/" + name + ".headless.err'";
        const int status = std::system(c.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    std::vector<std::string> casos{"guionado"};
    if (xdotool) casos.push_back("jugado");
    for (const std::string& name : casos) {
        SCOPED_TRACE(name);
        const std::string report = lee(dir / (name + ".json"));
        ASSERT_FALSE(report.empty()) << lee(dir / (name + ".err")) << lee(dir / (name + ".code"));
        const long long frames = nlohmann::json::parse(report)["frames"];
        ASSERT_EQ(replay(name, dir / (name + ".txt"), frames), 0) << lee(dir / (name + ".headless.err"));
        EXPECT_EQ(diferencia(lee(dir / (name + ".headless.json")), report), "");
        EXPECT_EQ(diferencia(lee(dir / (name + ".headless.trace")), lee(dir / (name + ".trace"))), "");
    }
    // The script as the window played it: what the strategy does, at x2 and x3 for a while.
    const auto guionado = nlohmann::json::parse(lee(dir / "guionado.json"));
    EXPECT_EQ(guionado["frames"], 2400);
    EXPECT_EQ(guionado["speed"], 1);
    EXPECT_EQ(guionado["buildings"].size(), 3u);
    ASSERT_EQ(replay("original", dir / "guion.txt", 2400), 0) << lee(dir / "original.headless.err");
    EXPECT_EQ(diferencia(lee(dir / "original.headless.json"), lee(dir / "guionado.json")), "") << "the script played headless as in the window";
    if (!xdotool) GTEST_SKIP() << "xdotool is not installed: the game played through X's input was not tried";
    const auto jugado = nlohmann::json::parse(lee(dir / "jugado.json"));
    EXPECT_EQ(lee(dir / "jugado.code"), "0\n");
    EXPECT_EQ(jugado["buildings"].size(), 1u) << "the slot's first purchase";
    EXPECT_EQ(jugado["speed"], 2);
    // The replay saved from the pause screen: told on standard error, in the data folder, played again to its end.
    const std::string err = lee(dir / "jugado.err");
    const auto at = err.find("atalaya: replay of ");
    ASSERT_NE(at, std::string::npos) << err;
    const long long hasta = std::stoll(err.substr(at + 19));
    ASSERT_EQ(std::distance(fs::directory_iterator(dir / "datos"), fs::directory_iterator()), 1) << err;
    const fs::path guardada = fs::directory_iterator(dir / "datos")->path();
    EXPECT_EQ(guardada.filename().string().rfind("replay-", 0), 0u) << guardada;
    EXPECT_NE(err.find(guardada.string()), std::string::npos) << err;
    EXPECT_NE(lee(guardada).find("--frames " + std::to_string(hasta) + " "), std::string::npos) << lee(guardada);
    ASSERT_EQ(replay("guardada", guardada, hasta), 0) << lee(dir / "guardada.headless.err");
    const auto en_pausa = nlohmann::json::parse(lee(dir / "guardada.headless.json"));
    EXPECT_TRUE(en_pausa["paused"].get<bool>()) << "saved on the pause screen";
    EXPECT_EQ(en_pausa["buildings"], jugado["buildings"]);
    fs::remove_all(dir);
}
