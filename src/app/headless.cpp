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

#include "app/ejecucion.hpp"
#include "app/guion.hpp"
#include "app/informe.hpp"
#include "app/juego.hpp"
#include "app/reloj.hpp"
#include "app/reproductor.hpp"
#include "platform/sdl_audio.hpp"
#include "platform/offscreen.hpp"

namespace app {

namespace {

// Writes all of `data` to `fd`; 0, or the errno of the write that failed.
int escribe_todo(int fd, std::string_view data) {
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
class Descriptor : public std::streambuf {
public:
    explicit Descriptor(int fd) : fd_(fd), buf_(1 << 16) { setp(buf_.data(), buf_.data() + buf_.size()); }
    int error() const { return error_; }

protected:
    int_type overflow(int_type c) override {
        if (!vacia()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return vacia() ? 0 : -1; }

private:
    bool vacia() {
        if (error_ == 0) error_ = escribe_todo(fd_, std::string_view(pbase(), static_cast<std::size_t>(pptr() - pbase())));
        setp(buf_.data(), buf_.data() + buf_.size());
        return error_ == 0;
    }

    int fd_;
    std::vector<char> buf_;
    int error_ = 0;
};

// One output of the run, the report or the trace. A file is written under a temporary name
// beside it (".NAME.XXXXXX", with the old file's permissions) and renamed over it only when
// the whole run has gone well, so a failed run leaves the last good one as it was. A device
// or a fifo cannot be replaced so: it is written directly, as it goes. Standard output ("-")
// gets it all at the end, after the files are safely written.
class Salida {
public:
    // `que` is "report" or "trace", for the messages.
    Salida(std::string file, std::string que) : file_(std::move(file)), que_(std::move(que)) {}
    Salida(const Salida&) = delete;
    Salida& operator=(const Salida&) = delete;
    ~Salida() {
        if (fd_ >= 0) ::close(fd_);
        if (!temporal_.empty()) ::unlink(temporal_.c_str());
    }

    bool usada() const { return !file_.empty(); }
    bool estandar() const { return file_ == "-"; }
    std::ostream* get() { return out_.get(); }

    // Opens it before anything runs; empty, or what went wrong.
    std::string abre() {
        if (!usada()) return {};
        if (estandar()) {
            memoria_ = std::make_unique<std::ostringstream>();
            out_ = std::make_unique<std::ostream>(memoria_->rdbuf());
            return {};
        }
        struct stat st {};
        const bool existe = ::stat(file_.c_str(), &st) == 0;
        if (existe && !S_ISREG(st.st_mode)) {
            fd_ = ::open(file_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (fd_ < 0) return falla(errno);
        } else {
            // Through a link, the linked file is the one replaced.
            std::error_code ec;
            destino_ = existe ? std::filesystem::canonical(file_, ec) : std::filesystem::path(file_);
            if (ec) return falla(ec.value());
            const std::string nombre = destino_.filename().string();
            std::string plantilla = (destino_.parent_path() / ("." + nombre.substr(0, 200) + ".XXXXXX")).string();
            fd_ = ::mkstemp(plantilla.data());
            if (fd_ < 0) return falla(errno, "no new file can be made beside it: ");
            temporal_ = plantilla;
            mode_t modo = 0;
            if (existe) {
                modo = st.st_mode & 07777;
            } else {
                const mode_t mascara = ::umask(0);
                ::umask(mascara);
                modo = 0666 & ~mascara;
            }
            if (::fchmod(fd_, modo) != 0) return falla(errno);
        }
        buf_ = std::make_unique<Descriptor>(fd_);
        out_ = std::make_unique<std::ostream>(buf_.get());
        return {};
    }

    // Finishes the writing: a file flushed to the disk and closed, standard output written.
    // Empty, or what went wrong.
    std::string cierra() {
        if (!usada()) return {};
        if (estandar()) {
            if (const int e = escribe_todo(STDOUT_FILENO, memoria_->view())) return falla(e);
            return {};
        }
        out_->flush();
        if (buf_->error() != 0) return falla(buf_->error());
        if (!temporal_.empty() && ::fsync(fd_) != 0) return falla(errno);
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) return falla(errno);
        return {};
    }

    // Puts a closed temporary file in its target's place. Empty, or what went wrong.
    std::string publica() {
        if (temporal_.empty()) return {};
        if (::rename(temporal_.c_str(), destino_.c_str()) != 0) return falla(errno);
        temporal_.clear();
        return {};
    }

private:
    std::string falla(int e, const char* donde = "") const {
        return (estandar() ? std::string("standard output") : recorta(file_, kEcoRuta)) + ": cannot write the " + que_ + " (" +
               donde + std::strerror(e) + ")";
    }

    std::string file_, que_;
    int fd_ = -1;
    std::filesystem::path destino_;
    std::string temporal_;  // while it is there
    std::unique_ptr<Descriptor> buf_;
    std::unique_ptr<std::ostringstream> memoria_;
    std::unique_ptr<std::ostream> out_;
};

int falla(const std::string& error) {
    std::cerr << "atalaya: " << error << '\n';
    return 1;
}

}  // namespace

int run_headless(const Opciones& o) {
    std::vector<Evento> guion = o.script.empty() ? std::vector<Evento>{} : lee_guion(o.script);
    if (const std::string aviso = aviso_tardios(guion, o.frames, o.script); !aviso.empty()) {
        std::cerr << "atalaya: warning: " << aviso << '\n';
    }
    Salida trace(o.trace, "trace"), report(o.report, "report");
    for (Salida* s : {&trace, &report}) {
        if (const std::string error = s->abre(); !error.empty()) return falla(error);
    }

    const auto assets = find_assets();
    Juego juego(assets);
    platform::SilentAudio audio;
    juego.tree.set_audio(&audio);
    Informe informe;
    std::ostream* tr = trace.get();
    juego.tree.set_trace([&](std::int64_t frame, std::string_view ev, std::string_view args) {
        informe.evento(frame, ev, args);
        if (tr) *tr << frame << ' ' << ev << (args.empty() ? "" : " ") << args << '\n';
    });
    std::unique_ptr<platform::Offscreen> shots;
    if (!o.screenshots.empty()) shots = std::make_unique<platform::Offscreen>(assets);

    juego.tree.set_scene_now(o.scene);
    Reproductor reproductor(std::move(guion), recorta(o.script, kEcoRuta));
    Reloj reloj(Reloj::Modo::FrameAFrame);
    for (long long f = 1; f <= o.frames; ++f) {
        reproductor.entrega(juego.tree, f);
        reloj.avanza(juego.tree);
        for (const auto& c : o.screenshots) {
            if (c.frame == f) shots->capture(juego.tree, c.file);
        }
    }
    if (std::ostream* r = report.get()) *r << informe.construye(juego.tree).dump(2) << '\n';

    // The files first; standard output only once they are written; the renames last, so
    // that a write that fails leaves both targets as they were.
    for (bool estandar : {false, true}) {
        for (Salida* s : {&trace, &report}) {
            if (s->estandar() != estandar) continue;
            if (const std::string error = s->cierra(); !error.empty()) return falla(error);
        }
    }
    for (Salida* s : {&trace, &report}) {
        if (const std::string error = s->publica(); !error.empty()) return falla(error);
    }
    return 0;
}

}  // namespace app
