// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/rasterizer.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#ifdef __unix__
#include <pthread.h>
#include <signal.h>
#endif

#include "engine/templates.hpp"
#include "platform/raster_cache.hpp"

namespace platform {

namespace {

// Whether every pixel of a 32-bit surface is fully opaque.
bool fully_opaque(SDL_Surface* s) {
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    bool all = true;
    for (int y = 0; y < s->h && all; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            if ((row[x] & s->format->Amask) != s->format->Amask) {
                all = false;
                break;
            }
        }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return all;
}

// Reads the picture from `rw` (null: an empty file) and closes it.
Rasterized rasterize(const engine::Picture& p, SDL_RWops* rw, int w, int h) {
    SDL_Surface* loaded = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!loaded) throw engine::AssetError(p.path + ": malformed SVG picture: " + IMG_GetError());
    // In the screen's own pixel format the software renderer blends many times faster.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!s) throw engine::AssetError(p.path + ": cannot convert the picture: " + SDL_GetError());
    return {s, fully_opaque(s)};
}

[[noreturn]] void cannot_open(const engine::Picture& p) {
    throw engine::AssetError(p.path + ": cannot open picture: " + SDL_GetError());
}

}  // namespace

Rasterized rasterize(const engine::Picture& p, const RasterCache* cache) {
    const int w = std::max(1, static_cast<int>(std::lround(p.width * p.raster_scale)));
    const int h = std::max(1, static_cast<int>(std::lround(p.height * p.raster_scale)));
    if (!cache || !RasterCache::worth_keeping(w, h)) {
        SDL_RWops* rw = SDL_RWFromFile(p.path.c_str(), "rb");
        if (!rw) cannot_open(p);
        return rasterize(p, rw, w, h);
    }
    // The file's bytes name the entry.
    std::string svg;
    {
        SDL_RWops* rw = SDL_RWFromFile(p.path.c_str(), "rb");
        if (!rw) cannot_open(p);
        const Sint64 size = SDL_RWsize(rw);
        if (size >= 0) svg.resize(static_cast<std::size_t>(size));
        const bool read = size >= 0 && SDL_RWread(rw, svg.data(), 1, svg.size()) == svg.size();
        SDL_RWclose(rw);
        if (!read) cannot_open(p);
    }
    if (Rasterized kept = cache->find(svg, w, h); kept.surface) return kept;
    const Rasterized r = rasterize(p, SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size())), w, h);
    cache->keep(svg, w, h, r);
    return r;
}

std::unique_ptr<Rasterizer> prepare_screen(std::vector<const engine::Picture*> pictures, unsigned workers, const RasterCache* cache) {
    constexpr double kScreenW = 1920.0, kScreenH = 1080.0;  // the logical screen
    std::stable_partition(pictures.begin(), pictures.end(), [&](const engine::Picture* p) {
        return p->width * p->raster_scale >= kScreenW && p->height * p->raster_scale >= kScreenH;
    });
    return std::make_unique<Rasterizer>(std::move(pictures), workers, cache);
}

Rasterizer::Rasterizer(std::vector<const engine::Picture*> order, unsigned workers, const RasterCache* cache) : cache_(cache) {
    for (const engine::Picture* p : order) {
        if (entries_.emplace(p, Entry{}).second) order_.push_back(p);
    }
#ifdef ATALAYA_NO_THREADS
    (void)workers;
    return;
#endif
    workers = std::max(1u, workers);
    for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
}

namespace {

// SDL keeps each thread's error message in thread-local storage that only its own threads
// free at their end.
struct ThreadCleanup {
    ~ThreadCleanup() { SDL_TLSCleanup(); }
};

}  // namespace

Rasterizer::~Rasterizer() {
    {
        std::lock_guard lk(mutex_);
        stop_ = true;
    }
    for (std::thread& t : workers_) t.join();
    for (auto& [p, e] : entries_) {
        if (e.state == State::Ready) SDL_FreeSurface(e.r.surface);
    }
}

void Rasterizer::work() {
    const ThreadCleanup cleanup;
#ifdef __unix__
    // Signals go to the game's own thread, where SDL hears a quit: never here.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
#endif
    std::unique_lock lk(mutex_);
    while (!stop_ && work_one(lk)) {
    }
}

void Rasterizer::work_here(Uint64 until) {
    std::unique_lock lk(mutex_);
    while (SDL_GetPerformanceCounter() < until && work_one(lk)) {
    }
}

bool Rasterizer::work_one(std::unique_lock<std::mutex>& lk) {
    while (next_ < order_.size() && entries_[order_[next_]].state != State::Pending) ++next_;
    if (next_ == order_.size()) return false;
    const engine::Picture* p = order_[next_++];
    Entry& e = entries_[p];  // map nodes stay put while others are added or changed
    e.state = State::InHand;
    lk.unlock();
    Rasterized r;
    std::string error;
    try {
        r = rasterize(*p, cache_);
    } catch (const std::exception& ex) {
        error = ex.what();
    }
    lk.lock();
    e.r = r;
    e.error = std::move(error);
    e.state = State::Ready;
    ready_.push_back(p);
    ++done_;
    changed_.notify_all();
    return true;
}

Rasterized Rasterizer::take(const engine::Picture& p) {
    std::unique_lock lk(mutex_);
    auto it = entries_.find(&p);
    if (it == entries_.end() || it->second.state == State::Taken) {
        lk.unlock();
        return rasterize(p, cache_);
    }
    Entry& e = it->second;
    if (e.state == State::Pending) {  // no worker has come to it yet: do it here
        e.state = State::Taken;
        ++done_;
        lk.unlock();
        return rasterize(p, cache_);
    }
    changed_.wait(lk, [&] { return e.state == State::Ready; });
    e.state = State::Taken;
    ready_.erase(std::find(ready_.begin(), ready_.end(), &p));
    const Rasterized r = e.r;
    e.r = {};
    if (!e.error.empty()) throw engine::AssetError(e.error);
    return r;
}

void Rasterizer::hurry(const std::vector<const engine::Picture*>& pictures) {
    std::lock_guard lk(mutex_);
    std::vector<const engine::Picture*> first;
    for (const engine::Picture* p : pictures) {
        auto it = entries_.find(p);
        if (it == entries_.end() || it->second.state != State::Pending) continue;
        if (std::find(first.begin(), first.end(), p) == first.end()) first.push_back(p);
    }
    if (first.empty()) return;
    // The ones before next_ are all done or in hand: the rest follow the hurried ones.
    for (std::size_t i = next_; i < order_.size(); ++i) {
        if (std::find(first.begin(), first.end(), order_[i]) == first.end()) first.push_back(order_[i]);
    }
    order_.resize(next_);
    order_.insert(order_.end(), first.begin(), first.end());
}

bool Rasterizer::pending(const engine::Picture& p) {
    std::lock_guard lk(mutex_);
    auto it = entries_.find(&p);
    return it != entries_.end() && it->second.state == State::Pending;
}

std::vector<const engine::Picture*> Rasterizer::ready() {
    std::lock_guard lk(mutex_);
    return ready_;
}

std::size_t Rasterizer::done() {
    std::lock_guard lk(mutex_);
    return done_;
}

}  // namespace platform
