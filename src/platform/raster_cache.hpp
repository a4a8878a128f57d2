// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Large pictures' pixels kept from one start to the next in the user's cache folder: the
// battlefield alone takes a tenth of a second to rasterise, at every start, and its first frame
// waits for it. An entry is named by what makes the pixels (the picture file's bytes, the size,
// the rasteriser's version), read only when whole and unspoilt, and written beside its place and
// renamed into it; anything else is rasterised anew and kept again. A cache that cannot be read
// or written costs a start its time, and nothing else.

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string_view>

namespace platform {

struct Rasterized;

class RasterCache {
public:
    // Pictures smaller than this many pixels rasterise in a few milliseconds: they are not kept.
    static constexpr long long kMinPixels = 512LL * 512;
    // What the folder may hold: the oldest entries go beyond it.
    static constexpr std::uintmax_t kBudget = 64u << 20;

    // Keeps pictures in `folder`, made when first needed.
    explicit RasterCache(std::filesystem::path folder, std::uintmax_t budget = kBudget);
    RasterCache(const RasterCache&) = delete;
    RasterCache& operator=(const RasterCache&) = delete;

    static bool worth_keeping(int w, int h) { return static_cast<long long>(w) * h >= kMinPixels; }
    // The pixels kept for the picture `svg` (its file's bytes) rasterised at w x h, in
    // SDL_PIXELFORMAT_ARGB8888; a null surface when none is kept or the entry is spoilt.
    Rasterized find(std::string_view svg, int w, int h) const;
    // Keeps them for the next start. Thread-safe, as `find` is.
    void keep(std::string_view svg, int w, int h, const Rasterized& r) const;
    // The file an entry has.
    std::filesystem::path entry(std::string_view svg, int w, int h) const;
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path file_of(std::uint64_t key) const;
    void trim() const;

    std::filesystem::path folder_;
    std::uintmax_t budget_;
    mutable std::mutex trimming_;
};

}  // namespace platform
