// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The probes of the files a template names, run when it loads so that a broken picture or
// sound stops the game at start rather than when it is first shown or played.

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/math.hpp"

namespace engine {

// Every template, picture and sound file is at most this large.
inline constexpr std::uintmax_t kMaxAssetBytes = 16u << 20;

// What keeps `file` from being read as an asset of the folder `root` ("missing", "not a
// regular file"...): an empty string when it is a regular file of at most kMaxAssetBytes that lies inside `root` once links are followed.
std::string asset_file_problem(const std::filesystem::path& root, const std::filesystem::path& file);
// The same, for a folder whose real path (links followed) `real_root` is known already, and
// `file` lying at `rest` below it (when given): for the many files of one folder, which is
// then followed once, each file's own parts only looked at for links.
std::string asset_file_problem_in(const std::filesystem::path& real_root, const std::filesystem::path& file,
                                  const std::filesystem::path& rest = {});

// Reads the whole of `file` into `out`; false when it cannot be opened or read.
bool read_whole(const std::filesystem::path& file, std::string& out);

// Whether `name`, as a template writes it, is a relative path that never steps up with "..".
bool stays_inside(const std::string& name);

// Reads the natural size of an SVG file from its root element; throws AssetError.
Vec2 svg_size(const std::filesystem::path& file);

inline constexpr std::uint32_t kMaxSampleRate = 384000;  // Hz

// What is wrong with a WAV file: an empty string when it is a RIFF WAVE file whose format
// chunk, with at least one channel and a sample rate from 1 to kMaxSampleRate, comes before a
// data chunk holding at least one whole sample frame.
std::string wav_problem(const std::filesystem::path& p);

}  // namespace engine
