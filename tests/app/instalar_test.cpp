// SPDX-License-Identifier: GPL-3.0-or-later
// The game as a desktop installs it: `cmake --install` into a fresh prefix, then the installed
// binary run from an unrelated folder, finding its data beside itself and nowhere else.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct Salida {
    int code = -1;
    std::string out, err;
};

std::string lee(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Runs CMD in the shell with its output in files under DIR.
Salida corre(const fs::path& dir, const std::string& cmd) {
    const fs::path out = dir / "salida.txt", err = dir / "errores.txt";
    const int status = std::system((cmd + " >" + out.string() + " 2>" + err.string()).c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, lee(out), lee(err)};
}

// The width and height a PNG file's header declares, or 0x0 if it is not a PNG.
std::pair<int, int> tamano_png(const fs::path& p) {
    const std::string s = lee(p);
    if (s.size() < 24 || s.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || s.compare(12, 4, "IHDR") != 0) return {0, 0};
    auto be = [&](std::size_t i) {
        int v = 0;
        for (std::size_t k = 0; k < 4; ++k) v = v * 256 + static_cast<unsigned char>(s[i + k]);
        return v;
    };
    return {be(16), be(20)};
}

// The value of KEY= in the [Desktop Entry] group.
std::string entrada(const std::string& desktop, const std::string& key) {
    std::istringstream in(desktop);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    }
    return "";
}

}  // namespace

TEST(Instalar, TheInstalledGameRunsFromAnyFolderOnItsOwnData) {
    fs::path raiz = fs::temp_directory_path() / ("atalaya_instalar_" + std::to_string(::getpid()));
    fs::remove_all(raiz);
    fs::create_directories(raiz / "otra carpeta");
    raiz = fs::canonical(raiz);  // the game names its files by its binary's real path
    const fs::path prefijo = raiz / "prefijo", otra = raiz / "otra carpeta";
    const std::string id = ATALAYA_ID;

    const Salida inst = corre(raiz, std::string("'") + ATALAYA_CMAKE + "' --install '" + ATALAYA_BUILD_DIR + "' --prefix '" +
                                        prefijo.string() + "'");
    ASSERT_EQ(inst.code, 0) << inst.out << inst.err;

    // Only the game goes to bin/: no tests, benchmarks or tools.
    std::vector<std::string> bin;
    for (const auto& e : fs::directory_iterator(prefijo / "bin")) bin.push_back(e.path().filename().string());
    EXPECT_EQ(bin, std::vector<std::string>{"atalaya"});
    const fs::path datos = prefijo / ATALAYA_INSTALL_DATADIR;
    for (const char* f : {"scenes/principal.json", "scenes/sonidos.json", "pictures/mapa.svg", "pictures/tejon.svg"}) {
        EXPECT_TRUE(fs::is_regular_file(datos / f)) << f;
    }
    EXPECT_FALSE(fs::exists(datos / "sounds" / "README.md"));
    std::size_t wav = 0;
    for (const auto& e : fs::directory_iterator(datos / "sounds")) wav += e.path().extension() == ".wav";
    EXPECT_GT(wav, 0u);
    EXPECT_TRUE(fs::is_regular_file(prefijo / "share/man/man6/atalaya.6"));

    // The launcher starts the installed binary with the installed icon, and claims the window
    // by its class, which SDL takes from the binary's name; the metadata names the launcher.
    // Both speak Spanish too.
    const std::string desktop = lee(prefijo / "share/applications" / (id + ".desktop"));
    ASSERT_FALSE(desktop.empty());
    EXPECT_EQ(entrada(desktop, "Exec"), "atalaya");
    EXPECT_EQ(entrada(desktop, "Icon"), id);
    EXPECT_EQ(entrada(desktop, "StartupWMClass"), "atalaya");
    EXPECT_EQ(entrada(desktop, "Categories"), "Game;StrategyGame;");
    EXPECT_EQ(entrada(desktop, "GenericName[es]"), "Juego de defensa de torres");
    EXPECT_FALSE(entrada(desktop, "Comment[es]").empty());
    const std::string meta = lee(prefijo / "share/metainfo" / (id + ".metainfo.xml"));
    EXPECT_NE(meta.find("<id>" + id + "</id>"), std::string::npos);
    EXPECT_NE(meta.find("<launchable type=\"desktop-id\">" + id + ".desktop</launchable>"), std::string::npos);
    EXPECT_NE(meta.find("<summary xml:lang=\"es\">"), std::string::npos);
    // The licences travel with the game; the soundfont's statement is not game data.
    for (const char* f : {"LICENSE", "CC-BY-SA-4.0.txt", "COPYING-FluidR3_GM.txt"}) {
        EXPECT_TRUE(fs::is_regular_file(prefijo / "share/doc/atalaya" / f)) << f;
    }
    EXPECT_FALSE(fs::exists(datos / "music" / "COPYING-FluidR3_GM.txt"));
    const fs::path iconos = prefijo / "share/icons/hicolor";
    EXPECT_NE(lee(iconos / "scalable/apps" / (id + ".svg")).find("<svg"), std::string::npos);
    for (int n : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const fs::path png = iconos / (std::to_string(n) + "x" + std::to_string(n)) / "apps" / (id + ".png");
        EXPECT_EQ(tamano_png(png), std::make_pair(n, n)) << png;
    }

    // From another folder, with no hint of where the data is.
    const std::string juego = "cd '" + otra.string() + "' && env -u ATALAYA_ASSETS '" + (prefijo / "bin/atalaya").string() + "'";
    const Salida run = corre(raiz, juego + " --headless --frames 60 --scene principal --report -");
    ASSERT_EQ(run.code, 0) << run.err;
    const auto j = nlohmann::json::parse(run.out);
    EXPECT_EQ(j["frames"], 60);
    EXPECT_EQ(j["scene"], "principal");
    EXPECT_EQ(j["vidas"], 10);
    EXPECT_EQ(j["monedas"], 400);
    EXPECT_EQ(j["game_over"], false);

    // Its window's side is the installed module: a screenshot is drawn through it.
    const Salida foto = corre(raiz, juego + " --headless --frames 2 --scene principal --screenshot=2:'" + (raiz / "foto.png").string() + "'");
    ASSERT_EQ(foto.code, 0) << foto.err;
    EXPECT_EQ(tamano_png(raiz / "foto.png"), std::make_pair(1920, 1080));

    // It read the installed copy, not the source tree: spoil that copy and it says so.
    std::ofstream(datos / "scenes" / "splash.json", std::ios::trunc) << "{";
    const Salida roto = corre(raiz, juego + " --headless --frames 1 --scene principal");
    EXPECT_EQ(roto.code, 2);
    EXPECT_NE(roto.err.find((datos / "scenes" / "splash.json").string()), std::string::npos) << roto.err;

    // The game copied out of the build, with no data beside it, reads no other data: not the
    // source tree's.
    fs::create_directories(raiz / "suelto" / "bin");
    fs::copy_file(ATALAYA_BINARY, raiz / "suelto" / "bin" / "atalaya");
    const Salida suelto = corre(raiz, "cd '" + otra.string() + "' && env -u ATALAYA_ASSETS '" +
                                          (raiz / "suelto" / "bin" / "atalaya").string() + "' --headless --frames 1");
    EXPECT_EQ(suelto.code, 2);
    EXPECT_NE(suelto.err.find("no game data beside the game: looked in " + (raiz / "suelto" / "bin" / "assets").string()),
              std::string::npos)
        << suelto.err;
    // Nor, given data, can it open a window's side it does not have: it says where it looked.
    const Salida sin_modulo = corre(raiz, "cd '" + otra.string() + "' && ATALAYA_ASSETS='" + ATALAYA_ASSETS + "' '" +
                                              (raiz / "suelto" / "bin" / "atalaya").string() + "' --headless --frames 1 --screenshot=1:'" +
                                              (raiz / "no.png").string() + "'");
    EXPECT_EQ(sin_modulo.code, 2);
    EXPECT_NE(sin_modulo.err.find("the window's module atalaya_ventana.so is neither beside the game"), std::string::npos) << sin_modulo.err;
    EXPECT_FALSE(fs::exists(raiz / "no.png"));

    // Uninstalling removes every installed file and the folders that leaves empty; the prefix stays,
    // and so does what others put there.
    fs::create_directories(prefijo / "share" / "otro");
    std::ofstream(prefijo / "share" / "otro" / "suyo.txt") << "no es del juego";
    const Salida des = corre(raiz, std::string("'") + ATALAYA_CMAKE + "' -DMANIFEST='" + ATALAYA_BUILD_DIR +
                                       "/install_manifest.txt' -P '" + ATALAYA_TOOLS + "/../cmake/uninstall.cmake'");
    ASSERT_EQ(des.code, 0) << des.out << des.err;
    std::vector<std::string> quedan;
    for (const auto& e : fs::recursive_directory_iterator(prefijo)) quedan.push_back(fs::relative(e.path(), prefijo).string());
    std::sort(quedan.begin(), quedan.end());
    EXPECT_EQ(quedan, (std::vector<std::string>{"share", "share/otro", "share/otro/suyo.txt"}));

    fs::remove_all(raiz);
}
