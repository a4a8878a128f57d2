// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Music through SDL2_mixer's music stream: one track at a time, faded out before the next
// fades in. A track that changes only its layer (the same bars in another arrangement) comes
// back in where the old one was, so the tune goes on; a looping OGG loops at its LOOPSTART and
// LOOPLENGTH comments, a cue plays once.

#include <functional>
#include <string>

struct _Mix_Music;

namespace platform {

struct MusicLibrary;

class MixerMusic {
public:
    static constexpr int FADE_MS = 700;        // between two tracks
    static constexpr int LAYER_FADE_MS = 400;  // between two layers of one track
    struct File {
        std::string path;  // empty: no music
        bool loops = true;
    };
    // Which file plays a track in a layer.
    using Files = std::function<File(const std::string& track, int layer)>;

    MixerMusic() = default;
    MixerMusic(const MixerMusic&) = delete;
    MixerMusic& operator=(const MixerMusic&) = delete;
    ~MixerMusic();

    // Once the sound device is open; without it nothing plays.
    void open(Files files);
    void set_folder(std::string folder) { folder_ = std::move(folder); }
    // Goes over to the track in its layer: fades the playing one out; update() starts it.
    void change(const std::string& track, int layer);
    // Starts the track asked for once the last one has faded out; every displayed frame.
    void update();
    void set_gain(double gain);
    // Stops and frees the music, before the sound device closes.
    void close();

private:
    void start();

    const MusicLibrary* mix_ = nullptr;
    Files files_;
    std::string folder_;
    _Mix_Music* music_ = nullptr;
    std::string playing_track_, playing_path_, pending_track_;
    File pending_;
    bool has_pending_ = false;
    double pending_position_ = 0.0;
    int pending_fade_ = FADE_MS;
};

}  // namespace platform
