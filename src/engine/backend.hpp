// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the scene tree needs from a platform: somewhere to draw and something to play sound.
// The SDL front-end implements both; the headless runner draws nothing and only counts.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.hpp"

namespace engine {

// A picture file known to the asset library: its path and its natural size in pixels.
struct Picture {
    std::string path;
    double width = 0.0;
    double height = 0.0;
    double raster_scale = 1.0;  // rasterise this much larger than the natural size
};

enum class TextAlign { Left, Center, Right };

// Body text reads plainly; the display face is for the logo, titles, counters and banners.
enum class TextFont { Body, Display };

struct TextStyle {
    TextFont font = TextFont::Body;
    int size = 32;
    bool bold = true;
    int outline = 0;
    Color outline_color{0.0, 0.0, 0.0, 1.0};
    TextAlign align = TextAlign::Left;
    // Past this width (in pixels) the text breaks into lines between words; 0 keeps it on one
    // line. A line break in the text always starts a new line.
    int wrap = 0;
    bool operator==(const TextStyle&) const = default;
};

// The lines a text takes: broken at its line breaks, and between words wherever a line would
// grow wider than `wrap` (when above 0) as `width_of` measures it. A word wider than that
// stands on a line of its own.
std::vector<std::string> break_lines(std::string_view text, int wrap, const std::function<double(std::string_view)>& width_of);

// The size a text takes when drawn, without measuring it: a little more than the body and
// display faces take for the game's texts (letters of their widest weight, the outline on
// both sides), so that a box sized by it holds the text as the platform draws it.
Vec2 estimate_text_size(std::string_view text, const TextStyle& style);

// A sample loaded by the audio sink.
struct Sample {
    std::string name;
    std::string path;
    int handle = -1;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // `t` maps the picture's own pixels (0..width, 0..height) to the screen.
    virtual void draw_picture(const Picture& p, const Transform& t, const Color& tint) = 0;
    // Adds the picture's colours, times `tint`, onto what is drawn there: a light in the
    // picture's own shape. A renderer may leave it out.
    virtual void draw_picture_added(const Picture& /*p*/, const Transform& /*t*/, const Color& /*tint*/) {}
    // `t` maps the rectangle (0..size.x, 0..size.y) to the screen.
    virtual void draw_rect(Vec2 size, const Transform& t, const Color& color) = 0;
    // `t` maps the disc of `radius` around (0, 0) to the screen.
    virtual void draw_circle(double radius, const Transform& t, const Color& color) = 0;
    // The text's anchor (left, centre or right of its middle line) is `t`'s origin.
    virtual void draw_text(std::string_view text, const TextStyle& style, const Transform& t, const Color& color) = 0;
    // The size `draw_text` gives the text; a renderer that draws no text answers the estimate.
    virtual Vec2 text_size(std::string_view text, const TextStyle& style) { return estimate_text_size(text, style); }
};

class AudioSink {
public:
    static constexpr int LEVELS = 3;      // the pause screen's steps of the effects, 1 (soft) to 3 (full)
    static constexpr int VOLUME_MAX = 10;  // the settings' steps of the effects, 0 (silent) to 10
    virtual ~AudioSink() = default;
    // Loads a sample; throws AssetError when the file is missing or malformed.
    virtual int load(const std::string& path) = 0;
    // Starts a sample without stopping the ones already playing.
    virtual void play(int handle) = 0;
    // Volume and mute, which the sink keeps for as long as the process runs. The effects'
    // volume goes 0 to VOLUME_MAX; `level` is the same volume in the pause screen's three
    // steps (1, 2, 3 are 3, 7, 10).
    int volume() const { return volume_; }
    int level() const { return volume_ * LEVELS + VOLUME_MAX / 2 < VOLUME_MAX ? 1 : (volume_ * LEVELS + VOLUME_MAX / 2) / VOLUME_MAX; }
    bool muted() const { return muted_; }
    void set_volume(int v) {
        volume_ = v < 0 ? 0 : v > VOLUME_MAX ? VOLUME_MAX : v;
        apply_gain(gain());
    }
    void set_level(int l) {
        l = l < 1 ? 1 : l > LEVELS ? LEVELS : l;
        set_volume((l * VOLUME_MAX + LEVELS / 2) / LEVELS);
    }
    void set_muted(bool m) {
        muted_ = m;
        apply_gain(gain());
        apply_music_gain(music_gain());
    }
    double gain() const { return muted_ ? 0.0 : static_cast<double>(volume_) / VOLUME_MAX; }
    // The effects' volume as the settings keep it, 0 (silent) to 10 (full): the same volume.
    static constexpr int EFFECTS_VOLUME_MAX = VOLUME_MAX;
    int effects_volume() const { return volume(); }
    void set_effects_volume(int v) { set_volume(v); }

    // --- music: one track at a time, asked for by name ---
    static constexpr int MUSIC_LEVELS = 10;  // music volume 0 (off) to 10 (full)
    // Asks for a track ("" for none); asking again for the one playing changes nothing.
    void play_track(const std::string& name) {
        if (name == track_) return;
        track_ = name;
        change_music();
    }
    // A track's layer: 0 its calm one, 1 its tense one, where it has them.
    void set_music_layer(int layer) {
        layer = layer < 0 ? 0 : layer > 1 ? 1 : layer;
        if (layer == layer_) return;
        layer_ = layer;
        change_music();
    }
    void set_music_volume(int v) {
        music_volume_ = v < 0 ? 0 : v > MUSIC_LEVELS ? MUSIC_LEVELS : v;
        apply_music_gain(music_gain());
    }
    const std::string& track() const { return track_; }
    int music_layer() const { return layer_; }
    int music_volume() const { return music_volume_; }
    double music_gain() const { return muted_ ? 0.0 : static_cast<double>(music_volume_) / MUSIC_LEVELS; }

protected:
    virtual void apply_gain(double /*gain*/) {}
    // The track or its layer has changed: a sink that plays music goes over to track(), in
    // music_layer().
    virtual void change_music() {}
    virtual void apply_music_gain(double /*gain*/) {}

private:
    int volume_ = VOLUME_MAX;
    bool muted_ = false;
    std::string track_;
    int layer_ = 0;
    int music_volume_ = 7;
};

}  // namespace engine
