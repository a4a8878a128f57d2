// The headless runner: the same scene tree, one fixed step and one frame update per frame
// (the frame clock frame by frame), as fast as the machine allows, with no window and no sound device. Scripted input comes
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
#include "app/frame_clock.hpp"
#include "app/script_player.hpp"
#include "platform/sdl_audio.hpp"
#include "platform/offscreen.hpp"

namespace app {

namespace {

// Writes all of `data` to `fd`; 0, or the errno of the write that failed.
int write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

// A stream buffer over a file descriptor that keeps the first error of its writes, so that a
// full disk or a broken device is told by name at the end; after it, what comes is dropped.
class FdBuffer : public std::streambuf {
public:
    explicit FdBuffer(int fd) : fd_(fd), buf_(1 << 16) { setp(buf_.data(), buf_.data() + buf_.size()); }
    int error() const { return error_; }

protected:
    int_type overflow(int_type c) override {
        if (!drain()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return drain() ? 0 : -1; }

private:
    bool drain() {
        if (error_ == 0) error_ = write_all(fd_, std::string_view(pbase(), static_cast<std::size_t>(pptr() - pbase())));
        setp(buf_.data(), buf_.data() + buf_.size());
        return error_ == 0;
    }

    int fd_;
    std::vector<char> buf_;
    int error_ = 0;
};

// One output of the run: the report, the trace or a screenshot. A file is written under a
// temporary name beside it (".NAME.XXXXXX", with the old file's permissions) and renamed over
// it only once it is all written (the report and the trace: when the whole run has gone
// well), so a failed run leaves the last good one as it was. A device
// or a fifo cannot be replaced so: it is written directly, as it goes. Standard output ("-")
// gets it all at the end, after the files are safely written.
class Output {
public:
    // `what` is "report", "trace" or "screenshot", for the messages; a screenshot's "-" is a file.
    Output(std::string file, std::string what) : file_(std::move(file)), what_(std::move(what)) {}
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output() {
        if (fd_ >= 0) ::close(fd_);
        if (!temp_.empty()) ::unlink(temp_.c_str());
    }

    bool used() const { return !file_.empty(); }
    bool to_stdout() const { return file_ == "-" && what_ != "screenshot"; }
    std::ostream* get() { return out_.get(); }

    // Opens it before anything runs; empty, or what went wrong.
    std::string open() {
        if (!used()) return {};
        if (to_stdout()) {
            memory_ = std::make_unique<std::ostringstream>();
            out_ = std::make_unique<std::ostream>(memory_->rdbuf());
            return {};
        }
        struct stat st {};
        const bool exists = ::stat(file_.c_str(), &st) == 0;
        if (exists && !S_ISREG(st.st_mode)) {
            fd_ = ::open(file_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (fd_ < 0) return fail(errno);
        } else {
            // Through a link, the linked file is the one replaced.
            std::error_code ec;
            target_ = exists ? std::filesystem::canonical(file_, ec) : std::filesystem::path(file_);
            if (ec) return fail(ec.value());
            const std::string name = target_.filename().string();
            std::string pattern = (target_.parent_path() / ("." + name.substr(0, 200) + ".XXXXXX")).string();
            fd_ = ::mkstemp(pattern.data());
            if (fd_ < 0) return fail(errno, "no new file can be made beside it: ");
            temp_ = pattern;
            mode_t mode = 0;
            if (exists) {
                mode = st.st_mode & 07777;
            } else {
                const mode_t mask = ::umask(0);
                ::umask(mask);
                mode = 0666 & ~mask;
            }
            if (::fchmod(fd_, mode) != 0) return fail(errno);
        }
        buf_ = std::make_unique<FdBuffer>(fd_);
        out_ = std::make_unique<std::ostream>(buf_.get());
        return {};
    }

    // Finishes the writing: a file flushed to the disk and closed, standard output written.
    // Empty, or what went wrong.
    std::string close() {
        if (!used()) return {};
        if (to_stdout()) {
            if (const int e = write_all(STDOUT_FILENO, memory_->view())) return fail(e);
            return {};
        }
        out_->flush();
        if (buf_->error() != 0) return fail(buf_->error());
        if (!temp_.empty() && ::fsync(fd_) != 0) return fail(errno);
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) return fail(errno);
        return {};
    }

    // Puts a closed temporary file in its target's place. Empty, or what went wrong.
    std::string publish() {
        if (temp_.empty()) return {};
        if (::rename(temp_.c_str(), target_.c_str()) != 0) return fail(errno);
        temp_.clear();
        return {};
    }

private:
    std::string fail(int e, const char* where = "") const {
        return (to_stdout() ? std::string("standard output") : clip(file_, kEchoPath)) + ": cannot write the " + what_ + " (" +
               where + std::strerror(e) + ")";
    }

    std::string file_, what_;
    int fd_ = -1;
    std::filesystem::path target_;
    std::string temp_;  // while it is there
    std::unique_ptr<FdBuffer> buf_;
    std::unique_ptr<std::ostringstream> memory_;
    std::unique_ptr<std::ostream> out_;
};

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
    std::string take(platform::Offscreen& screen, engine::SceneTree& tree, long long f) {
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
    platform::SilentAudio audio;
    game.tree.set_audio(&audio);
    Report report;
    std::ostream* tr = trace_out.get();
    game.tree.set_trace([&](std::int64_t frame, std::string_view ev, std::string_view args) {
        report.record(frame, ev, args);
        if (tr) *tr << frame << ' ' << ev << (args.empty() ? "" : " ") << args << '\n';
    });
    std::unique_ptr<platform::Offscreen> shots;
    if (!o.screenshots.empty()) shots = std::make_unique<platform::Offscreen>(assets);
    else platform::check_fonts(assets);  // as a renderer checks them: a broken font stops any run

    game.tree.set_scene_now(o.scene);
    ScriptPlayer player(std::move(script), clip(script_name, kEchoPath));
    FrameClock frame_clock(FrameClock::Mode::FrameByFrame);
    for (long long f = 1; f <= o.frames; ++f) {
        player.deliver(game.tree, f);
        frame_clock.advance(game.tree);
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
