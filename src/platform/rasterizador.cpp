/*
 * Rasterises SVG pictures on worker threads ahead of their use, and hands each one over when
 * asked. The constructor queues the pictures and starts the workers, which take them in order,
 * rasterise them with the mutex released and store the surface or the error. `toma` collects a
 * result, waits for one in hand, or does the work itself when no worker has begun it. One mutex
 * guards the queue, the entries' states and the list of finished pictures; a surface belongs to
 * its entry until taken, then to the caller.
 */
#include "platform/rasterizador.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/templates.hpp"

namespace platform {

namespace {

// Whether every pixel of a 32-bit surface is fully opaque.
bool sin_transparencia(SDL_Surface* s) {
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    bool all = true;
    for (int y = 0; y < s->h && all; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            // The whole alpha mask must be set: a single pixel short of it settles the answer.
            if ((row[x] & s->format->Amask) != s->format->Amask) {
                all = false;
                break;
            }
        }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return all;
}

}  // namespace

Rasterizada rasteriza(const engine::Picture& p) {
    SDL_RWops* rw = SDL_RWFromFile(p.path.c_str(), "rb");
    if (!rw) throw engine::AssetError(p.path + ": cannot open picture: " + SDL_GetError());
    // At least one pixel a side: a width of 0.4 after scaling rounds to 0 and becomes 1.
    const int w = std::max(1, static_cast<int>(std::lround(p.width * p.raster_scale)));
    const int h = std::max(1, static_cast<int>(std::lround(p.height * p.raster_scale)));
    SDL_Surface* loaded = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    if (!loaded) throw engine::AssetError(p.path + ": malformed SVG picture: " + IMG_GetError());
    // In the screen's own pixel format the software renderer blends many times faster.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!s) throw engine::AssetError(p.path + ": cannot convert the picture: " + SDL_GetError());
    return {s, sin_transparencia(s)};
}

Rasterizador::Rasterizador(std::vector<const engine::Picture*> order, unsigned workers) {
    for (const engine::Picture* p : order) {
        // A picture listed twice is queued once, at its first place. The queue is complete before
        // the first worker starts.
        if (entries_.emplace(p, Entrada{}).second) order_.push_back(p);
    }
    workers = std::max(1u, workers);
    for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this] { trabaja(); });
}

namespace {

// SDL keeps each thread's error message in thread-local storage that only its own threads
// free at their end.
struct LimpiaHilo {
    ~LimpiaHilo() { SDL_TLSCleanup(); }
};

}  // namespace

Rasterizador::~Rasterizador() {
    {
        std::lock_guard lk(mutex_);
        // Workers look at this between pictures, so the joins below wait for those in hand to be
        // finished.
        stop_ = true;
    }
    for (std::thread& t : workers_) t.join();
    for (auto& [p, e] : entries_) {
        // Ready but not taken: still ours to free. Taken surfaces are the caller's.
        if (e.estado == Estado::Lista) SDL_FreeSurface(e.r.surface);
    }
}

void Rasterizador::trabaja() {
    const LimpiaHilo limpia;
    std::unique_lock lk(mutex_);
    while (!stop_) {
        while (next_ < order_.size() && entries_[order_[next_]].estado != Estado::Pendiente) ++next_;
        if (next_ == order_.size()) return;
        const engine::Picture* p = order_[next_++];
        Entrada& e = entries_[p];  // map nodes stay put while others are added or changed
        e.estado = Estado::EnMano;
        lk.unlock();
        Rasterizada r;
        std::string error;
        try {
            r = rasteriza(*p);
        } catch (const std::exception& ex) {
            // An exception leaving the thread would end the program, so its text is kept for
            // `toma` to throw on the caller's thread.
            error = ex.what();
        }
        lk.lock();
        e.r = r;
        e.error = std::move(error);
        e.estado = Estado::Lista;
        done_.push_back(p);
        ++hechas_;
        // Wakes all waiters, as each waits for its own picture.
        changed_.notify_all();
    }
}

Rasterizada Rasterizador::toma(const engine::Picture& p) {
    std::unique_lock lk(mutex_);
    auto it = entries_.find(&p);
    // Not queued, or already handed over: a fresh surface is made on this thread.
    if (it == entries_.end() || it->second.estado == Estado::Tomada) {
        lk.unlock();
        return rasteriza(p);
    }
    Entrada& e = it->second;
    if (e.estado == Estado::Pendiente) {  // no worker has come to it yet: do it here
        // Marked before the mutex is released, so that workers pass over it.
        e.estado = Estado::Tomada;
        ++hechas_;
        lk.unlock();
        return rasteriza(p);
    }
    changed_.wait(lk, [&] { return e.estado == Estado::Lista; });
    e.estado = Estado::Tomada;
    done_.erase(std::find(done_.begin(), done_.end(), &p));
    const Rasterizada r = e.r;
    e.r = {};
    // Thrown after the entry is marked as taken, so a later call tries the file anew.
    if (!e.error.empty()) throw engine::AssetError(e.error);
    return r;
}

std::vector<const engine::Picture*> Rasterizador::listas() {
    std::lock_guard lk(mutex_);
    // A copy made under the mutex, as workers may add to the list at any moment.
    return done_;
}

std::size_t Rasterizador::hechas() {
    std::lock_guard lk(mutex_);
    return hechas_;
}

}  // namespace platform
