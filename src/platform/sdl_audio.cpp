#include "platform/sdl_audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <filesystem>
#include <fstream>

#include "engine/template_assets.hpp"
#include "engine/templates.hpp"

namespace platform {

namespace {

// A WAV file the loader would take: a format chunk, with a channel and a sample rate, before
// some sound.
void check_wav(const std::string& path) {
    if (!std::ifstream(path, std::ios::binary)) throw engine::AssetError(path + ": missing sound file");
    if (const std::string e = engine::wav_problem(path); !e.empty()) throw engine::AssetError(path + ": " + e);
}

// SDL2_mixer is opened with the sound device, not linked: it brings some thirty libraries of
// decoders and sound servers with it, which a headless run, a test or a tool would load and
// relocate at every start for nothing.
}  // namespace

struct MixerLibrary {
    void* lib = nullptr;
    std::string error;  // why it could not be loaded
    decltype(&Mix_OpenAudio) open_audio = nullptr;
    decltype(&Mix_CloseAudio) close_audio = nullptr;
    decltype(&Mix_AllocateChannels) allocate_channels = nullptr;
    decltype(&Mix_Volume) volume = nullptr;
    decltype(&Mix_LoadWAV_RW) load_wav_rw = nullptr;
    decltype(&Mix_FreeChunk) free_chunk = nullptr;
    decltype(&Mix_PlayChannelTimed) play_channel_timed = nullptr;
};

namespace {

template <typename F>
bool load_symbol(void* lib, F& f, const char* name) {
    f = reinterpret_cast<F>(dlsym(lib, name));
    return f != nullptr;
}

// The library, loaded on first use and kept for the process; null when it cannot be loaded.
const MixerLibrary& mixer_library() {
    static const MixerLibrary m = [] {
        MixerLibrary r;
        for (const char* file : {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"}) {
            if ((r.lib = dlopen(file, RTLD_NOW | RTLD_LOCAL))) break;
            if (r.error.empty()) r.error = dlerror();
        }
        if (!r.lib) {
            r.error += " (install libsdl2-mixer-2.0-0)";
            return r;
        }
        const bool all = load_symbol(r.lib, r.open_audio, "Mix_OpenAudio") && load_symbol(r.lib, r.close_audio, "Mix_CloseAudio") &&
                         load_symbol(r.lib, r.allocate_channels, "Mix_AllocateChannels") && load_symbol(r.lib, r.volume, "Mix_Volume") &&
                         load_symbol(r.lib, r.load_wav_rw, "Mix_LoadWAV_RW") && load_symbol(r.lib, r.free_chunk, "Mix_FreeChunk") &&
                         load_symbol(r.lib, r.play_channel_timed, "Mix_PlayChannelTimed");
        if (!all) {
            dlclose(r.lib);
            r = MixerLibrary{};
            r.error = "libSDL2_mixer-2.0.so.0 lacks the functions the game plays sound with";
        }
        return r;
    }();
    return m;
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
    const MixerLibrary& m = mixer_library();
    if (!m.lib) {
        error_ = m.error;
        return false;
    }
    mix_ = &m;
    auto try_open = [this] {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        if (mix_->open_audio(44100, AUDIO_S16SYS, 2, 1024) == 0) return true;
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
        mix_->allocate_channels(CHANNELS);
        apply_gain(gain());
    }
    return open_;
}

MixerAudio::~MixerAudio() {
    music_.close();
    for (Mix_Chunk* c : chunks_) mix_->free_chunk(c);
    if (open_) mix_->close_audio();
}

int MixerAudio::load(const std::string& path) {
    auto it = handles_.find(path);
    if (it != handles_.end()) return it->second;
    check_wav(path);
    if (!open_) throw engine::AssetError(path + ": cannot load sound: no sound device is open");
    Mix_Chunk* c = mix_->load_wav_rw(SDL_RWFromFile(path.c_str(), "rb"), 1);
    if (!c) throw engine::AssetError(path + ": cannot load sound: " + SDL_GetError());
    const int h = static_cast<int>(chunks_.size());
    chunks_.push_back(c);
    handles_[path] = h;
    return h;
}

void MixerAudio::play(int handle) {
    if (handle < 0 || handle >= static_cast<int>(chunks_.size())) return;
    mix_->play_channel_timed(-1, chunks_[static_cast<std::size_t>(handle)], 0, -1);
}

}  // namespace platform

namespace platform {

void MixerAudio::play_music_from(std::string folder, MixerMusic::Files files) {
    if (!open_) return;
    music_.set_folder(std::move(folder));
    music_.open(std::move(files));
    music_.set_gain(music_gain());
    music_.change(track(), music_layer());
}

void MixerAudio::apply_gain(double gain) {
    if (open_) mix_->volume(-1, static_cast<int>(gain * MIX_MAX_VOLUME + 0.5));
}

}  // namespace platform
