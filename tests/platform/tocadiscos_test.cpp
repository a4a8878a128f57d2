// SPDX-License-Identifier: GPL-3.0-or-later
// The music through SDL2_mixer, captured by SDL's disk driver: a track plays, its other layer
// takes over with no more than a dip, no track fades to silence, and the next track comes in after it.

#include <gtest/gtest.h>
#include <SDL.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/sdl_audio.hpp"

namespace fs = std::filesystem;

namespace {

// Plays the sink's music for `ms`, as the window does: each frame lets a faded track go.
void toca(platform::MixerAudio& a, int ms) {
    for (int t = 0; t < ms; t += 16) {
        a.update_music();
        SDL_Delay(16);
    }
}

// The loudness of each 50 ms of a stereo 16-bit capture at 44,100 Hz, 0 to 1.
std::vector<double> tramos(const std::vector<char>& bytes) {
    std::vector<double> r;
    const std::size_t tramo = 44100 / 20 * 4;
    for (std::size_t i = 0; i + tramo <= bytes.size(); i += tramo) {
        double s = 0;
        for (std::size_t j = i; j < i + tramo; j += 2) {
            const auto v = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[j]) | (static_cast<unsigned char>(bytes[j + 1]) << 8));
            s += static_cast<double>(v) * v;
        }
        r.push_back(std::sqrt(s / (tramo / 2)) / 32768.0);
    }
    return r;
}

}  // namespace

TEST(Tocadiscos, ATrackPlaysItsLayersHandOverWithNoSilenceAndSilenceComesBetweenTracks) {
    const fs::path out = fs::temp_directory_path() / ("atalaya_musica_" + std::to_string(::getpid()) + ".raw");
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    {
        platform::MixerAudio a;
        ASSERT_TRUE(a.open());
        a.play_music_from(ATALAYA_ASSETS, [](const std::string& track, int layer) {
            if (track == "batalla") return platform::MixerMusic::File{layer ? "music/batalla_tensa.ogg" : "music/batalla_calma.ogg", true};
            if (track == "victoria") return platform::MixerMusic::File{"music/victoria.ogg", false};
            return platform::MixerMusic::File{};
        });
        a.play_track("batalla");
        toca(a, 1200);
        a.set_music_layer(1);
        toca(a, 1500);
        a.play_track("");
        toca(a, 1500);
        a.play_track("victoria");
        toca(a, 1000);
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    std::ifstream f(out, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    fs::remove(out);
    // Stretches of sound and of silence (under 0.3 % of full scale), in 50 ms steps.
    std::vector<std::pair<bool, int>> partes;
    for (double v : tramos(bytes)) {
        const bool suena = v > 0.003;
        if (partes.empty() || partes.back().first != suena) partes.push_back({suena, 0});
        ++partes.back().second;
    }
    // Leading silence while the device starts may come first; then sound, one long silence, sound.
    if (!partes.empty() && !partes.front().first) partes.erase(partes.begin());
    std::vector<std::pair<bool, int>> largas;
    for (const auto& p : partes) {
        const auto q = p.first || p.second >= 4 ? p : std::pair{true, p.second};  // a dip under 0.2 s is no silence
        if (!largas.empty() && largas.back().first == q.first) {
            largas.back().second += q.second;
        } else {
            largas.push_back(q);
        }
    }
    std::string dibujo;
    for (const auto& p : partes) dibujo += (p.first ? "+" : "-") + std::to_string(p.second * 50) + "ms ";
    ASSERT_EQ(largas.size(), 3u) << dibujo;
    EXPECT_TRUE(largas[0].first) << dibujo;
    EXPECT_GE(largas[0].second, 40) << "the calm layer, then the tense one, with no silence between: " << dibujo;
    EXPECT_FALSE(largas[1].first) << dibujo;
    EXPECT_GE(largas[1].second, 10) << dibujo;
    EXPECT_TRUE(largas[2].first) << "the cue after the silence: " << dibujo;
}
