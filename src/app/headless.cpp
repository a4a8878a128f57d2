// SPDX-License-Identifier: GPL-3.0-or-later
// The headless runner: the same scene tree, one fixed step and one frame update per frame
// (the frame clock frame by frame; a window's replay says which frames ran other than one),
// as fast as the machine allows, with no window and no sound device. Scripted input comes
// in before each frame's fixed step; screenshots render through SDL's offscreen driver.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string_view>
#include <vector>

#include "app/runs.hpp"
#include "app/script.hpp"
#include "app/report.hpp"
#include "app/game.hpp"
#include "app/language.hpp"
#include "app/frame_clock.hpp"
#include "app/output_file.hpp"
#include "app/script_player.hpp"
#include "app/ventana.hpp"
#include "platform/silencio.hpp"

namespace app {

namespace {

// The screenshots: each one's file opened before the run (a temporary one beside it, or the
// device), its picture drawn into memory after its frame, then written, flushed and put in
// place at once, so a failed write is told and leaves the old picture as it was.
class Screenshots {
public:
    explicit Screenshots(const std::vector<Screenshot>& shots) {
        for (const auto& c : shots) outputs_.push_back({c.frame, std::make_unique<Output>(c.file, "screenshot")});
    }

    // Empty, or what went wrong.
    std::string open() {
        for (auto& [frame, out] : outputs_) {
            if (std::string error = out->open(); !error.empty()) return error;
        }
        return {};
    }

    // Saves those of frame `f`; empty, or what went wrong.
    std::string take(Camara& screen, engine::SceneTree& tree, long long f) {
        for (auto& [frame, out] : outputs_) {
            if (frame != f) continue;
            *out->get() << screen.capture(tree);
            if (std::string error = out->close(); !error.empty()) return error;
            if (std::string error = out->publish(); !error.empty()) return error;
        }
        return {};
    }

private:
    std::vector<std::pair<long long, std::unique_ptr<Output>>> outputs_;
};

int complain(const std::string& error) {
    std::cerr << "atalaya: " << error << '\n';
    return 1;
}

}  // namespace

int run_headless(const Options& o) {
    std::vector<Event> script = o.script.empty() ? std::vector<Event>{} : read_script(o.script);
    const std::string script_name = o.script == "-" ? "standard input" : o.script;
    if (const std::string warning = late_events_warning(script, o.frames, script_name); !warning.empty()) {
        std::cerr << "atalaya: warning: " << warning << '\n';
    }
    Output trace_out(o.trace, "trace"), report_out(o.report, "report");
    for (Output* s : {&trace_out, &report_out}) {
        if (const std::string error = s->open(); !error.empty()) return complain(error);
    }
    Screenshots screenshots(o.screenshots);
    if (const std::string error = screenshots.open(); !error.empty()) return complain(error);

    const auto assets = find_assets();
    Game game(assets);
    // Texts in another language for the screenshots: every label keeps the game's own text,
    // which the report and the digest read.
    if (!o.language.empty()) speak(o.language, find_locale(assets));
    platform::SilentAudio audio;
    game.tree.set_audio(&audio);
    Report report;
    std::ostream* tr = trace_out.get();
    game.tree.set_trace([&](std::int64_t frame, std::string_view ev, std::string_view args) {
        report.record(frame, ev, args);
        if (tr) *tr << frame << ' ' << ev << (args.empty() ? "" : " ") << args << '\n';
    });
    std::unique_ptr<Camara> shots;
    if (!o.screenshots.empty()) shots = ventana().camara(assets);
    else check_fonts(assets);  // as a renderer checks them: a broken font stops any run

    // A window's replay starts with the settings the window had (the defaults otherwise).
    const engine::Settings settings = with_settings(script, engine::Settings());
    game.tree.set_settings(settings);
    audio.set_volume(settings.effects_volume);
    audio.set_muted(settings.muted);
    audio.set_music_volume(settings.music_volume);
    game.tree.set_scene_now(o.scene);
    ScriptPlayer player(std::move(script), clip(script_name, kEchoPath));
    FrameClock frame_clock(FrameClock::Mode::FrameByFrame);
    for (long long f = 1; f <= o.frames; ++f) {
        player.deliver(game.tree, f);
        frame_clock.advance_steps(game.tree, player.steps());
        if (shots) {
            if (const std::string error = screenshots.take(*shots, game.tree, f); !error.empty()) return complain(error);
        }
    }
    if (std::ostream* r = report_out.get()) *r << report.build(game.tree).dump(2) << '\n';

    // The files first; standard output only once they are written; the renames last, so
    // that a write that fails leaves both targets as they were.
    for (bool to_stdout : {false, true}) {
        for (Output* s : {&trace_out, &report_out}) {
            if (s->to_stdout() != to_stdout) continue;
            if (const std::string error = s->close(); !error.empty()) return complain(error);
        }
    }
    for (Output* s : {&trace_out, &report_out}) {
        if (const std::string error = s->publish(); !error.empty()) return complain(error);
    }
    return 0;
}

}  // namespace app
