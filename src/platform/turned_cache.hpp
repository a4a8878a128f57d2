// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turned and mirrored copies of textures, for SDL's software renderer. There every
// SDL_RenderCopyEx scales and turns a new surface (about half a millisecond a sprite), while a
// battle draws a thousand sprites turned by their walk or mirrored by their heading each frame.
// Here each texture is turned once per whole degree, side and size on screen, bilinearly on
// premultiplied alpha (from a half or quarter size of it when drawn smaller than that), and kept
// as a texture of its own that SDL copies pixel for pixel; the least recently drawn copies go
// when the memory they take passes a budget.

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <tuple>
#include <vector>

namespace platform {

class TurnedCache {
public:
    static constexpr std::size_t kBudget = 48u << 20;  // bytes of pixels, copies and sources
    static constexpr int kSteps = 360;                   // angles a turn is rounded to
    // Copies not drawn for this many frames go, whatever the budget: the cache holds what the
    // frames draw, not what they once drew.
    static constexpr std::uint64_t kUnused = 180;
    // A texture drawn once a frame, for this many frames running, keeps the copies of the
    // frame it is drawn in only: one sprite turning or growing (an intro's spinning spiral)
    // has each new angle turned as it comes, rather than filling the cache with copies never
    // drawn again. Many sprites of one picture (a battle's units) keep their copies.
    static constexpr int kAlone = 20;

    // A texture turned: the turned picture's bounding box in screen pixels, centred on the
    // picture's centre, and the part of it that is not clear, which the copy holds.
    struct Copy {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;            // the part's size
        int x = 0, y = 0;            // where the part lies in the box
        int box_w = 0, box_h = 0;    // the whole box's size
        double degrees = 0.0;  // the angle it was turned by, clockwise, after rounding
    };

    explicit TurnedCache(SDL_Renderer* r, std::size_t budget = kBudget) : r_(r), budget_(budget) {}
    ~TurnedCache();
    TurnedCache(const TurnedCache&) = delete;
    TurnedCache& operator=(const TurnedCache&) = delete;

    // `tex` scaled to width x height pixels, mirrored left to right when `mirror`, then turned
    // clockwise by `degrees` rounded to the nearest step; nullptr when it cannot be made or alone
    // would not fit in the budget. The copy stays valid until the next call or forget(tex).
    const Copy* get(SDL_Texture* tex, double degrees, bool mirror, int width, int height);
    // A new frame begins: copies unused for kUnused frames go.
    void next_frame();
    // Drops every copy of a texture about to be destroyed.
    void forget(SDL_Texture* tex);
    void clear();

    std::size_t bytes() const { return bytes_; }
    std::size_t budget() const { return budget_; }
    void set_budget(std::size_t b);
    std::size_t copies() const { return lru_.size(); }
    // Draws served from a copy made before, and copies made.
    std::uint64_t hits() const { return hits_; }
    std::uint64_t misses() const { return misses_; }

private:
    // A texture's pixels, premultiplied, with a transparent border of one pixel; then the same
    // at half the size, a quarter... as far as drawing small asks for.
    struct Level {
        std::vector<std::uint32_t> px;
        int w = 0, h = 0;  // without the border
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the pixels not clear lie in x0..x1-1, y0..y1-1
    };
    struct Source {
        std::vector<Level> levels;
        int copies = 0;
        std::size_t bytes = 0;
        // How it was drawn lately: the last frame, how many times then, and for how many
        // frames running before that it was drawn once a frame.
        std::uint64_t frame = 0;
        int draws = 0;
        int alone = 0;
    };
    using Key = std::tuple<SDL_Texture*, int, bool, int, int>;
    struct Entry {
        Key key;
        Copy copy;
        std::size_t bytes = 0;
        std::uint64_t frame = 0;  // when last drawn
    };

    Source* source(SDL_Texture* tex);
    // Notes a draw of the source's texture in this frame.
    void seen(Source& f);
    // Frees the texture's copies not drawn in this frame.
    void drop_older(SDL_Texture* tex);
    // The level to draw `f` from at width x height: the smallest still at least that large.
    const Level* level(Source& f, int width, int height);
    // Frees a copy, and its texture's source with its last copy unless that texture is `keep`.
    void evict(std::list<Entry>::iterator it, SDL_Texture* keep);
    void release(std::map<SDL_Texture*, Source>::iterator f);
    // Frees the least recently drawn copies until `extra` more bytes fit; never `keep`'s source.
    void make_room(std::size_t extra, SDL_Texture* keep);

    SDL_Renderer* r_;
    std::size_t budget_;
    std::size_t bytes_ = 0;
    std::list<Entry> lru_;  // most recently drawn first
    std::map<Key, std::list<Entry>::iterator> entries_;
    std::map<SDL_Texture*, Source> sources_;
    std::uint64_t hits_ = 0, misses_ = 0;
    std::uint64_t frame_ = 0;
    std::vector<std::uint32_t> canvas_;  // reused for each new copy
};

// Reads a texture's pixels back as ARGB8888, straight alpha, row after row; false when the
// renderer cannot draw into a texture.
bool read_texture(SDL_Renderer* r, SDL_Texture* tex, std::vector<std::uint32_t>& px, int& w, int& h);

// The picture `src` (w x h, premultiplied ARGB) scaled to width x height, mirrored if asked and
// turned clockwise by `degrees` about its centre, sampled bilinearly, into `dst` (dw x dh,
// straight alpha), centred. `src` has a transparent border of one pixel around its w x h.
void turn(const std::uint32_t* src, int w, int h, int width, int height, double degrees, bool mirror, std::uint32_t* dst,
          int dw, int dh);
// The same, for the part px..px+pw-1, py..py+ph-1 of the dw x dh box only, into `dst` (pw x ph):
// those pixels as the whole box has them.
void turn_part(const std::uint32_t* src, int w, int h, int width, int height, double degrees, bool mirror, std::uint32_t* dst,
               int dw, int dh, int px, int py, int pw, int ph);

// The part of the dw x dh box of a w x h picture turned as turn() turns it, scaled to width x
// height, where its samples reach the pixels x0..x1-1, y0..y1-1 or their neighbours: outside it
// the turned picture is clear. At least one pixel.
void part_of_box(int w, int h, int x0, int y0, int x1, int y1, int width, int height, double degrees, bool mirror, int dw, int dh,
                 int& px, int& py, int& pw, int& ph);

// The bounding box of a w x h picture turned by `degrees`, with a pixel to spare on each side
// for the soft edge.
void turned_box(int w, int h, double degrees, int& dw, int& dh);

}  // namespace platform
