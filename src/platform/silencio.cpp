// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/silencio.hpp"

#include <fstream>

#include "engine/asset_error.hpp"
#include "engine/template_assets.hpp"

namespace platform {

// Turns sound paths into handles without playing anything: a path's first load must pass the file
// check, which throws before a handle is stored, so a failed path is checked again next time.
void check_wav(const std::string& path) {
    if (!std::ifstream(path, std::ios::binary)) throw engine::AssetError(path + ": missing sound file");
    if (const std::string e = engine::wav_problem(path); !e.empty()) throw engine::AssetError(path + ": " + e);
}

int SilentAudio::load(const std::string& path) {
    auto it = handles_.find(path);
    if (it != handles_.end()) return it->second;
    check_wav(path);
    // Taken before the insertion, the map's size is the next free number: 0 for the first path, 1
    // for the second; no entry is ever erased, so none repeats.
    const int h = static_cast<int>(handles_.size());
    handles_[path] = h;
    return h;
}

}  // namespace platform
