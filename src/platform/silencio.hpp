// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sound that checks every sample and plays none, with no SDL: the headless runner's, and a
// window's without a sound card.

#include <map>
#include <string>

#include "engine/backend.hpp"

namespace platform {

// A WAV file the loader would take: a format chunk, with a channel and a sample rate, before
// some sound; AssetError naming the file otherwise.
void check_wav(const std::string& path);

class SilentAudio : public engine::AudioSink {
public:
    int load(const std::string& path) override;
    void play(int handle) override { (void)handle; }

private:
    std::map<std::string, int> handles_;
};

}  // namespace platform
