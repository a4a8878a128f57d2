// SPDX-License-Identifier: GPL-3.0-or-later
// The loader's limits: what a template, picture or sound may be before it is refused at start,
// each refusal naming the file, the field where there is one, and the bound.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/template_assets.hpp"
#include "engine/templates.hpp"
#include "support/mundo.hpp"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A node `x` with `keys` beside its name.
std::string node(const std::string& keys) { return R"({"root": {"name": "x", )" + keys + "}}"; }

// An animation player under `x` with the animation `a`.
std::string anim(const std::string& body) {
    // The body lands inside the braces of "a". The tail closes the animation, the map of
    // animations, the player and the list of children, and node() closes the rest.
    return node(R"("children": [{"name": "p", "type": "animations", "animations": {"a": {)" + body + "}}}]");
}

// An assets folder in the temporary folder, with pictures and links the cases name.
struct Folder {
    // The process id keeps test processes that run at the same time out of each other's folder.
    // This member must stay above `dir`, which is initialised from it.
    fs::path top = fs::temp_directory_path() / ("atalaya_limites_" + std::to_string(::getpid()));
    fs::path dir = top / "assets";
    Folder() {
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "pictures");
        fs::create_directories(dir / "sounds");
        // At 2000 wide this picture serves the drawn-size cases: a scale of 2 gives 4000 and
        // loads, a scale of 3 gives 6000 and is refused even with a raster of 0.1.
        std::ofstream(dir / "pictures" / "grande.svg") << R"(<svg width="2000" height="100"></svg>)";
        std::ofstream(top / "fuera.svg") << R"(<svg width="10" height="10"></svg>)";
        // The link's own path lies inside the pictures folder and has no '..', so only following
        // it shows that the file is elsewhere.
        fs::create_symlink(top / "fuera.svg", dir / "pictures" / "fuera.svg");
        // A folder of pictures that is a link out of the assets, and one that stays inside.
        fs::create_directories(top / "afuera");
        std::ofstream(top / "afuera" / "p.svg") << R"(<svg width="10" height="10"></svg>)";
        // Here the link is a folder in the middle of the path. In "afuera/p.svg" the last part is
        // an ordinary file, so a check of that part alone would let it through.
        fs::create_symlink(top / "afuera", dir / "pictures" / "afuera");
        fs::create_directories(dir / "pictures" / "dentro");
        std::ofstream(dir / "pictures" / "dentro" / "p.svg") << R"(<svg width="10" height="10"></svg>)";
        fs::create_directory_symlink(dir / "pictures" / "dentro", dir / "pictures" / "atajo");
        std::ofstream(dir / "pictures" / "enorme.svg") << R"(<svg width="10" height="10"></svg>)";
        // Growing the file to one byte past the limit gives the smallest size that must be
        // refused, without writing the content out.
        fs::resize_file(dir / "pictures" / "enorme.svg", kMaxAssetBytes + 1);
        // The link points at itself, so opening it fails with the system's "Too many levels of
        // symbolic links", which the case "bucle" expects.
        fs::create_symlink(dir / "scenes" / "bucle.json", dir / "scenes" / "bucle.json");
        // A 16-bit mono WAV of one sample whose format says 0 Hz.
        const unsigned char wav[] = {'R', 'I', 'F', 'F', 38, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0,
                                     0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a', 2, 0, 0, 0, 0, 0};
        // The 46 bytes agree with the sizes in the header (38 after the first 8, then 2 of data),
        // so the file is not refused for being cut short. The temporary stream closes at the end
        // of the statement, before a loader reads the file.
        std::ofstream(dir / "sounds" / "cero.wav", std::ios::binary).write(reinterpret_cast<const char*>(wav), sizeof wav);
        std::string many;
        // With the root "m" the template has 1001 nodes, few enough to load alone; the limit is
        // passed by instancing it many times.
        for (int i = 0; i < 1000; ++i) many += std::string(i ? "," : "") + R"({"name": "n)" + std::to_string(i) + "\"}";
        std::ofstream(dir / "scenes" / "mil.json") << R"({"root": {"name": "m", "children": [)" + many + "]}}";
    }
    // Links are removed as links and not followed, so neither the loop nor the links between
    // folders lead the removal astray.
    ~Folder() { fs::remove_all(top); }
};

TEST(LoaderLimits, EveryAssetBeyondALimitIsRefusedNamingTheFileAndTheBound) {
    const Folder f;
    std::string instances;
    // 101 instances of 1000 children make 101000 nodes, above 100000 even before the roots are
    // counted. The total has to be taken across instances, since x.json itself is small.
    for (int i = 0; i < 101; ++i) instances += std::string(i ? "," : "") + R"({"name": "i)" + std::to_string(i) + R"(", "type": "instance", "template": "mil"})";
    // Scales multiply down the tree: in the case with "scale": 40 on `x`, that value is within 64,
    // yet the sprite `s` below it would be drawn 80000 wide, and the message names 'x/s', not the
    // node that holds the scale.
    const struct {
        const char* name;  // of the template loaded
        // Left empty for "bucle", whose file the folder already holds as a link.
        std::string text;  // written to scenes/<name>.json, unless empty
        const char* expected;
    } casos[] = {
        {"x", node(R"("position": [1e400, 0])"), "x.json: malformed JSON: number overflow"},
        {"bucle", "", "bucle.json: unreadable: Too many levels of symbolic links"},
        {"x", R"({"root": {"name": "x"}, "rot": 1})", "x.json: the template: unknown key 'rot'"},
        {"x", node(R"("type": "sprite", "picture": "/dev/zero")"), "'/dev/zero' must be a path inside the pictures folder"},
        {"x", node(R"("type": "sprite", "picture": "../scenes/x.json")"), "must be a path inside the pictures folder, without '..'"},
        {"x", node(R"("type": "sprite", "picture": "fuera.svg")"), "fuera.svg: outside the assets folder"},
        {"x", node(R"("type": "sprite", "picture": "afuera/p.svg")"), "afuera/p.svg: outside the assets folder"},
        {"x", node(R"("type": "sprite", "picture": "enorme.svg")"), "enorme.svg: larger than 16 MiB"},
        {"x", node(R"("type": "sounds", "samples": {"a": "/etc/passwd"})"), "must be a path inside the sounds folder"},
        {"x", node(R"("type": "sounds", "samples": {"a": "."})"), ": not a regular file"},
        {"x", node(R"("type": "sounds", "samples": {"a": "cero.wav"})"), "cero.wav: a WAV file whose sample rate is not between 1 and 384000 Hz"},
        {"x", node(R"("type": "sprite", "picture": "grande.svg", "raster": 0.1, "scale": 100)"), "field 'scale' must lie between -64 and 64"},
        {"x", node(R"("type": "sprite", "picture": "grande.svg", "raster": 0.1, "scale": 3)"), "field 'scale' draws"},
        {"x", node(R"("scale": 40, "children": [{"name": "s", "type": "sprite", "picture": "grande.svg", "raster": 0.1}])"),
         "node 'x/s': field 'scale' draws "},
        {"x", node(R"("children": [)" + instances + "]"), "more than 100000 nodes"},
        {"x", node(R"("scale": [1, 65])"), "field 'scale' must lie between -64 and 64"},
        {"x", node(R"("opacity": 1.5)"), "field 'opacity' must lie between 0 and 1"},
        {"x", node(R"("tint": [1, 2, 1])"), "field 'tint' must lie between 0 and 1"},
        {"x", node(R"("position": [2e6, 0])"), "field 'position' must lie between -1e+06 and 1e+06"},
        {"x", node(R"("type": "shape", "radius": 0)"), "field 'radius' must be above 0 and at most 1e+06"},
        {"x", node(R"("type": "shape", "size": [10, -1])"), "field 'size' must be above 0"},
        {"x", node(R"("type": "rect", "size": [10, 1e9])"), "field 'size' must lie between 0 and 1e+06"},
        {"x", node(R"("type": "clickzone", "radius": -1)"), "field 'radius' must lie between 0 and 1e+06"},
        {"x", node(R"("type": "timer", "wait": 0)"), "field 'wait' must be above 0 and at most 86400"},
        {"x", anim(R"("length": -1)"), "field 'length' must be above 0 and at most 86400"},
        {"x", anim(R"("calls": [[-0.5, "f"]])"), "field 'calls' must lie between 0 and 86400"},
        {"x", anim(R"("calls": [[0.5, "f"], [0.2, "g"]])"), "field 'calls' must be in the order of their times"},
        {"x", anim(R"("tracks": [{"node": ".", "property": "x", "keys": [[0.5, 1], [0.2, 2]]}])"), "field 'keys' must be in the order of their times"},
        {"x", anim(R"("tracks": [{"node": ".", "property": "opacity", "keys": [[0, 2]]}])"), "field 'keys' must lie between 0 and 1"},
        {"x", anim(R"("tracks": [{"node": ".", "property": "scale", "keys": [[0, 100]]}])"), "field 'keys' must lie between -64 and 64"},
    };
    for (const auto& c : casos) {
        // Opening the stream truncates the file, so each x.json holds its own case's text and
        // nothing of the one before.
        if (!c.text.empty()) std::ofstream(f.dir / "scenes" / (std::string(c.name) + ".json")) << c.text;
        prueba::Mundo m;  // for the game's registry
        // A new library for each case, so that nothing loaded earlier under the name "x" can
        // answer for this text.
        TemplateLibrary lib(f.dir, m.registry);
        try {
            lib.get(c.name);
            // Reached when the load succeeds. It records the failure without ending the loop, so
            // the remaining cases still run.
            ADD_FAILURE() << "loaded: " << c.text;
        } catch (const AssetError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.expected), std::string::npos) << what;
            // The template's file must be named even when the fault is in a picture or a sound, so
            // that the message tells who asked for it.
            EXPECT_NE(what.find(std::string(c.name) + ".json"), std::string::npos) << what;
        }
    }
}

// What the game's own templates do, at the edges of the limits, still loads.
TEST(LoaderLimits, HiddenAndMirroredNodesAndAPictureAtTheLargestDrawnSizeLoad) {
    const Folder f;
    // Zero and negative scales are legal, as only the size of the number is bounded. The last text
    // has two keys at time 0: times may repeat, they just may not go back.
    for (const std::string& text : {node(R"("scale": 0)"), node(R"("scale": [1, -0.7])"),
                                   node(R"("type": "sprite", "picture": "grande.svg", "scale": 2)"),
                                   node(R"("type": "sprite", "picture": "atajo/p.svg")"),  // a link that stays inside
                                   anim(R"("tracks": [{"node": ".", "property": "x", "keys": [[0, 1], [0, 2], [0.5, 3]]}])")}) {
        std::ofstream(f.dir / "scenes" / "x.json") << text;
        prueba::Mundo m;
        TemplateLibrary lib(f.dir, m.registry);
        EXPECT_NO_THROW(lib.get("x")) << text;
    }
}

}  // namespace
