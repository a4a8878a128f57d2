#include "platform/sdl_audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <filesystem>
#include <fstream>

#include "engine/templates.hpp"

namespace platform {

namespace {

// A RIFF/WAVE file with a 16-bit PCM format chunk and some data.
void check_wav(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw engine::AssetError(path + ": missing sound file");
    char h[12] = {};
    f.read(h, 12);
    if (f.gcount() != 12 || std::string(h, 4) != "RIFF" || std::string(h + 8, 4) != "WAVE") {
        throw engine::AssetError(path + ": not a WAV file");
    }
    bool fmt = false, data = false;
    char ch[8];
    while (f.read(ch, 8)) {
        const std::uint32_t size = static_cast<unsigned char>(ch[4]) | (static_cast<unsigned char>(ch[5]) << 8) |
                                   (static_cast<unsigned char>(ch[6]) << 16) | (static_cast<std::uint32_t>(static_cast<unsigned char>(ch[7])) << 24);
        const std::string id(ch, 4);
        if (id == "fmt ") fmt = size >= 16;
        if (id == "data") data = size > 0;
        f.seekg(size + (size & 1), std::ios::cur);
    }
    if (!fmt || !data) throw engine::AssetError(path + ": malformed WAV file (no format or no sound data)");
}

}  // namespace

int SilentAudio::load(const std::string& path) {
    auto it = handles_.find(path);
    if (it != handles_.end()) return it->second;
    check_wav(path);
    const int h = static_cast<int>(handles_.size());
    handles_[path] = h;
    return h;
}

bool MixerAudio::open() {
    auto try_open = [] {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0) return true;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    };
    if (SDL_getenv("SDL_AUDIODRIVER")) {
        open_ = try_open();
    } else {
        // Try the drivers one by one. On a machine without sound cards only a sound server
        // can play anything: the drivers that go to the hardware (ALSA, and sndio through it)
        // would only fill the terminal with complaints before failing.
        const bool cards = std::filesystem::exists("/dev/snd");
        for (int i = 0; i < SDL_GetNumAudioDrivers() && !open_; ++i) {
            const std::string name = SDL_GetAudioDriver(i);
            const bool server = name == "pulseaudio" || name == "pipewire" || name == "jack";
            if (name == "dummy" || name == "disk" || (!cards && !server)) continue;
            SDL_setenv("SDL_AUDIODRIVER", name.c_str(), 1);
            open_ = try_open();
        }
        SDL_setenv("SDL_AUDIODRIVER", "", 1);
    }
    if (open_) {
        Mix_AllocateChannels(CHANNELS);
        apply_gain(gain());
    }
    return open_;
}

MixerAudio::~MixerAudio() {
    for (Mix_Chunk* c : chunks_) Mix_FreeChunk(c);
    if (open_) Mix_CloseAudio();
}

int MixerAudio::load(const std::string& path) {
    auto it = handles_.find(path);
    if (it != handles_.end()) return it->second;
    check_wav(path);
    Mix_Chunk* c = Mix_LoadWAV(path.c_str());
    if (!c) throw engine::AssetError(path + ": cannot load sound: " + Mix_GetError());
    const int h = static_cast<int>(chunks_.size());
    chunks_.push_back(c);
    handles_[path] = h;
    return h;
}

void MixerAudio::play(int handle) {
    if (handle < 0 || handle >= static_cast<int>(chunks_.size())) return;
    Mix_PlayChannel(-1, chunks_[static_cast<std::size_t>(handle)], 0);
}

}  // namespace platform

namespace platform {

void MixerAudio::apply_gain(double gain) {
    if (open_) Mix_Volume(-1, static_cast<int>(gain * MIX_MAX_VOLUME + 0.5));
}

}  // namespace platform
