// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fuentes.hpp"

#include <string>

#include "engine/asset_error.hpp"

namespace platform {

namespace {

// Each face: its two font files, the system folder Debian installs them in, and the package.
struct Face {
    const char* regular;
    const char* bold;
    const char* system_dir;
    const char* package;
};

// Anything other than Display gets the body face, so a new TextFont value needs its own case here.
const Face& face_of(engine::TextFont f) {
    static const Face body{"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu", "fonts-dejavu-core"};
    static const Face display{"LeagueSpartan-Bold.otf", "LeagueSpartan-Black.otf", "/usr/share/fonts/opentype/league-spartan",
                              "fonts-league-spartan"};
    return f == engine::TextFont::Display ? display : body;
}

}  // namespace

// The order of dirs is the priority: the first folder holding the file wins. Only the exact weight
// asked for is accepted; a missing bold does not fall back to the regular file.
std::filesystem::path find_font_in(const std::vector<std::filesystem::path>& dirs, engine::TextFont face, bool bold) {
    const Face& f = face_of(face);
    const char* file = bold ? f.bold : f.regular;
    for (const auto& d : dirs) {
        if (std::filesystem::exists(d / file)) return d / file;
    }
    // Reached only when no folder has the file; the folders are joined with commas for the
    // message, as in "a, b".
    std::string where;
    for (const auto& d : dirs) where += (where.empty() ? "" : ", ") + d.string();
    throw engine::AssetError(std::string("font ") + file + " not found in " + where + " (install " + f.package + ")");
}

std::filesystem::path find_font(const std::filesystem::path& assets, engine::TextFont face, bool bold) {
    // The face's own system folder is tried before the general ones, which are the same for both
    // faces.
    return find_font_in({assets / "fonts", face_of(face).system_dir, "/usr/local/share/fonts", "/usr/share/fonts/TTF",
                         "/usr/share/fonts/OTF"},
                        face, bold);
}

}  // namespace platform
