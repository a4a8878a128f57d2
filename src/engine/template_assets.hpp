#pragma once
// The probes of the files a template names, run when it loads so that a broken picture or
// sound stops the game at start rather than when it is first shown or played.

#include <filesystem>
#include <string>

#include "engine/math.hpp"

namespace engine {

// Reads the natural size of an SVG file from its root element; throws AssetError.
Vec2 svg_size(const std::filesystem::path& file);

// What is wrong with a WAV file: an empty string when it is a RIFF WAVE file whose format
// chunk comes before a data chunk holding at least one whole sample frame.
std::string wav_problem(const std::filesystem::path& p);

}  // namespace engine
