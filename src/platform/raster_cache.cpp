// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/raster_cache.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <unistd.h>

#include "platform/rasterizer.hpp"

namespace platform {

namespace fs = std::filesystem;

namespace {

// An entry: this header, then the rows of pixels, w * 4 bytes each, top to bottom.
struct Header {
    char magic[8];
    std::uint32_t w, h;
    // Stored so that a hit need not scan the pixels for transparency again; `find` refuses values
    // above 1.
    std::uint32_t opaque;
    std::uint32_t reserved;
    std::uint64_t key;     // what made the pixels (entry_key)
    std::uint64_t pixels;  // the pixels' own hash
};
// Checked in the header and also hashed into the key, so changing it renames every entry as well.
constexpr std::array<char, 8> kMagic{'A', 'T', 'L', 'Y', 'R', 'S', 'T', '1'};
constexpr const char* kSuffix = ".argb";

// Takes the running hash `h` and returns the next, so calls chain: `entry_key` feeds it three
// pieces in turn, and zero bytes leave `h` as it was.
std::uint64_t fnv1a(std::uint64_t h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ULL;
    return h;
}

std::uint64_t entry_key(std::string_view svg, int w, int h) {
    SDL_version sdl;
    SDL_GetVersion(&sdl);
    const SDL_version* img = IMG_Linked_Version();
    // All widened to 32 bits, so the array has no padding and can be hashed as raw bytes. With the
    // library versions in it, an update of SDL or SDL_image looks for new names; the old entries
    // are no longer found and age out in `trim`.
    const std::uint32_t fields[] = {static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), sdl.major, sdl.minor, sdl.patch,
                                    img->major, img->minor, img->patch, SDL_PIXELFORMAT_ARGB8888};
    std::uint64_t k = 0xcbf29ce484222325ULL;
    k = fnv1a(k, kMagic.data(), kMagic.size());
    k = fnv1a(k, fields, sizeof fields);
    return fnv1a(k, svg.data(), svg.size());
}

// A spoilt byte anywhere in the pixels changes it.
std::uint64_t pixels_hash(const SDL_Surface* s) {
    std::uint64_t h = 0x9e3779b97f4a7c15ULL;
    const std::size_t row = static_cast<std::size_t>(s->w) * 4;
    for (int y = 0; y < s->h; ++y) {
        // Goes by pitch but hashes only the row's own bytes: the surface `find` fills may have
        // another pitch than the one `keep` wrote, and both must give the same hash.
        const auto* p = static_cast<const unsigned char*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch;
        std::size_t i = 0;
        // Eight bytes at a time for speed. A row 5 pixels wide has 20 bytes: two rounds here, and
        // the last 4 go to `fnv1a` below.
        for (; i + 8 <= row; i += 8) {
            std::uint64_t v;
            std::memcpy(&v, p + i, 8);
            h = (h ^ (v * 0xff51afd7ed558ccdULL)) * 0xc4ceb9fe1a85ec53ULL;
            h ^= h >> 29;
        }
        h = fnv1a(h, p + i, row - i);
    }
    return h;
}

std::string hex(std::uint64_t k) {
    // Sixteen digits and the terminator; the zero padding gives every key a name of the same
    // length.
    char b[17];
    std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(k));
    return b;
}

}  // namespace

RasterCache::RasterCache(fs::path folder, std::uintmax_t budget) : folder_(std::move(folder)), budget_(budget) {}

fs::path RasterCache::file_of(std::uint64_t key) const { return folder_ / (hex(key) + kSuffix); }

fs::path RasterCache::entry(std::string_view svg, int w, int h) const { return file_of(entry_key(svg, w, h)); }

// Every failure answers a null surface instead of throwing, so the caller can simply rasterise.
Rasterized RasterCache::find(std::string_view svg, int w, int h) const {
    const std::uint64_t key = entry_key(svg, w, h);
    const fs::path file = file_of(key);
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    Header head{};
    const std::uintmax_t size = static_cast<std::uintmax_t>(w) * static_cast<std::uintmax_t>(h) * 4;
    std::error_code ec;
    // The header is checked before anything is allocated, and the file must have exactly the
    // expected length: 40 bytes of header and, at 512 x 512, 1,048,576 of pixels. A longer file is
    // refused as a shorter one is.
    if (!in.read(reinterpret_cast<char*>(&head), sizeof head) || std::memcmp(head.magic, kMagic.data(), kMagic.size()) != 0 ||
        head.w != static_cast<std::uint32_t>(w) || head.h != static_cast<std::uint32_t>(h) || head.key != key || head.opaque > 1 ||
        fs::file_size(file, ec) != sizeof head + size || ec) {
        return {};
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return {};
    bool read = true;
    // With no padding between rows, the whole picture comes in one read.
    if (s->pitch == w * 4) {
        read = static_cast<bool>(in.read(static_cast<char*>(s->pixels), static_cast<std::streamsize>(size)));
    } else {
        for (int y = 0; y < h && read; ++y) {
            read = static_cast<bool>(in.read(static_cast<char*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch, std::streamsize{w} * 4));
        }
    }
    // The length says nothing of the contents, so the pixels are hashed again and compared before
    // being handed out.
    if (!read || pixels_hash(s) != head.pixels) {
        SDL_FreeSurface(s);
        return {};
    }
    // Kept in use: the trimming takes the entries unused longest.
    fs::last_write_time(file, fs::file_time_type::clock::now(), ec);
    // The surface now belongs to the caller.
    return {s, head.opaque != 0};
}

void RasterCache::keep(std::string_view svg, int w, int h, const Rasterized& r) const {
    // The rows are written as w * 4 bytes under a header that states w and h, so a surface of
    // another size or format cannot be kept. `r` stays the caller's throughout.
    if (!r.surface || r.surface->w != w || r.surface->h != h || r.surface->format->format != SDL_PIXELFORMAT_ARGB8888) return;
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) return;
    Header head{};
    std::memcpy(head.magic, kMagic.data(), kMagic.size());
    head.w = static_cast<std::uint32_t>(w);
    head.h = static_cast<std::uint32_t>(h);
    head.opaque = r.opaque ? 1 : 0;
    head.key = entry_key(svg, w, h);
    head.pixels = pixels_hash(r.surface);
    const fs::path file = file_of(head.key);
    // Written whole beside its place, and renamed into it: a start that reads it meanwhile, or
    // a game that ends halfway, never finds half an entry.
    static std::atomic<unsigned> count{0};
    // The process id keeps two running games apart, and the counter two threads of one game, even
    // when they write the same entry. Being in the same folder, the part can be renamed without
    // copying.
    const fs::path part = folder_ / (hex(head.key) + ".part" + std::to_string(::getpid()) + "-" + std::to_string(count++));
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&head), sizeof head);
        for (int y = 0; y < h && out; ++y) {
            out.write(static_cast<const char*>(r.surface->pixels) + static_cast<std::size_t>(y) * r.surface->pitch, std::streamsize{w} * 4);
        }
        // Closed before the test, since the last buffered bytes may fail to be written only here.
        out.close();
        if (!out) {
            fs::remove(part, ec);
            return;
        }
    }
    fs::rename(part, file, ec);
    if (ec) {
        fs::remove(part, ec);
        return;
    }
    trim();
}

void RasterCache::trim() const {
    // One trim at a time within this cache. Another process may still remove files meanwhile, so
    // errors on a single file are skipped.
    const std::lock_guard lk(trimming_);
    struct Found {
        fs::path path;
        fs::file_time_type when;
        std::uintmax_t size;
    };
    std::vector<Found> entries;
    std::uintmax_t total = 0;
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        const std::string name = p.filename().string();
        // Kept apart from `ec`, which the loop tests: a file that vanishes is passed over without
        // ending the walk.
        std::error_code e;
        const fs::file_time_type when = it->last_write_time(e);
        if (e || !it->is_regular_file(e)) continue;
        // A part left by a game that ended while writing it.
        if (name.find(".part") != std::string::npos) {
            // A younger part may still be being written by another thread or game.
            if (now - when > std::chrono::hours(1)) fs::remove(p, e);
            continue;
        }
        // Files of other kinds are neither counted nor removed.
        if (p.extension() != kSuffix) continue;
        const std::uintmax_t size = it->file_size(e);
        if (e) continue;
        entries.push_back({p, when, size});
        total += size;
    }
    if (total <= budget_) return;
    // Least recently used first, as `find` renews the time of what it reads. Entries of 1920 x
    // 1080 take 8,294,440 bytes: eight fit in the default 64 MiB, and a ninth sends the oldest
    // away.
    std::sort(entries.begin(), entries.end(), [](const Found& a, const Found& b) { return a.when < b.when; });
    for (const Found& f : entries) {
        if (total <= budget_) break;
        // Only what was really removed is subtracted; otherwise the next oldest is tried.
        if (fs::remove(f.path, ec)) total -= f.size;
    }
}

}  // namespace platform
