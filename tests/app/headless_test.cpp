// SPDX-License-Identifier: GPL-3.0-or-later
// The game binary's command line and headless runner, run as a player's tools would run it.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/script.hpp"
#include "app/options.hpp"

namespace fs = std::filesystem;

namespace {

// Runs the built game binary through the shell, in most tests below, and checks its exit code, its
// two output streams and the files it leaves, while the Script and Options tests also call the
// parsers and the settings overlay in process. A test usually writes an input script into a
// scratch folder named after the process, hands a command line to corre, and reads back a Salida
// holding the exit code and the captured text. Reports are parsed as JSON; traces and pictures are
// compared as bytes or by their headers. The tests expect code 0 for a good run, 1 for an output
// that cannot be written and 2 for bad input or assets. Tests that list a folder's contents start
// by emptying one of their own, so a leftover temporary file shows up as an extra name.
struct Salida {
    int code = -1;
    std::string out, err;
};

fs::path carpeta() {
    // The static makes the folder once per process, on first use. The process id in its name keeps
    // test programs running at the same time out of each other's files.
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("atalaya_cli_" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

std::string lee(const fs::path& p) {
    // Binary mode keeps the bytes as they are, which the picture and trace comparisons rely on. A
    // file that cannot be opened yields an empty string rather than an error, so a test that
    // expects content must check for it.
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// `stdout_to`, when given, takes the standard output instead (it is then not read back).
Salida corre(const std::string& args, const std::string& env = "", const std::string& stdout_to = "") {
    // The counter gives each call its own pair of capture files. It is raised while building the
    // first name and read again for the second, so call 3 uses out3 and err3.
    static int n = 0;
    const fs::path out = carpeta() / ("out" + std::to_string(++n)), err = carpeta() / ("err" + std::to_string(n));
    const std::string cmd = env + " " + ATALAYA_BINARY + std::string(" ") + args + " >" +
                            (stdout_to.empty() ? out.string() : stdout_to) + " 2>" + err.string();
    const int status = std::system(cmd.c_str());
    // A child that did not exit normally, for instance one killed by a signal, gives -1, which
    // matches none of the codes the tests expect. When stdout_to is used, the out file was never
    // created and lee returns an empty string for it.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, lee(out), lee(err)};
}

fs::path escribe(const std::string& name, const std::string& text) {
    const fs::path p = carpeta() / name;
    // The stream is a temporary that is destroyed at the end of this statement, so the text is
    // flushed and closed before the path is returned and the binary can read it at once.
    std::ofstream(p, std::ios::binary) << text;
    return p;
}

// A fresh folder of its own for a test that looks at every file in it.
fs::path subcarpeta(const std::string& name) {
    const fs::path d = carpeta() / name;
    // Removing first clears what an earlier test left under the same name; a folder that does not
    // exist is no error here.
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// Gives the names directly inside dir, without descending into subfolders. A set makes the
// comparison independent of the order in which the file system lists them.
std::set<std::string> nombres(const fs::path& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
}

// Builds the quoted form in which the error messages show a path. It is used for expected texts,
// not for quoting shell arguments.
std::string comillas(const fs::path& p) { return "'" + p.string() + "'"; }

}  // namespace

// A run that draws nothing opens none of SDL's libraries (the window's side, a module of its
// own): one that takes a screenshot does.
TEST(Headless, ARunThatDrawsNothingStartsWithoutSdl) {
    // With LD_DEBUG=files the glibc loader writes the libraries it handles to standard error, so
    // corre's captured err doubles as a list of what was loaded. The variable precedes the binary
    // in the command and so applies to that process alone.
    const Salida solo = corre("--headless --frames 2 --scene principal", "LD_DEBUG=files");
    ASSERT_EQ(solo.code, 0) << solo.err;
    EXPECT_EQ(solo.err.find("libSDL2"), std::string::npos);
    EXPECT_EQ(solo.err.find("atalaya_ventana.so"), std::string::npos);
    const Salida foto = corre("--headless --frames 2 --scene principal --screenshot=2:" + (carpeta() / "sdl.png").string(), "LD_DEBUG=files");
    ASSERT_EQ(foto.code, 0) << foto.err;
    // This second run is also the control for the first: it shows that the loader's output really
    // contains these names when the libraries are loaded, so their absence above means something.
    EXPECT_NE(foto.err.find("atalaya_ventana.so"), std::string::npos);
    EXPECT_NE(foto.err.find("libSDL2"), std::string::npos);
}

TEST(Headless, ReportsAnIdleBattleAfterSixHundredFrames) {
    const Salida s = corre("--headless --frames 600 --scene principal --report -");
    ASSERT_EQ(s.code, 0) << s.err;
    // The whole of standard output is parsed, so any other text printed beside the report would
    // make the parse throw and the test fail.
    const auto j = nlohmann::json::parse(s.out);
    EXPECT_EQ(j["frames"], 600);
    EXPECT_EQ(j["scene"], "principal");
    EXPECT_EQ(j["vidas"], 10);
    EXPECT_EQ(j["monedas"], 400);
    EXPECT_EQ(j["laola"], 2);
    EXPECT_EQ(j["waktu"], 600);
    EXPECT_EQ(j["game_over"], false);
    EXPECT_EQ(j["alive"], 4) << "the first wave's soldiers are on their way";
    // Nested braces holding a string and a value become a JSON object, so this compares with
    // {"raso2": 4}: counts keyed by kind, with no other kind present.
    EXPECT_EQ(j["spawned"], nlohmann::json({{"raso2", 4}}));
    for (const char* k : {"spawned", "finished", "escaped", "sounds", "hash"}) EXPECT_TRUE(j.contains(k)) << k;
}

TEST(Headless, TheSameInputsGiveTheSameRunAndTraceIt) {
    // The click in frame 1001 is timed for the frame in which the next-wave button would show if
    // nothing had paused. With the pause it comes too early and has to hit nothing.
    const fs::path script = escribe("pausa.txt", "# pause and go on\n5 press pausa\n40 press continuar\n1001 click 1790 470\n");
    const fs::path t1 = carpeta() / "t1.txt", t2 = carpeta() / "t2.txt";
    const Salida a = corre("--headless --frames 1100 --scene principal --script " + script.string() + " --report - --trace " + t1.string());
    const Salida b = corre("--headless --frames 1100 --scene principal --script " + script.string() + " --report - --trace " + t2.string());
    ASSERT_EQ(a.code, 0) << a.err;
    const auto ja = nlohmann::json::parse(a.out), jb = nlohmann::json::parse(b.out);
    // The hash stands for the final state and the trace for the path to it; comparing both catches
    // runs that diverge and end alike as well as runs that end differently.
    EXPECT_EQ(ja["hash"], jb["hash"]);
    EXPECT_EQ(lee(t1), lee(t2));
    // Paused from frame 5 to 40: the clock lost 35 frames; the button showed in frame 1036.
    EXPECT_EQ(ja["laola"], 2);
    const std::string trace = lee(t1);
    // rfind with position 0 can match only at the start, so this is a "starts with" test. The same
    // idiom is used for the other prefixes in these tests.
    EXPECT_EQ(trace.rfind("0 scene principal\n0 wave 2\n", 0), 0u) << trace;
    // A control run without the script. If the hash ignored the state the pause changes, the
    // equality above would hold for no good reason.
    const Salida c = corre("--headless --frames 1100 --scene principal --report -");
    EXPECT_NE(nlohmann::json::parse(c.out)["hash"], ja["hash"]) << "the pause shows in the state";
}

// --lang=en headless changes what the screenshots show and nothing the run writes: the same
// report and trace, with a tooltip and the title's texts on screen.
TEST(Headless, AnotherLanguageChangesTheScreenshotsOnly) {
    // The click lands on the slot espacio4, which the catalogue puts at 830, 480, and the move two
    // frames later brings the pointer to where the tooltip appears. The screenshot in frame 15
    // comes after both.
    const fs::path script = escribe("globo.txt", "10 click 830 480\n12 move 910 410\n");
    std::string informes[2], trazas[2], fotos[2];
    for (int i = 0; i < 2; ++i) {
        const fs::path t = carpeta() / ("t_idioma" + std::to_string(i)), f = carpeta() / ("f_idioma" + std::to_string(i) + ".png");
        // The two command lines differ only in their output paths and in --lang=en, added on the
        // second pass, so a difference in the results comes from the language.
        const Salida s = corre(std::string("--headless --frames=20 --scene=battle --script=") + script.string() + " --report=- --trace=" +
                               t.string() + " --screenshot=15:" + f.string() + (i ? " --lang=en" : ""));
        ASSERT_EQ(s.code, 0) << s.err;
        EXPECT_EQ(s.err, "");
        informes[i] = s.out;
        trazas[i] = lee(t);
        fotos[i] = lee(f);
    }
    // The report and the trace must match byte for byte, since tools that read them should not
    // depend on the player's language.
    EXPECT_EQ(informes[0], informes[1]);
    EXPECT_EQ(trazas[0], trazas[1]);
    EXPECT_NE(fotos[0], fotos[1]) << "the tooltip and the hint in English";
}

TEST(Headless, AutoNextPressesTheButtonTheFrameAfterItShows) {
    // This line has no frame number: it is a mode for the whole run rather than an event at one
    // moment.
    const fs::path script = escribe("auto.txt", "auto-next\n");
    const fs::path t = carpeta() / "auto_trace.txt";
    const Salida s = corre("--headless --frames 3100 --scene principal --script " + script.string() + " --report - --trace " + t.string());
    ASSERT_EQ(s.code, 0) << s.err;
    // Button times count in units of 10 frames, the catalogue's schedule_unit. Wave 2's time of
    // 100 is 1000 frames: the button shows in frame 1001 and is pressed in 1002. Wave 3's time of
    // 200 adds 2000 frames from there, which brings the next press to frame 3003.
    EXPECT_EQ(nlohmann::json::parse(s.out)["laola"], 4);  // button times 100 and 200
    EXPECT_NE(lee(t).find("1002 wave 3\n"), std::string::npos) << lee(t);
    EXPECT_NE(lee(t).find("3003 wave 4\n"), std::string::npos) << lee(t);
}

TEST(Headless, BadInputStopsWithAClearErrorAndCodeTwo) {
    // The fault sits on the second line, after a valid one, so the "malo.txt:2" expected below
    // proves that lines are counted from 1 and that the faulty one is named.
    const fs::path malo = escribe("malo.txt", "auto-next\n10 click 5\n");
    // This script parses without error, because a button's name can be checked only against a
    // running scene. It fails in frame 3, and the message has to give both the line and the frame.
    const fs::path nadie = escribe("nadie.txt", "3 press nadie\n");
    const struct {
        std::string args;
        const char* expected;
    } casos[] = {
        {"--headless", "--headless needs --frames N"},
        {"--headless --frames 0", "--frames needs a whole number of at least 1"},
        {"--volar", "unknown option '--volar'"},
        {"--headless --frames 5 --scene batalla", "--scene must be intro, title or battle, not 'batalla'"},
        {"--headless --frames 5 --screenshot 9:x.png", "after the last frame"},
        {"--headless --frames 5 --script " + malo.string(), "malo.txt:2: click needs two numbers"},
        {"--headless --frames 5 --script " + nadie.string(), "nadie.txt:1: frame 3: press nadie: no visible button"},
        {"--headless --frames 5 --script /no/such/script", "cannot read the script"},
    };
    for (const auto& c : casos) {
        const Salida s = corre(c.args);
        // Mistakes found while reading options, while reading the script and while playing it
        // share code 2; code 1 is kept for outputs that cannot be written.
        EXPECT_EQ(s.code, 2) << c.args;
        EXPECT_NE(s.err.find(c.expected), std::string::npos) << c.args << "\n" << s.err;
    }
    // A wrong option is told in one line, and where to look in another; nothing on standard output.
    const Salida bogus = corre("--bogus");
    EXPECT_EQ(bogus.code, 2);
    // An exact comparison, unlike the searches above, so an extra line from getopt or from the
    // game itself would fail it.
    EXPECT_EQ(bogus.err, "atalaya: unknown option '--bogus'\nTry 'atalaya --help' for more information.\n");
    EXPECT_TRUE(bogus.out.empty()) << bogus.out;
    // The same options in another order and with "=" instead of a space, and without --scene, so
    // the default first scene has to run headless too.
    const Salida igual = corre("--frames=10 --headless --report=-");
    ASSERT_EQ(igual.code, 0) << igual.err;
    EXPECT_EQ(nlohmann::json::parse(igual.out)["frames"], 10);
}

TEST(Headless, AMissingPictureStopsTheGameNamingTheFile) {
    const fs::path copia = carpeta() / "assets";
    fs::remove_all(copia);
    // Works on a copy because a picture is about to be deleted. ATALAYA_ASSETS is two things here:
    // a macro with the folder the tests were built with, and, in the command below, the
    // environment variable that points the binary to the copy.
    fs::copy(ATALAYA_ASSETS, copia, fs::copy_options::recursive);
    fs::remove(copia / "pictures" / "moneda.svg");
    const Salida s = corre("--headless --frames 5 --report -", "ATALAYA_ASSETS=" + copia.string());
    EXPECT_EQ(s.code, 2);
    EXPECT_NE(s.err.find("moneda.svg"), std::string::npos) << s.err;
    // The run starts at the default scene, yet the message must name principal.json. So the
    // pictures of a scene that is not the first one are also checked before the first frame.
    EXPECT_NE(s.err.find("principal.json"), std::string::npos) << s.err;
    EXPECT_TRUE(s.out.empty()) << "nothing ran";
    fs::remove_all(copia);
}

TEST(Headless, ACorruptFontStopsEveryRunAtStartNamingTheFile) {
    // The game's own fonts folder comes first in the search: a broken face there is the one found.
    const fs::path copia = carpeta() / "assets_fuente";
    fs::remove_all(copia);
    fs::copy(ATALAYA_ASSETS, copia, fs::copy_options::recursive);
    // Needed in case the copied assets have no fonts folder, since opening the file below would
    // then fail silently and nothing would be broken. It does nothing if the folder is there.
    fs::create_directories(copia / "fonts");
    std::ofstream(copia / "fonts" / "DejaVuSans.ttf") << "not a font at all";
    // One run draws nothing and the other takes a screenshot. The font must be checked in both, so
    // that a bad installation does not go unnoticed until something is drawn.
    for (const std::string& extra : std::vector<std::string>{"", " --screenshot 1:" + (carpeta() / "f.png").string()}) {
        const Salida s = corre("--headless --frames 2 --report -" + extra, "ATALAYA_ASSETS=" + copia.string());
        EXPECT_EQ(s.code, 2) << extra;
        EXPECT_NE(s.err.find((copia / "fonts" / "DejaVuSans.ttf").string() + ": not a font the game can draw with"), std::string::npos)
            << s.err;
        EXPECT_TRUE(s.out.empty()) << "nothing ran";
    }
    fs::remove_all(copia);
}

TEST(Headless, ScreenshotsAreFullHdPngs) {
    const fs::path png = carpeta() / "shot.png";
    const Salida s = corre("--headless --frames 3 --scene splash --screenshot 2:" + png.string());
    ASSERT_EQ(s.code, 0) << s.err;
    const std::string data = lee(png);
    // The checks below read up to byte 23: a PNG opens with an 8-byte signature, then the header
    // chunk's length and type in 4 bytes each, then the width at 16 and the height at 20. The
    // assert stops the test before a short file is read past its end.
    ASSERT_GT(data.size(), 24u);
    EXPECT_EQ(data.substr(1, 3), "PNG");
    // PNG stores its numbers with the highest byte first. A width of 1920 is the bytes 00 00 07
    // 80, and 7 * 256 + 128 = 1920. The casts matter because a plain char may be signed: 0x80
    // would then become a negative number and its sign bits would spoil the result.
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
    // Both pictures come from one run, 30 frames apart, which is half a second at sixty frames a
    // second. No script is given, so what differs between them moved by itself.
    const Salida s = corre("--headless --frames 31 --scene splash --screenshot 1:" + a.string() + " --screenshot 31:" + b.string());
    ASSERT_EQ(s.code, 0) << s.err;
    EXPECT_NE(lee(a), lee(b));
}

TEST(Script, ParsesEveryEventAndSortsThemByFrame) {
    const auto ev = app::parse_script("# comment\n\n20 press pausa  # inline\n3 click 10 20.5\nauto-next\n4 rclick 1 2\n", "s");
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_EQ(ev[0].type, app::Event::Type::AutoNext);
    EXPECT_EQ(ev[1].frame, 3);
    EXPECT_DOUBLE_EQ(ev[1].y, 20.5);
    EXPECT_EQ(ev[2].type, app::Event::Type::RClick);
    EXPECT_EQ(ev[3].name, "pausa");
    // An event keeps the line it was written on, counting blank lines and comments, and not its
    // place after sorting. Messages about a script depend on that.
    EXPECT_EQ(ev[3].line, 3);
    // In order: a frame that is no number, a frame below 1, an unknown action, a press without a
    // name, a click with a number too many, and a frame with no action.
    for (const char* bad : {"x click 1 2", "0 click 1 2", "5 jump", "5 press", "5 click 1 2 3", "5"}) {
        EXPECT_THROW(app::parse_script(bad, "s"), app::ScriptError) << bad;
    }
}

TEST(Headless, AnUndefendedBattleEndsWithEveryAttackerEscaped) {
    const fs::path script = escribe("solo_auto.txt", "auto-next\n");
    const Salida s = corre("--headless --scene principal --frames 90000 --script " + script.string() + " --report -");
    ASSERT_EQ(s.code, 0) << s.err;
    const auto j = nlohmann::json::parse(s.out);
    // Pressing at once skips wave 2's two entries after its button time: 277 of the 279 come.
    long long spawned = 0, pagado = 0;
    // Each kind's bounty, written out here rather than read from the game so that a changed figure
    // is noticed. The lookup with at() throws for a kind that is missing, so a new kind in the
    // waves fails the test instead of counting as nothing.
    const std::map<std::string, int> pasta{{"avestruz", 10}, {"demonio", 22}, {"duende", 8},    {"enano", 9},
                                           {"esqueleto", 10}, {"goblin", 8},  {"hechicero", 10}, {"libelula", 4},
                                           {"lobo", 10},      {"minotauro", 15}, {"murcielago", 8}, {"ogro", 20},
                                           {"orco", 10},      {"pajarraco", 6}, {"pirata1", 10},  {"pirata2", 8},
                                           {"raso1", 7},      {"raso2", 5},     {"rinoceronte", 16}};
    for (const auto& [k, n] : j["spawned"].items()) {
        spawned += n.get<long long>();
        // An attacker that escapes pays twice its bounty, the catalogue's escape_pays. A raso2
        // with bounty 5 adds 10 coins and a demonio with 22 adds 44.
        pagado += 2LL * pasta.at(k) * n.get<long long>();
    }
    EXPECT_EQ(spawned, 277);
    // Compared as objects, so the counts must agree kind by kind and not just in total.
    EXPECT_EQ(j["escaped"], j["spawned"]);
    EXPECT_TRUE(j["finished"].empty());
    EXPECT_EQ(j["alive"], 0);
    EXPECT_EQ(j["laola"], 20);
    // Lives go on falling below zero, here to -267: the headless run carries on to its last frame
    // after the game is lost, which is why all 277 attackers are still counted.
    EXPECT_EQ(j["vidas"], 10 - 277);
    EXPECT_EQ(j["monedas"], 400 + pagado);
    EXPECT_EQ(j["game_over"], true);
    // One error sound for each escape, the ones after the defeat included.
    EXPECT_EQ(j["sounds"]["error"], 277);
}

TEST(Headless, AFailedWriteExitsOneNamingTheFile) {
    // Linux's /dev/full accepts being opened and refuses each write for lack of space, so it
    // stands in for a full disk. For the two "-" cases the shell connects standard output to it
    // through stdout_to.
    const struct {
        std::string args, stdout_to, expected;
    } casos[] = {
        {"--report /dev/full", "", "/dev/full: cannot write the report"},
        {"--trace /dev/full", "", "/dev/full: cannot write the trace"},
        {"--report -", "/dev/full", "standard output: cannot write the report"},
        {"--trace -", "/dev/full", "standard output: cannot write the trace"},
    };
    for (const auto& c : casos) {
        const Salida s = corre("--headless --frames 5 --scene principal " + c.args, "", c.stdout_to);
        // The run itself succeeded and only saving its results failed, hence 1 and not the 2 of
        // bad input.
        EXPECT_EQ(s.code, 1) << c.args;
        EXPECT_NE(s.err.find(c.expected), std::string::npos) << c.args << "\n" << s.err;
    }
}

TEST(Headless, AFailedRunLeavesTheOutputsAsTheyWere) {
    const fs::path dir = subcarpeta("intactas");
    // All the files live in this one folder, so the listing at the end of each case can account
    // for everything the run might have left.
    const fs::path r = dir / "r.json", t = dir / "t.txt", nadie = dir / "nadie.txt", vacia = dir / "sin_assets";
    std::ofstream(nadie) << "3 press nadie\n";
    fs::create_directories(vacia);
    const std::string ambas = " --report " + r.string() + " --trace " + t.string();
    const struct {
        std::string args, env;
        int code;
    } casos[] = {
        {"--script " + nadie.string() + ambas, "", 2},               // the script fails in frame 3
        {ambas, "ATALAYA_ASSETS=" + vacia.string(), 2},              // the assets fail before frame 1
        {"--report " + r.string() + " --trace /dev/full", "", 1},    // the trace cannot be written
        {"--report /dev/full --trace " + t.string(), "", 1},         // the report cannot be written
    };
    for (const auto& c : casos) {
        // Both files are written again for each case, so an output damaged in one case cannot hide
        // or cause a failure in the next.
        std::ofstream(r) << "the last report";
        std::ofstream(t) << "the last trace";
        const Salida s = corre("--headless --frames 5 --scene principal " + c.args, c.env);
        EXPECT_EQ(s.code, c.code) << c.args << "\n" << s.err;
        // In the third case the report could have been written and only the trace fails; in the
        // fourth it is the other way round. Neither target may change in either case, so no output
        // may be replaced until the writing of both is known to work.
        EXPECT_EQ(lee(r), "the last report") << c.args;
        EXPECT_EQ(lee(t), "the last trace") << c.args;
        // Compares the complete listing, so a temporary file that a failed run did not remove
        // would appear as an extra name.
        EXPECT_EQ(nombres(dir), (std::set<std::string>{"r.json", "t.txt", "nadie.txt", "sin_assets"})) << "nothing left over: " << c.args;
    }
}

TEST(Headless, OutputsReplaceTheirTargetsWhole) {
    const fs::path dir = subcarpeta("reemplazo");
    const fs::path r = dir / "r.json", t = dir / "t.txt", real = dir / "real.json", enlace = dir / "enlace.json";
    // The old contents are far longer than what five frames produce. Writing over them in place
    // without shortening the file would leave a run of x after the JSON, which then would not
    // parse.
    std::ofstream(r) << std::string(100'000, 'x');
    std::ofstream(t) << std::string(100'000, 'y');
    // Mode 0640, chosen to differ from the 0644 a new file usually gets, so permissions that were
    // not carried over to the replacement can be seen.
    fs::permissions(r, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const Salida a = corre("--headless --frames 5 --scene principal --report " + r.string() + " --trace " + t.string());
    ASSERT_EQ(a.code, 0) << a.err;
    EXPECT_EQ(nlohmann::json::parse(lee(r))["frames"], 5) << "no tail of the old file";
    EXPECT_EQ(lee(t).rfind("0 scene principal\n", 0), 0u);
    // The old trace was nothing but this letter, and the lines of a five-frame trace do not
    // contain it, so one occurrence would mean old text remained.
    EXPECT_EQ(lee(t).find('y'), std::string::npos);
    EXPECT_EQ(fs::status(r).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
        << "the report keeps its file's permissions";

    // Through a link the report lands in the linked file, and the link stays; a device stays one.
    std::ofstream(real) << "old";
    // A replacement made by renaming a new file over the given path would turn the link into a
    // plain file. The link has to be followed first and its target replaced.
    fs::create_symlink(real, enlace);
    const Salida b = corre("--headless --frames 5 --report " + enlace.string() + " --trace /dev/null");
    ASSERT_EQ(b.code, 0) << b.err;
    EXPECT_TRUE(fs::is_symlink(enlace));
    EXPECT_EQ(nlohmann::json::parse(lee(real))["frames"], 5);
    // Renaming over /dev/null would likewise put an ordinary file in its place if the user had the
    // rights for it, so devices must be written directly.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(nombres(dir), (std::set<std::string>{"r.json", "t.txt", "real.json", "enlace.json"})) << "no temporary file left";
}

TEST(Headless, ReportAndTraceOnOneFileAreRefused) {
    const fs::path dir = subcarpeta("una_sola");
    fs::create_directories(dir / "sub");
    const fs::path r = dir / "r.json";
    std::ofstream(r) << "kept";
    // A symbolic link and a hard link give the same file under names that share no text beyond the
    // folder. Comparing the paths as strings, even tidied ones, would miss them; the files'
    // identities have to be compared.
    fs::create_symlink(r, dir / "enlace.json");
    fs::create_hard_link(r, dir / "duro.json");
    const std::string casos[] = {
        r.string(),
        (dir / "." / "r.json").string(),
        (dir / "sub" / ".." / "r.json").string(),
        (dir / "enlace.json").string(),
        (dir / "duro.json").string(),
    };
    for (const auto& otra : casos) {
        const Salida s = corre("--headless --frames 5 --report " + r.string() + " --trace " + otra);
        EXPECT_EQ(s.code, 2) << otra;
        EXPECT_NE(s.err.find("--report and --trace name the same file"), std::string::npos) << otra << "\n" << s.err;
        // The refusal must come before either output is opened for writing, or the old contents
        // would already be gone.
        EXPECT_EQ(lee(r), "kept") << otra;
    }
    // A file that does not exist has no identity to compare, so here the two names can be matched
    // only by resolving the folder each one is in: dir and dir/sub/.. are the same.
    const fs::path nueva = dir / "nueva.txt";  // not there yet
    const Salida s = corre("--headless --frames 5 --report " + nueva.string() + " --trace " + (dir / "sub" / ".." / "nueva.txt").string());
    EXPECT_EQ(s.code, 2);
    // The check itself must not create the file in order to compare it.
    EXPECT_FALSE(fs::exists(nueva));
    // Both on standard output is no file: the trace, then the report.
    EXPECT_EQ(corre("--headless --frames 5 --report - --trace -").code, 0);
}

TEST(Headless, BadPathsAndRepeatedOptionsStopBeforeAnythingRuns) {
    const fs::path dir = subcarpeta("rutas");
    const fs::path t = dir / "t.txt", s = dir / "s.txt";
    std::ofstream(s) << "auto-next\n";
    // Appended to most cases so that there is a trace file to watch: its "kept" must survive
    // whatever is wrong with the other options.
    const std::string traza = " --trace " + t.string();
    const struct {
        std::string args, expected;
    } casos[] = {
        {"--script " + dir.string() + traza, "--script " + comillas(dir) + ": a folder, not a script"},
        {"--script " + (dir / "no_hay.txt").string() + traza, "--script " + comillas(dir / "no_hay.txt") + ": cannot read the script"},
        {"--script ''" + traza, "--script needs a file, not an empty path"},
        {"--report ''" + traza, "--report needs a file, not an empty path"},
        {"--trace ''", "--trace needs a file, not an empty path"},
        {"--screenshot 2:" + traza, "--screenshot needs F:FILE.png"},
        {"--report " + dir.string() + traza, "--report " + comillas(dir) + ": a folder"},
        {"--report " + (dir / "no" / "r.json").string() + traza, "--report " + comillas(dir / "no" / "r.json") + ": no folder"},
        {"--frames 6" + traza, "--frames is given twice"},
        {"--report " + (dir / "a.json").string() + " --report " + (dir / "b.json").string() + traza, "--report is given twice"},
        {"--script " + s.string() + " --script " + s.string() + traza, "--script is given twice"},
        {"--scene splash" + traza, "--scene is given twice"},
        {"--headless" + traza, "--headless is given twice"},
        {"--trace " + t.string() + traza, "--trace is given twice"},
    };
    for (const auto& c : casos) {
        std::ofstream(t) << "kept";
        // The fixed part already gives --headless, --frames and --scene, so a case that adds one
        // of them makes it a repetition. The '' in some cases is removed by the shell, which
        // leaves an empty argument.
        const Salida r = corre("--headless --frames 5 --scene principal " + c.args);
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_TRUE(r.out.empty()) << c.args;
        EXPECT_EQ(lee(t), "kept") << c.args;
    }
    // Checked once after all the cases. The folder must still hold just these two, so neither
    // a.json and b.json nor the missing folder "no" were made.
    EXPECT_EQ(nombres(dir), (std::set<std::string>{"t.txt", "s.txt"}));
    // The screenshot is the one option that repeats.
    const Salida ok = corre("--headless --frames 3 --scene splash --screenshot 1:" + (dir / "a.png").string() + " --screenshot 2:" +
                            (dir / "b.png").string());
    EXPECT_EQ(ok.code, 0) << ok.err;
    EXPECT_TRUE(fs::exists(dir / "a.png") && fs::exists(dir / "b.png"));
}

TEST(Headless, EventsAfterTheLastFrameAreWarnedAbout) {
    const fs::path tarde = escribe("tarde.txt", "3 move 10 10\n9 key p\n12 move 5 5\n");
    const Salida s = corre("--headless --frames 5 --scene principal --script " + tarde.string() + " --report -");
    ASSERT_EQ(s.code, 0) << s.err;
    EXPECT_EQ(nlohmann::json::parse(s.out)["frames"], 5);
    EXPECT_NE(s.err.find("warning: " + tarde.string() + ":2: 2 events after the last frame 5 are not played (the first in frame 9)"),
              std::string::npos)
        << s.err;
    // Twelve frames reach the last event exactly: an event in the final frame is still played, so
    // there is nothing to warn about.
    const Salida a_tiempo = corre("--headless --frames 12 --scene principal --script " + tarde.string());
    EXPECT_EQ(a_tiempo.code, 0);
    EXPECT_TRUE(a_tiempo.err.empty()) << a_tiempo.err;
}

TEST(Script, AcceptsAUtf8ByteOrderMark) {
    // These three bytes are what some editors put at the start of a UTF-8 file. Left in place they
    // would stick to the first word, and "3" would no longer read as a frame number.
    const std::string bom = "\xEF\xBB\xBF";
    const struct {
        std::string text;
        std::size_t events;
    } casos[] = {
        {bom + "3 click 1 2\n", 1},
        {bom + "auto-next\n4 press pausa\n", 2},
        {bom + "# comment\n5 key p\n", 1},
        {bom, 0},
    };
    for (const auto& c : casos) {
        std::vector<app::Event> ev;
        ASSERT_NO_THROW(ev = app::parse_script(c.text, "s")) << c.text;
        EXPECT_EQ(ev.size(), c.events) << c.text;
    }
    // Looks at the value and not just the count: the mark must be dropped without taking part of
    // the first number with it.
    EXPECT_EQ(app::parse_script(bom + "3 click 1 2\n", "s").front().frame, 3);
    EXPECT_THROW(app::parse_script("3 click 1 2\n" + bom + "4 click 1 2\n", "s"), app::ScriptError) << "only at the start";
    const fs::path f = escribe("bom.txt", bom + "2 key p\n");
    const Salida s = corre("--headless --frames 3 --scene principal --script " + f.string() + " --report -");
    ASSERT_EQ(s.code, 0) << s.err;
    // Takes the same mark through the binary's own file reading. The key in frame 2 pauses the
    // game, so the report shows that the first event was understood and played.
    EXPECT_EQ(nlohmann::json::parse(s.out)["paused"], true);
}

TEST(Script, ErrorsEchoAtMostSixtyCharactersOfANameOrValue) {
    const std::string largo(5'000'000, 'a');
    // The expected echo: the first sixty characters and then an ellipsis, which is one character
    // but three bytes in UTF-8.
    const std::string eco = std::string(60, 'a') + "\u2026";
    // Returns the parser's message, or "no error" when it accepts the text. That string fails the
    // prefix check below, so a script accepted by mistake does not pass.
    auto guion = [&](const std::string& text) {
        try {
            app::parse_script(text, "s");
        } catch (const app::ScriptError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    // The long word stands in turn as the action, as a button's name, as a name followed by extra
    // words and as a key, since each of these has its own way to an error message.
    for (const std::string& text : {"5 " + largo + "\n", "5 press " + largo + "\n", "5 press " + largo + " 1 2\n", "5 key " + largo + "\n"}) {
        const std::string msg = guion(text);
        EXPECT_LT(msg.size(), 200u) << msg.substr(0, 300);
        EXPECT_EQ(msg.rfind("s:1: ", 0), 0u) << msg.substr(0, 300);
    }
    EXPECT_NE(guion("5 " + largo + "\n").find("'" + eco + "'"), std::string::npos);
    EXPECT_NE(guion("5 press " + largo + "\n").find("'" + eco + "'"), std::string::npos);
    // Cut on a whole character: sixty of them, two bytes each.
    EXPECT_NE(guion("5 " + [] { std::string s; for (int i = 0; i < 1000; ++i) s += "\u00f1"; return s; }() + "\n")
                  .find("'" + [] { std::string s; for (int i = 0; i < 60; ++i) s += "\u00f1"; return s; }() + "\u2026'"),
              std::string::npos);

    // These are given to the parser in process, because Linux does not let a program be started
    // with a single argument of several megabytes.
    const std::vector<std::vector<std::string>> opciones = {
        {"--" + largo},
        {"--headless", "--frames", largo},
        {"--scene", largo},
        {"--headless", "--frames", "5", "--screenshot", largo},
    };
    for (const auto& args : opciones) {
        std::string error;
        EXPECT_FALSE(app::parse_options(args, error));
        EXPECT_LT(error.size(), 200u) << error.substr(0, 300);
        // 58 and not 60 because, for the unknown option, the leading "--" counts towards the sixty
        // characters. The other values echo sixty letters, and those also end in 58 letters and an
        // ellipsis, so one search serves the four cases.
        EXPECT_NE(error.find(std::string(58, 'a') + "\u2026'"), std::string::npos) << error.substr(0, 300);
    }

    // The script goes in a file, so its length meets no limit on the command line. The bound on
    // the output is looser than the 200 above, since the message from the binary also carries the
    // file's path.
    const fs::path f = escribe("largo.txt", "3 press " + largo + "\n");
    const Salida s = corre("--headless --frames 5 --script " + f.string());
    EXPECT_EQ(s.code, 2);
    EXPECT_LT(s.err.size(), 400u);
    EXPECT_NE(s.err.find("largo.txt:1: "), std::string::npos) << s.err.substr(0, 400);
}

TEST(Headless, PrintsItsVersionAndHelp) {
    const Salida v = corre("--version");
    EXPECT_EQ(v.code, 0);
    EXPECT_EQ(v.out, std::string("atalaya ") + ATALAYA_VERSION + "\n");
    // The rest still ends in a newline, which is why the set of allowed characters below includes
    // one.
    const std::string numero = v.out.substr(std::string("atalaya ").size());
    EXPECT_EQ(std::count(numero.begin(), numero.end(), '.'), 2) << "MAJOR.MINOR.PATCH: " << v.out;
    EXPECT_EQ(numero.find_first_not_of("0123456789.\n"), std::string::npos) << v.out;
    EXPECT_TRUE(v.err.empty());
    EXPECT_EQ(corre("-V").out, v.out);
    for (const char* help : {"--help", "-h"}) {
        const Salida h = corre(help);
        EXPECT_EQ(h.code, 0) << help;
        EXPECT_EQ(h.out.rfind("Usage: atalaya [OPTION]...\n", 0), 0u) << h.out;
        for (const char* option : {"--version", "--catalogue", "--fullscreen", "--windowed", "--mute", "--lang=LANG", "--frames=N", "--record=FILE", "--unpaced",
                                   "intro (the default), title or battle"}) {
            EXPECT_NE(h.out.find(option), std::string::npos) << option << "\n" << h.out;
        }
        std::istringstream lines(h.out);
        // Keeps the help readable on a terminal of 80 columns. The newline is already stripped by
        // getline, so 79 is the length of the visible text in bytes.
        for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
    }
}

namespace {

// What parsed options say, in a short line: only what differs from no option at all.
std::string resumen(const app::Options& o) {
    std::string r;
    // Puts a space between parts but none before the first, so an Options with nothing set gives
    // an empty string.
    auto add = [&](const std::string& s) { r += (r.empty() ? "" : " ") + s; };
    if (o.help) add("help");
    if (o.version) add("version");
    if (o.catalogue) add("catalogue");
    // A headless run shows its frames whatever their number. Without it they appear only when set,
    // zero meaning that no limit was given.
    if (o.headless) add("headless frames=" + std::to_string(o.frames));
    else if (o.frames) add("frames=" + std::to_string(o.frames));
    // Compared with a default Options rather than a name written here, which is why --scene=intro
    // and --scene=eltejon are expected to give an empty line in the table below.
    if (o.scene != app::Options().scene) add("scene=" + o.scene);
    if (!o.script.empty()) add("script=" + o.script);
    if (!o.report.empty()) add("report=" + o.report);
    if (!o.trace.empty()) add("trace=" + o.trace);
    if (!o.record.empty()) add("record=" + o.record);
    if (o.unpaced) add("unpaced");
    for (const auto& c : o.screenshots) add("screenshot=" + std::to_string(c.frame) + ":" + c.file);
    // An optional bool with three states: not given, full screen and window. The outer test asks
    // whether it was given and the star reads which one, so --windowed is not the same as no
    // option.
    if (o.fullscreen) add(*o.fullscreen ? "fullscreen" : "windowed");
    if (o.mute) add("mute");
    if (!o.language.empty()) add("lang=" + o.language);
    return r;
}

}  // namespace

// Argument vectors and what they give: the options parsed, or the one line of error. Each
// parse starts afresh, whatever the one before it left half read.
TEST(Options, ParseLikeGnuToolsAndTellEachMistakeInOneLine) {
    using V = std::vector<std::string>;
    const std::string solo_ventana = "--fullscreen, --windowed, --mute, --record and --unpaced work only in a window, not with --headless";
    // The order of some rows matters. "-hx" stops in the middle of a group of short options, and
    // the plain "-h" after it would go wrong if getopt's saved position were not reset between
    // parses. The shortened names work while they are unique: --rep can only be --report, but --re
    // could also be --record.
    const struct {
        V args;
        std::string expected;  // resumen(), or "error: " and the message
    } casos[] = {
        {{}, ""},
        {{"--frames=10", "--headless"}, "headless frames=10"},
        {{"--headless", "--frames", "10"}, "headless frames=10"},
        {{"--headless", "--frames=10", "--"}, "headless frames=10"},
        {{"--head", "--fr=5", "--rep", "-"}, "headless frames=5 report=-"},
        {{"--headless", "--frames=5", "--script=s.txt", "--trace", "t.txt", "--screenshot=2:a.png", "--screenshot", "5:b:c.png"},
         "headless frames=5 script=s.txt trace=t.txt screenshot=2:a.png screenshot=5:b:c.png"},
        {{"-h"}, "help"},
        {{"--help", "--bogus-after-help"}, "error: unknown option '--bogus-after-help'"},
        {{"-V"}, "version"},
        {{"-hV"}, "help version"},
        {{"-hx"}, "error: unknown option '-x'"},
        {{"-h"}, "help"},
        {{"--catalogue"}, "catalogue"},
        // The first screen by the names a player would say, and by the screens' own.
        {{"--scene=intro"}, ""},
        {{"--scene", "title"}, "scene=splash"},
        {{"--scene=battle"}, "scene=principal"},
        {{"--scene", "eltejon"}, ""},
        {{"--scene=splash"}, "scene=splash"},
        {{"--headless", "--frames", "5", "--scene", "principal"}, "headless frames=5 scene=principal"},
        {{"--scene=batalla"}, "error: --scene must be intro, title or battle, not 'batalla'"},
        {{"--scene="}, "error: --scene must be intro, title or battle, not ''"},
        // The player options, for a window only.
        {{"--fullscreen", "--mute", "--lang=en"}, "fullscreen mute lang=en"},
        {{"--windowed", "--lang", "es", "--scene=battle"}, "scene=principal windowed lang=es"},
        {{"--fullscreen", "--windowed"}, "error: --fullscreen and --windowed cannot both be given"},
        {{"--windowed", "--fullscreen"}, "error: --fullscreen and --windowed cannot both be given"},
        {{"--mute", "--mute"}, "error: --mute is given twice"},
        {{"--lang=fr"}, "error: --lang must be es or en, not 'fr'"},
        {{"--lang=ES"}, "error: --lang must be es or en, not 'ES'"},
        {{"--headless", "--frames=5", "--mute"}, "error: " + solo_ventana},
        {{"--headless", "--frames=5", "--windowed"}, "error: " + solo_ventana},
        {{"--headless", "--frames=5", "--record=r.txt"}, "error: " + solo_ventana},
        {{"--headless", "--frames=5", "--unpaced"}, "error: " + solo_ventana},
        // A window plays scripts, runs for some frames, reports, traces and records.
        {{"--frames=5", "--script=s.txt", "--report=-", "--trace=t.txt", "--record=r.txt", "--unpaced"},
         "frames=5 script=s.txt report=- trace=t.txt record=r.txt unpaced"},
        {{"--record", "-"}, "record=-"},
        {{"--record="}, "error: --record needs a file, not an empty path"},
        {{"--screenshot=2:a.png"}, "error: --screenshot works only with --headless"},
        {{"--re=x"}, "error: option '--re' is ambiguous: --report or --record"},
        {{"--headless", "--frames=5", "--lang=en"}, "headless frames=5 lang=en"},
        // What getopt_long refuses, in the game's words.
        {{"--bogus"}, "error: unknown option '--bogus'"},
        {{"--bogus=3"}, "error: unknown option '--bogus'"},
        {{"-x"}, "error: unknown option '-x'"},
        {{"-frames", "3"}, "error: unknown option '-frames' (long options start with '--')"},
        {{"--s", "x"}, "error: option '--s' is ambiguous: --scene, --script or --screenshot"},
        {{"--headless=yes"}, "error: option --headless takes no value"},
        {{"--help=me"}, "error: option --help takes no value"},
        {{"--headless", "--frames"}, "error: option --frames needs a value"},
        {{"foo"}, "error: extra operand 'foo'"},
        {{"--", "--headless"}, "error: extra operand '--headless'"},
        {{"-"}, "error: extra operand '-'"},
        // The checks on the options together.
        {{"-h", "--help"}, "error: --help is given twice"},
        {{"-V", "-V"}, "error: --version is given twice"},
        {{"--headless"}, "error: --headless needs --frames N"},
        {{"--headless", "--frames=0"}, "error: --frames needs a whole number of at least 1, not '0'"},
        {{"--headless", "--frames", "5x"}, "error: --frames needs a whole number of at least 1, not '5x'"},
        {{"--headless", "--frames=5", "--report="}, "error: --report needs a file, not an empty path"},
        {{"--headless", "--frames=5", "--screenshot=6:x.png"}, "error: --screenshot frame 6 is after the last frame 5"},
        {{"--headless", "--frames=5", "--screenshot=x.png"}, "error: --screenshot needs F:FILE.png with a frame F >= 1, not 'x.png'"},
    };
    for (const auto& c : casos) {
        std::string args;
        // Puts the arguments in one quoted line for the failure message, so that empty ones and
        // those with spaces can be told apart.
        for (const auto& a : c.args) args += " '" + a + "'";
        std::string error;
        const auto o = app::parse_options(c.args, error);
        // Folding both outcomes into one string lets a single column of the table hold either, and
        // shows the actual error when a case that should parse does not.
        EXPECT_EQ(o ? resumen(*o) : "error: " + error, c.expected) << args;
        EXPECT_EQ(error.find('\n'), std::string::npos) << args;
    }
}

// What --fullscreen, --windowed and --mute set lasts the run and is never kept: a change to
// anything else keeps the stored value; the player's own change to that setting is kept.
TEST(Options, PlayerOptionsLastTheRunAndTheSettingsKeepThePlayersOwn) {
    engine::Settings guardados;
    guardados.music_volume = 3;
    guardados.window_width = 1000;
    guardados.window_height = 600;
    app::Options o;
    o.fullscreen = true;
    o.mute = true;
    // Takes the stored settings and lays the options over them. at_start gives the mixture to play
    // with, and to_keep turns the settings in use back into what may be stored.
    app::RunSettings run(guardados, o);
    engine::Settings s = run.at_start();
    EXPECT_TRUE(s.fullscreen && s.muted);
    EXPECT_EQ(s.music_volume, 3);

    s.music_volume = 5;  // in the settings screen
    engine::Settings esperado = guardados;
    esperado.music_volume = 5;
    // Full screen and mute still have the values the options gave them, so to_keep puts the stored
    // ones back; the volume was changed by the player and passes through.
    EXPECT_EQ(run.to_keep(s), esperado) << "the stored fullscreen and sound, the new volume";

    s.muted = false;  // M: the player's own choice from now on
    // This call matters beyond its result: it is how the run learns that muted no longer has the
    // option's value. The result equals the one before, since false is also what was stored.
    EXPECT_EQ(run.to_keep(s), esperado);
    s.muted = true;
    esperado.muted = true;
    // muted is true again, as the option set it, but now it is kept. to_keep therefore remembers
    // that a setting was changed; comparing the present value with the option's would wrongly drop
    // this choice.
    EXPECT_EQ(run.to_keep(s), esperado) << "fullscreen still this run's only";
    s.fullscreen = false;  // F11
    // Leaving full screen matches the stored value, so nothing new shows in the result, but from
    // here on the setting is the player's, as the next change proves.
    EXPECT_EQ(run.to_keep(s), esperado);
    s.fullscreen = esperado.fullscreen = true;  // F11 again
    EXPECT_EQ(run.to_keep(s), esperado);

    // --windowed over a stored fullscreen; and no option at all keeps everything as it is.
    guardados.fullscreen = true;
    app::Options ventana;
    ventana.fullscreen = false;
    app::RunSettings en_ventana(guardados, ventana);
    EXPECT_FALSE(en_ventana.at_start().fullscreen);
    // Passing the starting settings straight back stands for a run in which the player changes
    // nothing: the stored full screen must survive a session in a window.
    EXPECT_TRUE(en_ventana.to_keep(en_ventana.at_start()).fullscreen);
    app::RunSettings sin_opciones(guardados, app::Options());
    EXPECT_EQ(sin_opciones.at_start(), guardados);
    // These settings come from the first part of the test and differ from the stored ones in
    // several fields. With no options to undo, to_keep must return them unchanged.
    s.hints_seen = true;
    EXPECT_EQ(sin_opciones.to_keep(s), s);

    // --lang=en over the system's language: the stored choice stays until the player picks one.
    app::Options ingles;
    ingles.language = "en";
    app::RunSettings en_ingles(guardados, ingles);
    engine::Settings t = en_ingles.at_start();
    EXPECT_EQ(t.language, "en");
    // The language still has the option's value, so what was stored before is kept, whatever it
    // is.
    EXPECT_EQ(en_ingles.to_keep(t).language, guardados.language);
    t.language = "es";  // Idioma in the settings screen
    // A different value is the player's choice. This call also marks the language as chosen, which
    // is why going back to "en" below is kept although it equals the option.
    EXPECT_EQ(en_ingles.to_keep(t).language, "es");
    t.language = "en";
    EXPECT_EQ(en_ingles.to_keep(t).language, "en") << "the player's own choice from then on";
}

// The options reach a real window (on a virtual X server of 1600x900): --windowed over a
// stored fullscreen opens the stored size, --fullscreen over a stored window fills the screen,
// and neither run writes the settings file. The window's size is the one ATALAYA_TIEMPOS tells.
TEST(Options, PlayerOptionsShapeARealWindowAndLeaveTheSettingsFile) {
    // Needs a virtual display; a machine without one reports the test as skipped, not failed.
    // command -v gives a status other than zero when the program is not found.
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path dir = subcarpeta("ventana");
    // Each case stores the opposite of what its options ask. Expected are 1000x600, the stored
    // window, and 1600x900, the whole virtual screen, so neither size could come from ignoring the
    // option.
    const struct {
        std::string name, stored, args, size;
    } casos[] = {
        {"ventana", R"({"fullscreen": true, "window": [1000, 600]})", "--windowed --mute --lang=en", "1000x600"},
        {"completa", R"({"fullscreen": false, "window": [1000, 600], "muted": true})", "--fullscreen", "1600x900"},
    };
    // Builds one shell script that starts both games in the background on the same display. Each
    // has its own settings folder, polls its error file up to 600 times at 0.1 s, a minute at
    // most, and then ends its game and saves the exit code.
    std::ofstream script(dir / "corre.sh");
    for (const auto& c : casos) {
        fs::create_directories(dir / c.name);
        std::ofstream(dir / c.name / "settings.json") << c.stored;
        const std::string err = (dir / c.name / "err.txt").string();
        // Until the first timing (300 frames) or a minute, then a quit as from the desktop.
        script << "(ATALAYA_SETTINGS_DIR='" << (dir / c.name).string() << "' ATALAYA_TIEMPOS=1 SDL_AUDIODRIVER=dummy "
               << "ASAN_OPTIONS=detect_leaks=0 '" << ATALAYA_BINARY << "' --scene title " << c.args << " 2>'" << err << "' &\n"
               << " pid=$!; for i in $(seq 600); do grep -q drawing '" << err << "' && break; sleep 0.1; done\n"
               << " kill -TERM $pid; wait $pid; echo $? >'" << (dir / c.name / "code.txt").string() << "') &\n";
    }
    // Without this the script would end while the games still run, and xvfb-run would take the
    // display away from under them.
    script << "wait\n";
    // Flushes the text to disk; bash reads the file below while this stream object is still alive.
    script.close();
    // The games run side by side, so their minute of waiting is shared and fits within the limit
    // of 120 seconds. The -a option picks a free display number, so other virtual displays do not
    // get in the way.
    const std::string cmd = "timeout 120 xvfb-run -a -s '-screen 0 1600x900x24' bash '" + (dir / "corre.sh").string() + "' >/dev/null 2>&1";
    // A plain wait returns 0 whatever the games did, so this tells only that the script ran to its
    // end. Each game's own result is read from code.txt below.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    for (const auto& c : casos) {
        const std::string err = lee(dir / c.name / "err.txt");
        EXPECT_EQ(lee(dir / c.name / "code.txt"), "0\n") << c.args << "\n" << err;
        EXPECT_NE(err.find(" " + c.size + ", "), std::string::npos) << c.args << "\n" << err;
        // Compared as text, so even rewriting the file with the same values in another layout
        // would count as a change.
        EXPECT_EQ(lee(dir / c.name / "settings.json"), c.stored) << c.args;
    }
}

// The catalogue the tools read: the kinds as they state themselves, the battle's slots, the
// lanes, the waves and the battle's purse, checked against the game's known figures.
TEST(Headless, PrintsItsCatalogue) {
    const Salida s = corre("--catalogue");
    ASSERT_EQ(s.code, 0) << s.err;
    EXPECT_TRUE(s.err.empty()) << s.err;
    const auto c = nlohmann::json::parse(s.out);
    // Looks a kind up by name. One that is not found gives a JSON null, which the is_object assert
    // below reports by name before its fields are read.
    auto kind = [&](const std::string& name) {
        for (const auto& k : c["kinds"]) {
            if (k["name"] == name) return k;
        }
        return nlohmann::json();
    };
    const struct {
        const char* name;
        const char* side;
        int price, bounty, hut_button;
        std::vector<int> upgrades;
        const char* marksman;
    } kinds[] = {
        {"torre_arqueros", "none", 115, 0, 0, {200, 250}, "arquero_torre"},
        {"torre_magia1", "none", 150, 0, 0, {200, 250}, "mago_torre"},
        {"torre_trogloditas", "none", 165, 0, 0, {200, 250}, "troglodita_torre"},
        {"casucha", "none", 300, 0, 0, {}, ""},
        {"plebello1", "defenders", 15, 0, 1, {}, ""},
        {"caballero1", "defenders", 45, 0, 4, {}, ""},
        {"saharaui", "defenders", 30, 0, 8, {}, ""},
        {"raso2", "attackers", 0, 5, 0, {}, ""},
        {"demonio", "attackers", 0, 22, 0, {}, ""},
        {"arquero_torre", "marksmen", 0, 0, 0, {}, ""},
    };
    for (const auto& k : kinds) {
        const auto f = kind(k.name);
        ASSERT_TRUE(f.is_object()) << k.name;
        EXPECT_EQ(f["side"], k.side) << k.name;
        EXPECT_EQ(f["price"], k.price) << k.name;
        EXPECT_EQ(f["bounty"], k.bounty) << k.name;
        EXPECT_EQ(f["hut_button"], k.hut_button) << k.name;
        EXPECT_EQ(f["upgrades"].get<std::vector<int>>(), k.upgrades) << k.name;
        EXPECT_EQ(f["marksman"], k.marksman) << k.name;
    }
    EXPECT_EQ(c["build_menu"].size(), 4u);
    EXPECT_EQ(c["build_menu"][1], (nlohmann::json{{"button", "comprar_arqueros"}, {"kind", "torre_arqueros"}}));
    ASSERT_EQ(c["slots"].size(), 12u);
    // The list counts from 0 and the names from 1, so index 3 is espacio4. The order is part of
    // what is checked.
    EXPECT_EQ(c["slots"][3], (nlohmann::json{{"name", "espacio4"}, {"x", 830.0}, {"y", 480.0}}));
    EXPECT_EQ(c["building_height"], 50.0);
    EXPECT_EQ(c["hut_limit"], 3);
    ASSERT_EQ(c["lanes"].size(), 4u);
    // The lanes share their first point, left of the visible screen, where attackers come in
    // unseen.
    for (const auto& lane : c["lanes"]) EXPECT_EQ(lane[0], (nlohmann::json{-90.0, 805.0}));
    EXPECT_EQ(c["lanes"][0].back(), (nlohmann::json{2050.0, 1187.0}));
    ASSERT_EQ(c["waves"].size(), 19u);
    EXPECT_EQ(c["waves"][0], (nlohmann::json{{"wave", 2}, {"button", 100}, {"entries", 8}, {"last_entry", 145}}));
    // Nineteen waves numbered 2 to 20, so wave n is at index n - 2. The last one has null for its
    // button, since there is no next wave to call.
    EXPECT_EQ(c["waves"][18], (nlohmann::json{{"wave", 20}, {"button", nullptr}, {"entries", 49}, {"last_entry", 650}}));
    EXPECT_EQ(c["schedule_unit"], 10);
    EXPECT_EQ(c["lives"], 10);
    EXPECT_EQ(c["coins"], 400);
    EXPECT_EQ(c["escape_pays"], 2);
}

TEST(Headless, BadScreenshotsStopBeforeAnythingRuns) {
    const fs::path dir = subcarpeta("capturas_malas");
    const fs::path cerrada = dir / "cerrada";
    fs::create_directories(cerrada);
    // Read and enter but not write: the folder can be looked into, but no file can be made in it.
    fs::permissions(cerrada, fs::perms::owner_read | fs::perms::owner_exec);
    struct Caso {
        std::string file, expected;
    };
    std::vector<Caso> casos = {
        {dir.string(), "--screenshot " + comillas(dir) + ": a folder, not a file"},
        {"/nonexistent/s.png", "--screenshot '/nonexistent/s.png': no folder '/nonexistent'"},
    };
    if (::geteuid() != 0) {  // the superuser may make files anywhere
        casos.push_back({(cerrada / "s.png").string(), "--screenshot " + comillas(cerrada / "s.png") + ": no new file can be made"});
    }
    for (const auto& c : casos) {
        // The screenshot is due in the very last frame. If the path were first tried when saving,
        // 25 frames would already have run; the empty standard output shows that the check comes
        // first.
        const Salida s = corre("--headless --frames 25 --scene principal --report - --screenshot 25:" + c.file);
        EXPECT_EQ(s.code, 2) << c.file;
        EXPECT_NE(s.err.find(c.expected), std::string::npos) << c.file << "\n" << s.err;
        EXPECT_TRUE(s.out.empty()) << "no report: nothing ran";
    }
    // Gives the rights back so that the folder can be cleared later, for example by subcarpeta
    // when the test runs again.
    fs::permissions(cerrada, fs::perms::owner_all);
    EXPECT_EQ(nombres(dir), (std::set<std::string>{"cerrada"}));
    EXPECT_TRUE(fs::is_empty(cerrada));
}

TEST(Headless, ScreenshotsReplaceTheirFilesWholeOrNotAtAll) {
    const fs::path dir = subcarpeta("capturas");
    const fs::path png = dir / "s.png", nadie = dir / "nadie.txt";
    std::ofstream(nadie) << "1 press nadie\n";
    std::ofstream(png) << "the last picture";
    fs::permissions(png, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // A run that fails before the screenshot's frame leaves the old picture.
    EXPECT_EQ(corre("--headless --frames 3 --scene principal --script " + nadie.string() + " --screenshot 3:" + png.string()).code, 2);
    // The press in frame 1 fails long before frame 3 is drawn, so the target must not be opened or
    // emptied ahead of time.
    EXPECT_EQ(lee(png), "the last picture");
    // A device that refuses the picture is told, with code 1.
    const Salida full = corre("--headless --frames 5 --scene principal --screenshot 5:/dev/full");
    EXPECT_EQ(full.code, 1);
    // The system's own reason is part of the message, so the error number has to be kept until the
    // text is built.
    EXPECT_NE(full.err.find("/dev/full: cannot write the screenshot (No space left on device)"), std::string::npos) << full.err;
    // A good run replaces the file whole, keeping its permissions.
    const Salida ok = corre("--headless --frames 3 --scene splash --screenshot 2:" + png.string());
    ASSERT_EQ(ok.code, 0) << ok.err;
    // The complete 8-byte PNG signature, where the size test looked only at the three letters in
    // it.
    EXPECT_EQ(lee(png).substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(fs::status(png).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(nombres(dir), (std::set<std::string>{"s.png", "nadie.txt"})) << "no temporary file left";
}

TEST(Headless, OutputsOnOneFileAreRefusedByAnyName) {
    const fs::path dir = subcarpeta("un_archivo");
    const fs::path x = dir / "x.json";
    // Goes in corre's env place, ahead of the binary, so that the relative names in the first case
    // are resolved inside the folder. The path in ATALAYA_BINARY must still be valid after the cd.
    const std::string relativo = "cd " + dir.string() + " &&";
    const struct {
        std::string env, args, expected;
    } casos[] = {
        {relativo, "--report x.json --trace ./x.json", "--report and --trace name the same file 'x.json'"},
        {"", "--report /dev/stdout --trace /dev/stdout", "--report and --trace name the same file"},
        {"", "--report - --trace /dev/stdout", "--report and --trace name the same file"},
        {"", "--report /dev/null --trace /dev/null", "--report and --trace name the same file"},
        {"", "--trace " + x.string() + " --screenshot 2:" + (dir / "." / "x.json").string(), "--trace and --screenshot name the same file"},
        {"", "--screenshot 1:" + x.string() + " --screenshot 2:" + x.string(), "two --screenshot options name the same file"},
    };
    for (const auto& c : casos) {
        // Two plain "-" are accepted in an earlier test, but naming standard output as /dev/stdout
        // counts as naming a file, even beside a "-".
        const Salida s = corre("--headless --frames 3 --scene principal " + c.args, c.env);
        EXPECT_EQ(s.code, 2) << c.args;
        EXPECT_NE(s.err.find(c.expected), std::string::npos) << c.args << "\n" << s.err;
        // The folder starts empty and must stay so after each case: the refusal comes before any
        // output or temporary file is made.
        EXPECT_TRUE(nombres(dir).empty()) << c.args;
    }
}

TEST(Headless, HelpAndVersionTellAFailedWrite) {
    // These texts are short enough to wait in a buffer, so the failure may show only when the
    // stream is flushed. The exit code has to be decided after that.
    for (const char* option : {"--help", "--version", "--catalogue"}) {
        const Salida s = corre(option, "", "/dev/full");
        EXPECT_EQ(s.code, 1) << option;
        EXPECT_NE(s.err.find("atalaya: standard output: cannot write the"), std::string::npos) << option << "\n" << s.err;
    }
}

TEST(Script, OnlyFilesOfAScriptsSizeAreRead) {
    const fs::path grande = carpeta() / "grande.txt";
    std::ofstream(grande) << "1 key p\n";
    // One byte over the limit: 16 << 20 is 16,777,216. The size is extended without writing data,
    // so the file takes almost no disk space.
    fs::resize_file(grande, (std::uintmax_t{16} << 20) + 1);  // sparse: quick to make
    // The second line has 7 + 5000 + 2 = 5009 bytes, above the 4096 allowed. The first is valid,
    // so the line number in the message is tested too.
    const fs::path ancha = escribe("ancha.txt", "1 key p\n2 move " + std::string(5000, '1') + " 2\n");
    const struct {
        std::string script, expected;
    } casos[] = {
        {"/dev/zero", "/dev/zero: not a regular file"},
        {grande.string(), "grande.txt: larger than 16 MiB"},
        {ancha.string(), "ancha.txt:2: a line longer than 4096 bytes"},
    };
    for (const auto& c : casos) {
        // /dev/zero never ends, so the kind of file must be checked before reading: reading it to
        // the end would never finish.
        const Salida s = corre("--headless --frames 3 --scene principal --report - --script " + c.script);
        EXPECT_EQ(s.code, 2) << c.script;
        EXPECT_NE(s.err.find(c.expected), std::string::npos) << c.script << "\n" << s.err;
        EXPECT_TRUE(s.out.empty()) << c.script;
    }
    // Standard input, as "-".
    const fs::path pausa_tarde = escribe("pausa_tarde.txt", "2 key p\n9 key p\n");
    // The "<" is taken by the shell, because corre pastes args into the command as they are; the
    // binary sees only "--script -".
    const Salida s = corre("--headless --frames 3 --scene principal --report - --script - <" + pausa_tarde.string());
    ASSERT_EQ(s.code, 0) << s.err;
    // Only the key in frame 2 was played. The one in frame 9 is past the last frame and is counted
    // in the warning, in the singular this time.
    EXPECT_EQ(nlohmann::json::parse(s.out)["paused"], true);
    EXPECT_NE(s.err.find("warning: standard input:2: 1 event after the last frame"), std::string::npos) << s.err;
    fs::remove(grande);
}

TEST(Headless, TheReportListsTheButtonsThatTakeInputWithTheirRectangles) {
    // The hut on slot 6, near the top edge, with its menu open: bought and opened by clicks.
    const fs::path script = escribe("botones.txt", "1 click 760 230\n2 press comprar_casucha\n3 click 760 138\n");
    const Salida s = corre("--headless --frames 4 --scene principal --script " + script.string() + " --report -");
    ASSERT_EQ(s.code, 0) << s.err;
    const auto bs = nlohmann::json::parse(s.out)["buttons"];
    std::set<std::string> del_menu;
    // x and y are the top left corner, so adding the width and height gives the far edges, which
    // must stay inside the 1920 by 1080 screen. This is where a menu opened near the top edge
    // would show if it were not kept in view.
    for (const auto& b : bs) {
        const double x = b["x"], y = b["y"], w = b["w"], h = b["h"];
        EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= 1920 && y + h <= 1080) << b.dump();
        if (b["owner"] == "casucha") del_menu.insert(b["name"].get<std::string>());
        EXPECT_NE(b["name"], "continuar") << "hidden until the pause";
    }
    // An exact set: the hut's own button, its eight purchase buttons and the one that closes the
    // menu. A button that is missing, or an extra one of the same owner, fails it.
    EXPECT_EQ(del_menu, (std::set<std::string>{"casucha_boton", "boton1", "boton2", "boton3", "boton4", "boton5", "boton6", "boton7",
                                               "boton8", "cerrar"}));
    const auto slot1 = std::find_if(bs.begin(), bs.end(), [](const auto& b) { return b["name"] == "espacio1"; });
    // The iterator is read on the next line, so the test has to stop here if the slot is not in
    // the list.
    ASSERT_NE(slot1, bs.end());
    EXPECT_EQ(*slot1, nlohmann::json({{"name", "espacio1"}, {"owner", "espacio1"}, {"x", 240.0}, {"y", 660.0}, {"w", 120.0}, {"h", 80.0}}));
}
