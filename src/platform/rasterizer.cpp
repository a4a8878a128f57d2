// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/rasterizer.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <optional>
#include <string>

#ifdef __unix__
#include <pthread.h>
#include <signal.h>
#endif

#include "engine/templates.hpp"
#include "platform/raster_cache.hpp"
#include "platform/svg_bands.hpp"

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

int raster_width(const engine::Picture& p) { return std::max(1, static_cast<int>(std::lround(p.width * p.raster_scale))); }
int raster_height(const engine::Picture& p) { return std::max(1, static_cast<int>(std::lround(p.height * p.raster_scale))); }

std::string read_file(const engine::Picture& p) {
    std::string svg;
    SDL_RWops* rw = SDL_RWFromFile(p.path.c_str(), "rb");
    if (!rw) cannot_open(p);
    const Sint64 size = SDL_RWsize(rw);
    if (size >= 0) svg.resize(static_cast<std::size_t>(size));
    const bool read = size >= 0 && SDL_RWread(rw, svg.data(), 1, svg.size()) == svg.size();
    SDL_RWclose(rw);
    if (!read) cannot_open(p);
    return svg;
}

// Rasterised anew from the file's bytes `svg`, and kept in `cache` when given.
Rasterized rasterize_and_keep(const engine::Picture& p, const std::string& svg, const RasterCache* cache) {
    const int w = raster_width(p), h = raster_height(p);
    const Rasterized r = rasterize(p, svg.empty() ? nullptr : SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size())), w, h);
    if (cache) cache->keep(svg, w, h, r);
    return r;
}

}  // namespace

// A large picture rasterised as bands of rows, each a document of its own (svg_band), into one
// surface, so that several workers make it at once. The bands come out as the whole would, but
// for the antialiasing of some long edges: the rasteriser steps an edge down its rows in fixed
// point, and a band starts each edge afresh (at most a fifth of a pixel's shade, on the map).
class Bands {
public:
    // Null when the picture is not cut into bands (see svg_root), or a band would be under 64 rows.
    static std::unique_ptr<Bands> make(const engine::Picture& p, const std::string& svg, int count) {
        const int w = raster_width(p), h = raster_height(p);
        count = std::min(count, h / 64);
        if (count < 2) return nullptr;
        const std::optional<SvgRoot> root = svg_root(svg);
        if (!root) return nullptr;
        // The whole picture's size, as SDL_image works it out: bands are made only where it is
        // the one asked for, each band then at the whole one's scale.
        const float scale = std::min(static_cast<float>(w) / static_cast<float>(root->width),
                                     static_cast<float>(h) / static_cast<float>(root->height));
        if (static_cast<int>(std::ceil(static_cast<float>(root->width) * scale)) != w ||
            static_cast<int>(std::ceil(static_cast<float>(root->height) * scale)) != h) {
            return nullptr;
        }
        SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!target) return nullptr;
        return std::unique_ptr<Bands>(new Bands(p, svg, *root, count, target));
    }
    ~Bands() {
        if (target_) SDL_FreeSurface(target_);
    }
    Bands(const Bands&) = delete;
    Bands& operator=(const Bands&) = delete;

    int count() const { return count_; }
    // Band k's rows, into the picture: several threads may make different bands at once.
    // Throws AssetError as `rasterize` does.
    void rasterize(int k) {
        const int h = target_->h, top = h * k / count_, bottom = h * (k + 1) / count_;
        const std::string doc = svg_band(svg_, root_, top, bottom, h);
        SDL_RWops* rw = SDL_RWFromConstMem(doc.data(), static_cast<int>(doc.size()));
        SDL_Surface* band = rw ? IMG_LoadSizedSVG_RW(rw, target_->w, bottom - top) : nullptr;
        if (rw) SDL_RWclose(rw);
        if (!band) throw engine::AssetError(p_.path + ": malformed SVG picture: " + IMG_GetError());
        if (band->w != target_->w || band->h < bottom - top ||
            SDL_ConvertPixels(target_->w, bottom - top, band->format->format, band->pixels, band->pitch, SDL_PIXELFORMAT_ARGB8888,
                              static_cast<Uint8*>(target_->pixels) + static_cast<std::size_t>(top) * target_->pitch, target_->pitch) != 0) {
            uncut_ = true;
        }
        SDL_FreeSurface(band);
    }
    // Every band made on this thread, one after the other, and the picture finished.
    Rasterized make_all(const RasterCache* cache) {
        for (int k = 0; k < count_; ++k) rasterize(k);
        return finish(cache);
    }
    // The picture, once every band is made; kept in `cache` when given.
    Rasterized finish(const RasterCache* cache) {
        if (uncut_) return rasterize_and_keep(p_, svg_, cache);  // a band came out otherwise: the whole instead
        const Rasterized r{target_, fully_opaque(target_)};
        target_ = nullptr;
        if (cache) cache->keep(svg_, r.surface->w, r.surface->h, r);
        return r;
    }

private:
    Bands(const engine::Picture& p, std::string svg, SvgRoot root, int count, SDL_Surface* target)
        : p_(p), svg_(std::move(svg)), root_(std::move(root)), count_(count), target_(target) {}

    const engine::Picture& p_;
    const std::string svg_;
    const SvgRoot root_;
    const int count_;
    SDL_Surface* target_;
    std::atomic<bool> uncut_{false};
};

Rasterized rasterize(const engine::Picture& p, const RasterCache* cache) {
    const int w = raster_width(p), h = raster_height(p);
    if (!cache || !RasterCache::worth_keeping(w, h)) {
        SDL_RWops* rw = SDL_RWFromFile(p.path.c_str(), "rb");
        if (!rw) cannot_open(p);
        return rasterize(p, rw, w, h);
    }
    // The file's bytes name the entry.
    const std::string svg = read_file(p);
    if (Rasterized kept = cache->find(svg, w, h); kept.surface) return kept;
    return rasterize_and_keep(p, svg, cache);
}

Rasterized rasterize_in_bands(const engine::Picture& p, int count) {
    const std::unique_ptr<Bands> bands = Bands::make(p, read_file(p), count);
    return bands ? bands->make_all(nullptr) : rasterize(p);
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
        if (entries_.emplace(p, Entry{}).second) order_.push_back({p, false});
    }
#ifdef ATALAYA_NO_THREADS
    (void)workers;
    return;
#endif
    workers = std::max(1u, workers);
    bands_ = static_cast<int>(workers);
    for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
}

Rasterizer::Entry::Entry() = default;
Rasterizer::Entry::Entry(Entry&&) noexcept = default;
Rasterizer::Entry::~Entry() = default;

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

Rasterizer::Plan Rasterizer::plan_for(const engine::Picture& p) const {
    Plan plan;
    if (bands_ > 1 && static_cast<long long>(raster_width(p)) * raster_height(p) >= kBandedPixels) {
        // Large: in bands, one a worker, unless kept from the last start.
        const std::string svg = read_file(p);
        if (cache_) plan.r = cache_->find(svg, raster_width(p), raster_height(p));
        if (!plan.r.surface) plan.bands = Bands::make(p, svg, bands_);
        if (!plan.r.surface && !plan.bands) plan.r = rasterize_and_keep(p, svg, cache_);
    } else {
        plan.r = rasterize(p, cache_);
    }
    return plan;
}

Rasterized Rasterizer::make_here(const engine::Picture& p) const {
    Plan plan = plan_for(p);
    return plan.bands ? plan.bands->make_all(cache_) : plan.r;
}

bool Rasterizer::open(const Job& job) {
    const Entry& e = entries_[job.p];
    return job.band ? e.bands && e.bands_begun < e.bands->count() : e.state == State::Pending;
}

bool Rasterizer::work_one(std::unique_lock<std::mutex>& lk) {
    while (next_ < order_.size() && !open(order_[next_])) ++next_;
    if (next_ == order_.size()) return false;
    const Job job = order_[next_++];
    Entry& e = entries_[job.p];  // map nodes stay put while others are added or changed
    if (job.band) {
        make_band(*job.p, e, e.bands_begun++, lk);
        return true;
    }
    e.state = State::InHand;
    lk.unlock();
    Rasterized r;
    std::string error;
    std::unique_ptr<Bands> bands;
    try {
        Plan plan = plan_for(*job.p);
        r = plan.r;
        bands = std::move(plan.bands);
    } catch (const std::exception& ex) {
        error = ex.what();
    }
    lk.lock();
    if (bands) {
        // The other bands go before everything else, for the other workers; the first is ours.
        e.bands = std::move(bands);
        e.bands_left = e.bands->count();
        e.bands_begun = 1;
        order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(next_), static_cast<std::size_t>(e.bands_left - 1), Job{job.p, true});
        make_band(*job.p, e, 0, lk);
        return true;
    }
    finish(*job.p, e, r, std::move(error));
    return true;
}

void Rasterizer::make_band(const engine::Picture& p, Entry& e, int k, std::unique_lock<std::mutex>& lk) {
    Bands* const b = e.bands.get();
    lk.unlock();
    std::string error;
    try {
        b->rasterize(k);
    } catch (const std::exception& ex) {
        error = ex.what();
    }
    lk.lock();
    if (e.error.empty()) e.error = std::move(error);
    if (--e.bands_left > 0) return;
    // The last band: the picture is joined, and kept.
    error = std::move(e.error);
    Rasterized r;
    if (error.empty()) {
        lk.unlock();
        try {
            r = b->finish(cache_);
        } catch (const std::exception& ex) {
            error = ex.what();
        }
        lk.lock();
    }
    e.bands.reset();
    finish(p, e, r, std::move(error));
}

void Rasterizer::finish(const engine::Picture& p, Entry& e, const Rasterized& r, std::string error) {
    e.r = r;
    e.error = std::move(error);
    e.state = State::Ready;
    ready_.push_back(&p);
    ++done_;
    changed_.notify_all();
}

Rasterized Rasterizer::take(const engine::Picture& p) {
    std::unique_lock lk(mutex_);
    auto it = entries_.find(&p);
    if (it == entries_.end() || it->second.state == State::Taken) {
        lk.unlock();
        return make_here(p);
    }
    Entry& e = it->second;
    if (e.state == State::Pending) {  // no worker has come to it yet: do it here, as a worker would
        e.state = State::Taken;
        ++done_;
        lk.unlock();
        return make_here(p);
    }
    // Made in bands: this thread makes those no worker has begun.
    while (e.bands && e.bands_begun < e.bands->count()) make_band(p, e, e.bands_begun++, lk);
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
    // The jobs before next_ are all done or in hand. After it, the bands of pictures in hand
    // stay first, then the hurried pictures, then the rest.
    std::vector<Job> rest;
    std::size_t bands = next_;
    for (std::size_t i = next_; i < order_.size(); ++i) {
        if (order_[i].band) {
            order_[bands++] = order_[i];
        } else if (std::find(first.begin(), first.end(), order_[i].p) == first.end()) {
            rest.push_back(order_[i]);
        }
    }
    order_.resize(bands);
    for (const engine::Picture* p : first) order_.push_back({p, false});
    order_.insert(order_.end(), rest.begin(), rest.end());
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
