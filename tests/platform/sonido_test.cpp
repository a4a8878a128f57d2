// SPDX-License-Identifier: GPL-3.0-or-later
// Sound through SDL2_mixer: the library is opened with the sound device, so a run that never
// opens one (the headless runner, the tests, the tools) never maps it; once opened, a sample
// loaded from the game's bank reaches the device. SDL's disk driver stands in for a sound card
// and writes what it is given to a file.

#include <gtest/gtest.h>
#include <SDL.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/templates.hpp"
#include "platform/sdl_audio.hpp"

namespace fs = std::filesystem;

namespace {

bool mixer_mapped() {
    std::ifstream maps("/proc/self/maps");
    std::stringstream ss;
    ss << maps.rdbuf();
    return ss.str().find("libSDL2_mixer") != std::string::npos;
}

}  // namespace

TEST(Sonido, TheMixerIsLoadedOnlyWithTheSoundDeviceAndPlaysTheGamesSamples) {
    EXPECT_FALSE(mixer_mapped());
    {
        platform::SilentAudio silent;  // the headless runner's sink checks the file without it
        EXPECT_GE(silent.load(std::string(ATALAYA_ASSETS) + "/sounds/espadas1.wav"), 0);
    }
    EXPECT_FALSE(mixer_mapped());

    const fs::path out = fs::temp_directory_path() / ("atalaya_sonido_" + std::to_string(::getpid()) + ".raw");
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    {
        platform::MixerAudio mixer;
        ASSERT_TRUE(mixer.open());
        EXPECT_TRUE(mixer_mapped());
        const int h = mixer.load(std::string(ATALAYA_ASSETS) + "/sounds/espadas1.wav");
        EXPECT_EQ(mixer.load(std::string(ATALAYA_ASSETS) + "/sounds/espadas1.wav"), h);
        EXPECT_THROW(mixer.load(std::string(ATALAYA_ASSETS) + "/sounds/no_such.wav"), engine::AssetError);
        mixer.play(h);
        SDL_Delay(400);  // the disk driver writes in real time
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    std::ifstream f(out, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    fs::remove(out);
    int loud = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto v = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
        loud += v > 1000 || v < -1000;
    }
    EXPECT_GT(loud, 100) << bytes.size() << " bytes written";
}
