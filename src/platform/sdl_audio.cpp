// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl_audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#ifndef ATALAYA_MIXER_LINKED
#include <dlfcn.h>
#endif

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/limiter.hpp"

#include "engine/template_assets.hpp"
#include "engine/templates.hpp"

namespace platform {

// SDL2_mixer is opened with the sound device, not linked: it brings some thirty libraries of
// decoders and sound servers with it, which a headless run, a test or a tool would load and
// relocate at every start for nothing.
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
    decltype(&Mix_RegisterEffect) register_effect = nullptr;
    decltype(&Mix_UnregisterAllEffects) unregister_all_effects = nullptr;
    decltype(&Mix_SetPostMix) set_post_mix = nullptr;
    decltype(&Mix_Playing) playing = nullptr;
};

namespace {

#ifdef ATALAYA_MIXER_LINKED
// The browser's build links SDL2_mixer in (it has no shared libraries): the functions are
// looked up by name in this table, behind the same interface as the opened library's.
struct LinkedFunction {
    const char* name;
    void* f;
};
#define ATALAYA_MIX(f) LinkedFunction{#f, reinterpret_cast<void*>(&f)}
const LinkedFunction kLinked[] = {
    ATALAYA_MIX(Mix_OpenAudio), ATALAYA_MIX(Mix_CloseAudio), ATALAYA_MIX(Mix_AllocateChannels), ATALAYA_MIX(Mix_Volume),
    ATALAYA_MIX(Mix_LoadWAV_RW), ATALAYA_MIX(Mix_FreeChunk), ATALAYA_MIX(Mix_PlayChannelTimed), ATALAYA_MIX(Mix_RegisterEffect),
    ATALAYA_MIX(Mix_UnregisterAllEffects), ATALAYA_MIX(Mix_SetPostMix), ATALAYA_MIX(Mix_Playing), ATALAYA_MIX(Mix_LoadMUS),
    ATALAYA_MIX(Mix_FreeMusic), ATALAYA_MIX(Mix_FadeInMusicPos), ATALAYA_MIX(Mix_FadeOutMusic), ATALAYA_MIX(Mix_HaltMusic),
    ATALAYA_MIX(Mix_PlayingMusic), ATALAYA_MIX(Mix_FadingMusic), ATALAYA_MIX(Mix_VolumeMusic), ATALAYA_MIX(Mix_GetMusicPosition),
    ATALAYA_MIX(Mix_GetMusicLoopEndTime), ATALAYA_MIX(Mix_GetMusicLoopLengthTime)};
#undef ATALAYA_MIX
int linked_library;  // its address stands for the library

void* find_symbol(void*, const char* name) {
    for (const LinkedFunction& l : kLinked) {
        if (std::strcmp(l.name, name) == 0) return l.f;
    }
    return nullptr;
}
#else
void* find_symbol(void* lib, const char* name) { return dlsym(lib, name); }
#endif

template <typename F>
bool load_symbol(void* lib, F& f, const char* name) {
    f = reinterpret_cast<F>(find_symbol(lib, name));
    return f != nullptr;
}

// The library, loaded on first use and kept for the process; null when it cannot be loaded.
const MixerLibrary& mixer_library() {
    static const MixerLibrary m = [] {
        MixerLibrary r;
#ifdef ATALAYA_MIXER_LINKED
        r.lib = &linked_library;
#else
        for (const char* file : {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"}) {
            if ((r.lib = dlopen(file, RTLD_NOW | RTLD_LOCAL))) break;
            if (r.error.empty()) r.error = dlerror();
        }
        if (!r.lib) {
            r.error += " (install libsdl2-mixer-2.0-0)";
            return r;
        }
#endif
        const bool all = load_symbol(r.lib, r.open_audio, "Mix_OpenAudio") && load_symbol(r.lib, r.close_audio, "Mix_CloseAudio") &&
                         load_symbol(r.lib, r.allocate_channels, "Mix_AllocateChannels") && load_symbol(r.lib, r.volume, "Mix_Volume") &&
                         load_symbol(r.lib, r.load_wav_rw, "Mix_LoadWAV_RW") && load_symbol(r.lib, r.free_chunk, "Mix_FreeChunk") &&
                         load_symbol(r.lib, r.play_channel_timed, "Mix_PlayChannelTimed") &&
                         load_symbol(r.lib, r.register_effect, "Mix_RegisterEffect") &&
                         load_symbol(r.lib, r.unregister_all_effects, "Mix_UnregisterAllEffects") &&
                         load_symbol(r.lib, r.set_post_mix, "Mix_SetPostMix") && load_symbol(r.lib, r.playing, "Mix_Playing");
        if (!all) {
#ifndef ATALAYA_MIXER_LINKED
            dlclose(r.lib);
#endif
            r = MixerLibrary{};
            r.error = "libSDL2_mixer-2.0.so.0 lacks the functions the game plays sound with";
        }
        return r;
    }();
    return m;
}

}  // namespace

void* mixer_symbol(const char* name) {
    void* lib = mixer_library().lib;
    return lib ? find_symbol(lib, name) : nullptr;
}

// Lives on the sound thread between open() and the destructor, which closes the device first.
struct MixerAudio::Bus {
    static constexpr int STEREO = 2;
    std::vector<float> sum;                      // the effects of this buffer, full scale at ±1
    int offset[CHANNELS] = {};                   // how far each channel has added into it
    std::atomic<float> gain{1.0f};               // the effects' volume
    SoftLimiter limiter;

    // A channel's piece: added to the bus, and silenced for SDL2_mixer's own sum.
    static void channel(int chan, void* stream, int len, void* udata) {
        auto* bus = static_cast<Bus*>(udata);
        if (chan < 0 || chan >= CHANNELS) return;
        auto* s = static_cast<std::int16_t*>(stream);
        const std::size_t n = static_cast<std::size_t>(len) / sizeof(std::int16_t);
        const std::size_t at = static_cast<std::size_t>(bus->offset[chan]);
        if (bus->sum.size() < at + n) bus->sum.resize(at + n, 0.0f);
        for (std::size_t i = 0; i < n; ++i) bus->sum[at + i] += static_cast<float>(s[i]) / 32768.0f;
        bus->offset[chan] += static_cast<int>(n);
        std::memset(stream, 0, static_cast<std::size_t>(len));
    }
    // The whole buffer: the music SDL2_mixer put there, plus the bus, limited.
    static void post_mix(void* udata, Uint8* stream, int len) {
        auto* bus = static_cast<Bus*>(udata);
        auto* s = reinterpret_cast<std::int16_t*>(stream);
        const std::size_t n = static_cast<std::size_t>(len) / sizeof(std::int16_t);
        if (bus->sum.size() < n) bus->sum.resize(n, 0.0f);
        const float g = bus->gain.load(std::memory_order_relaxed);
        for (std::size_t i = 0; i < n; ++i) bus->sum[i] = static_cast<float>(s[i]) / 32768.0f + g * bus->sum[i];
        bus->limiter.process(bus->sum.data(), static_cast<int>(n / STEREO), STEREO);
        for (std::size_t i = 0; i < n; ++i) s[i] = to_s16(bus->sum[i]);
        std::fill(bus->sum.begin(), bus->sum.end(), 0.0f);
        std::fill(std::begin(bus->offset), std::end(bus->offset), 0);
    }
};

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
        bus_ = std::make_unique<Bus>();
        mix_->set_post_mix(&Bus::post_mix, bus_.get());
        apply_gain(gain());
    }
    return open_;
}

MixerAudio::MixerAudio() = default;

MixerAudio::~MixerAudio() {
    if (open_) mix_->set_post_mix(nullptr, nullptr);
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
    // A free channel joins the bus before it starts, so the sound thread never mixes any of it
    // past the bus (SDL2_mixer drops a channel's effects when it ends). None free: the sound
    // is dropped, as SDL2_mixer itself would.
    for (int chan = 0; chan < CHANNELS; ++chan) {
        if (mix_->playing(chan)) continue;
        mix_->unregister_all_effects(chan);
        mix_->register_effect(chan, &Bus::channel, nullptr, bus_.get());
        mix_->play_channel_timed(chan, chunks_[static_cast<std::size_t>(handle)], 0, -1);
        return;
    }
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
    // The channels stay at full volume (one at 0 would not be mixed, nor reach the bus).
    if (open_) bus_->gain.store(static_cast<float>(gain), std::memory_order_relaxed);
}

}  // namespace platform
