// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl_music.hpp"

#include "platform/sdl_audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <iostream>

namespace platform {

// The music functions of SDL2_mixer, from the library the sound device opened with.
struct MusicLibrary {
    bool loaded = false;
    decltype(&Mix_LoadMUS) load = nullptr;
    decltype(&Mix_FreeMusic) free = nullptr;
    decltype(&Mix_FadeInMusicPos) fade_in = nullptr;
    decltype(&Mix_FadeOutMusic) fade_out = nullptr;
    decltype(&Mix_HaltMusic) halt = nullptr;
    decltype(&Mix_PlayingMusic) playing = nullptr;
    decltype(&Mix_FadingMusic) fading = nullptr;
    decltype(&Mix_VolumeMusic) volume = nullptr;
    decltype(&Mix_GetMusicPosition) position = nullptr;
    decltype(&Mix_GetMusicLoopEndTime) loop_end = nullptr;
    decltype(&Mix_GetMusicLoopLengthTime) loop_length = nullptr;
};

namespace {

// Null when SDL2_mixer or one of its music functions is missing: then there is no music.
const MusicLibrary* music_library() {
    // The lookup runs once, at the first call, and its result holds for the process, a failure
    // included.
    static const MusicLibrary m = [] {
        MusicLibrary r;
        r.loaded = mixer_function(r.load, "Mix_LoadMUS") && mixer_function(r.free, "Mix_FreeMusic") &&
                   mixer_function(r.fade_in, "Mix_FadeInMusicPos") && mixer_function(r.fade_out, "Mix_FadeOutMusic") &&
                   mixer_function(r.halt, "Mix_HaltMusic") && mixer_function(r.playing, "Mix_PlayingMusic") &&
                   mixer_function(r.fading, "Mix_FadingMusic") && mixer_function(r.volume, "Mix_VolumeMusic") &&
                   mixer_function(r.position, "Mix_GetMusicPosition") &&
                   mixer_function(r.loop_end, "Mix_GetMusicLoopEndTime") &&
                   mixer_function(r.loop_length, "Mix_GetMusicLoopLengthTime");
        // One missing function empties the whole table, so no caller meets a half-filled one.
        if (!r.loaded) r = MusicLibrary{};
        return r;
    }();
    return m.loaded ? &m : nullptr;
}

}  // namespace

MixerMusic::~MixerMusic() { close(); }

// Halting comes before freeing, since SDL2_mixer would otherwise wait inside the free for a
// running fade-out. A second call finds both pointers null and does nothing, and until the next
// open() so do change(), update() and set_gain().
void MixerMusic::close() {
    if (mix_ && music_) {
        mix_->halt();
        mix_->free(music_);
    }
    music_ = nullptr;
    mix_ = nullptr;
}

void MixerMusic::open(Files files) {
    mix_ = music_library();
    files_ = std::move(files);
}

void MixerMusic::change(const std::string& track, int layer) {
    if (!mix_ || !files_) return;
    const File f = files_(track, layer);
    // Compared with the latest request, waiting or already started, so asking again for the same
    // file neither restarts it nor resets its fade.
    if (f.path == (has_pending_ ? pending_.path : playing_path_)) return;
    pending_fade_ = FADE_MS;
    pending_position_ = 0.0;
    const bool playing = music_ && mix_->playing();
    if (playing && track == playing_track_) {
        // Another layer of the same bars: it comes in where this one will be once faded.
        pending_fade_ = LAYER_FADE_MS;
        double at = mix_->position(music_) + LAYER_FADE_MS / 1000.0;
        const double end = mix_->loop_end(music_), length = mix_->loop_length(music_);
        // Past the loop's end the position wraps as the music itself will: with the end at 60 s
        // and a length of 50 s, 60.5 becomes 10.5.
        if (end > 0.0 && length > 0.0 && at >= end) at -= length;
        pending_position_ = at > 0.0 ? at : 0.0;
    }
    // A fade-out already under way runs on; a newer request only replaces the one waiting.
    if (playing && mix_->fading() != MIX_FADING_OUT) mix_->fade_out(pending_fade_);
    pending_ = f;
    pending_track_ = track;
    has_pending_ = true;
    // With nothing playing the request starts at once; otherwise a later update() starts it when
    // the fade-out is over.
    update();
}

void MixerMusic::update() {
    // Fading in while the last track still fades out would wait for it inside SDL_mixer.
    if (!mix_ || !has_pending_ || mix_->playing()) return;
    has_pending_ = false;
    start();
}

void MixerMusic::start() {
    if (music_) mix_->free(music_);
    music_ = nullptr;
    // Noted before loading, so a file that fails is reported once and not tried again while the
    // same path is asked for.
    playing_path_ = pending_.path;
    playing_track_ = pending_track_;
    // An empty path means silence: the old music is freed and nothing follows.
    if (pending_.path.empty()) return;
    const std::string file = folder_ + "/" + pending_.path;
    music_ = mix_->load(file.c_str());
    if (!music_) {
        std::cerr << "atalaya: no music: " << file << ": " << SDL_GetError() << '\n';
        return;
    }
    mix_->fade_in(music_, pending_.loops ? -1 : 0, pending_fade_, pending_position_);
}

void MixerMusic::set_gain(double gain) {
    // Adding 0.5 rounds to the nearest step: a gain of 0.7 gives 89.6 of 128, hence 90.
    if (mix_) mix_->volume(static_cast<int>(gain * MIX_MAX_VOLUME + 0.5));
}

}  // namespace platform
