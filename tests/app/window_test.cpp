// The windowed game: with no display it refuses at once, before opening anything, and says
// what to do instead; the headless runner needs no display at all.

#include <gtest/gtest.h>
#include <sys/wait.h>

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
