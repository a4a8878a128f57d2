// SPDX-License-Identifier: GPL-3.0-or-later
// The windowed game: with no display it refuses at once, before opening anything, and says
// what to do instead; the headless runner needs no display at all.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct Salida {
    int code = -1;
    std::string err;
};

// Runs the game with no display in its environment, plus `env`; a window opened by mistake
// on an invisible driver would never end, so the run is cut short after a while.
Salida corre_sin_pantalla(const std::string& env, const std::string& args) {
    static int n = 0;
    const fs::path err = fs::temp_directory_path() / ("atalaya_ventana_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + env + " timeout 30 " + ATALAYA_BINARY +
                            std::string(" ") + args + " >/dev/null 2>" + err.string();
    const int status = std::system(cmd.c_str());
    std::ifstream f(err);
    std::stringstream ss;
    ss << f.rdbuf();
    fs::remove(err);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ss.str()};
}

}  // namespace

TEST(Window, WithNoDisplayTheWindowedGameRefusesAndPointsToHeadless) {
    for (const char* env : {"", "SDL_VIDEODRIVER=offscreen", "SDL_VIDEODRIVER=dummy"}) {
        SCOPED_TRACE(env);
        const Salida s = corre_sin_pantalla(env, "--scene principal");
        EXPECT_EQ(s.code, 2) << s.err;
        EXPECT_NE(s.err.find("no display: set DISPLAY, or use --headless"), std::string::npos) << s.err;
    }
    const Salida h = corre_sin_pantalla("", "--headless --frames 2 --scene principal");
    EXPECT_EQ(h.code, 0) << h.err;
    EXPECT_EQ(h.err.find("no display"), std::string::npos) << h.err;
}

// A quit asked for at any moment, from the first instants of starting to a battle under way,
// ends a real window (on a virtual X server) with exit code 0, or 143 when the signal comes
// before SDL takes it over (the shell's "ended by SIGTERM"): nothing is freed while a picture is
// still being rasterised from it, nothing crashes on the way out. The starts share a cache
// folder, read and written as they are stopped: every entry left in it is whole.
TEST(Window, ASigtermAtAnyMomentOfStartingOrPlayingEndsTheGameCleanly) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path dir = fs::temp_directory_path() / ("atalaya_sigterm_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path script = dir / "corre.sh", codes = dir / "codes.txt";
    std::ofstream(script) << "for t in 0.01 0.1 0.2 0.25 0.3 0.35 0.4 0.5 0.6 0.7 0.8 1.0; do\n"
                             // (the X and GL libraries keep memory to the end, which no leak report should count)
                             "  ATALAYA_SETTINGS_DIR= ATALAYA_CACHE_DIR='" << (dir / "cache").string() << "' SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 '" << ATALAYA_BINARY << "' --scene \"$1\" 2>>'" << (dir / "err.txt").string() << "' &\n"
                             "  pid=$!; sleep $t; kill -TERM $pid; wait $pid; echo -n \"$? \" >>'" << codes.string() << "'\n"
                             "done\n";
    for (const char* scene : {"eltejon", "principal"}) {
        fs::remove(codes);
        const std::string cmd = "timeout 120 xvfb-run -a -s '-screen 0 1280x720x24' bash '" + script.string() + "' " + scene + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << scene;
        std::ifstream f(codes);
        int runs = 0;
        for (int code; f >> code; ++runs) EXPECT_TRUE(code == 0 || code == 143) << scene << ", run " << runs << ": exit " << code;
        EXPECT_EQ(runs, 12) << scene;
    }
    std::ifstream e(dir / "err.txt");
    std::stringstream es;
    es << e.rdbuf();
    EXPECT_EQ(es.str().find("ERROR"), std::string::npos) << es.str();
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(dir / "cache" / "pictures")) {
        if (entry.path().extension() != ".argb") continue;
        ++kept;
        std::ifstream in(entry.path(), std::ios::binary);
        std::uint32_t size[2] = {};  // the width and height after the 8 bytes of its mark
        in.seekg(8);
        in.read(reinterpret_cast<char*>(size), sizeof size);
        EXPECT_EQ(entry.file_size(), 40 + std::uintmax_t{size[0]} * size[1] * 4) << entry.path();
    }
    EXPECT_GT(kept, 0);
    fs::remove_all(dir);
}
