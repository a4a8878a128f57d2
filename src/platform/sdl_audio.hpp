// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sound for the scene tree: SDL2_mixer when a sound device opens, otherwise silence.
// Either way every sample is loaded and checked, so a broken file stops the game at once.

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend.hpp"
#include "platform/sdl_music.hpp"
#include "platform/silencio.hpp"

struct Mix_Chunk;

namespace platform {

// A function of the SDL2_mixer library the sound device plays through (opened once for the
// process), or null when the library or the function is missing.
void* mixer_symbol(const char* name);
template <typename F>
bool mixer_function(F& f, const char* name) {
    f = reinterpret_cast<F>(mixer_symbol(name));
    return f != nullptr;
}

struct MixerLibrary;

// The effects are not summed by SDL2_mixer, which clips each channel it adds: every channel
// hands its samples to a floating-point bus, and the post-mix adds the bus, at the effects'
// volume, to the music and sends the whole through a soft limiter (platform/limiter.hpp).
class MixerAudio : public engine::AudioSink {
public:
    static constexpr int CHANNELS = 32;  // enough that overlapping blows never cut each other off
    struct Bus;                          // what the sound thread sums and limits
    MixerAudio();
    // Loads SDL2_mixer and opens the sound device; false (and nothing open) when either fails.
    bool open();
    // Why open() failed when SDL2_mixer itself could not be loaded; empty otherwise.
    const std::string& error() const { return error_; }
    ~MixerAudio() override;
    int load(const std::string& path) override;
    void play(int handle) override;
    // Plays the music asked for, from `folder`, once the device is open.
    void play_music_from(std::string folder, MixerMusic::Files files);
    // Starts a track whose last one has faded out; every displayed frame.
    void update_music() { music_.update(); }

protected:
    void apply_gain(double gain) override;
    void change_music() override { music_.change(track(), music_layer()); }
    void apply_music_gain(double gain) override { music_.set_gain(gain); }

private:
    const MixerLibrary* mix_ = nullptr;  // SDL2_mixer, loaded by open()
    bool open_ = false;
    std::string error_;
    std::map<std::string, int> handles_;
    std::vector<Mix_Chunk*> chunks_;
    MixerMusic music_;
    std::unique_ptr<Bus> bus_;
};

}  // namespace platform
