// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turning SVG pictures into pixels ahead of need. Rasterising is most of what a screen's first
// frame would otherwise cost (the battle's took about 0.3 s), so worker threads go through the
// pictures in the order the game first shows them while the intro and the title play, a large
// one in bands of rows, a band a worker; the renderer takes each one's pixels when it makes its
// texture, waiting only for a picture a worker has in hand, or rasterising on the spot one that
// no worker has reached yet. Large pictures are also kept between starts (RasterCache).

#include <SDL.h>

#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend.hpp"

namespace platform {

// A picture's pixels in the renderer's format; the taker frees `surface`.
struct Rasterized {
    SDL_Surface* surface = nullptr;
    bool opaque = false;  // no transparent pixel
};

class RasterCache;

// Rasterises one picture at its natural size times its raster scale, in SDL_PIXELFORMAT_ARGB8888,
// or reads it from `cache` when kept there (and keeps it there when worth it); throws
// AssetError naming the file when it cannot be read or is not a picture.
Rasterized rasterize(const engine::Picture& p, const RasterCache* cache = nullptr);
// The same, made as `count` bands of rows one after the other, as the workers make a large
// picture each a band (fewer when a band would be under 64 rows; whole when its root element
// gives no plain size, see svg_root). The same size, and the same pixels but for a little of the
// antialiasing of some long edges.
Rasterized rasterize_in_bands(const engine::Picture& p, int count);

class Bands;

class Rasterizer;

// A screen's pictures rasterised ahead on `workers` threads: its full-screen ones first (the
// longest to make, and drawn as soon as it shows), then the rest in the order given. With two
// workers or more, a picture of kBandedPixels or more is made in bands, one a worker. Needs no
// renderer: it may begin before the window opens. `cache`, when given, outlives the work.
std::unique_ptr<Rasterizer> prepare_screen(std::vector<const engine::Picture*> pictures, unsigned workers,
                                           const RasterCache* cache = nullptr);

class Rasterizer {
public:
    // Pictures this large are made in bands of rows where there are several workers: the
    // battlefield took a worker alone 110 to 200 ms, and the battle's first frame waited for it.
    static constexpr long long kBandedPixels = 1024LL * 512;

    // Starts `workers` threads (at least one) on `order`; pictures listed twice are done once.
    // `cache`, when given, outlives the rasteriser.
    Rasterizer(std::vector<const engine::Picture*> order, unsigned workers, const RasterCache* cache = nullptr);
    // Stops the workers after the picture each has in hand and frees what nobody took.
    ~Rasterizer();
    Rasterizer(const Rasterizer&) = delete;
    Rasterizer& operator=(const Rasterizer&) = delete;

    // The picture's pixels: at once when rasterised, after the worker when one has it in hand,
    // else made here as a worker would (in bands when large: the same pixels whichever makes
    // it). Each picture is given out once; a later call makes it anew.
    // Throws AssetError as `rasterize` does.
    Rasterized take(const engine::Picture& p);
    // Those of `pictures` no worker has come to yet go before every other: a frame is about
    // to draw them.
    void hurry(const std::vector<const engine::Picture*>& pictures);
    // Whether no worker has come to the picture yet.
    bool pending(const engine::Picture& p);
    // The pictures rasterised and not yet taken, in the order they were done.
    std::vector<const engine::Picture*> ready();
    // How many of the pictures are done or given out, of how many.
    std::size_t done();
    // Rasterises pictures on this thread, in order, until the performance counter reaches
    // `until`: the whole work where there are no threads (ATALAYA_NO_THREADS), which start none.
    void work_here(Uint64 until);
    std::size_t size() const { return entries_.size(); }

private:
    enum class State { Pending, InHand, Ready, Taken };
    struct Entry {
        Entry();
        Entry(Entry&&) noexcept;
        ~Entry();
        State state = State::Pending;
        Rasterized r;
        std::string error;             // the AssetError's message, when rasterising failed
        std::unique_ptr<Bands> bands;  // while made in bands
        int bands_begun = 0, bands_left = 0;
    };
    // A turn of work: a picture, or one more band of one being made in bands.
    struct Job {
        const engine::Picture* p;
        bool band;
    };
    // How a picture is made: its pixels (kept from the last start, or rasterised whole), or
    // the bands to make when it is large and there are workers to share them.
    struct Plan {
        Rasterized r;
        std::unique_ptr<Bands> bands;
    };
    Plan plan_for(const engine::Picture& p) const;
    // The picture made on this thread, bands and all: the same pixels a worker hands over.
    Rasterized make_here(const engine::Picture& p) const;
    void work();
    // Whether the job is still to do.
    bool open(const Job& job);
    // Does the next job, unlocking meanwhile; false when none is left.
    bool work_one(std::unique_lock<std::mutex>& lk);
    // Makes band k of e's picture, unlocking meanwhile; the last band done finishes the picture.
    void make_band(const engine::Picture& p, Entry& e, int k, std::unique_lock<std::mutex>& lk);
    void finish(const engine::Picture& p, Entry& e, const Rasterized& r, std::string error);

    const RasterCache* cache_;
    int bands_ = 1;  // how many bands a large picture is cut into
    std::vector<Job> order_;
    std::map<const engine::Picture*, Entry> entries_;
    std::vector<const engine::Picture*> ready_;  // Ready, in order of completion
    std::size_t next_ = 0;                      // the next job of order_ a worker looks at
    std::size_t done_ = 0;
    bool stop_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::thread> workers_;
};

}  // namespace platform
