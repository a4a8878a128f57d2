// SPDX-License-Identifier: GPL-3.0-or-later
// The two faces the labels draw with are found through the search path, and a missing one
// stops the game at start with the file and the package to install.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/templates.hpp"
#include "platform/sdl_video.hpp"

namespace {

// Looks up the four pairs of face and weight one by one, so a file missing from this machine fails
// here under its own pair.
TEST(Fuentes, BothFacesAreFoundInBothWeights) {
    for (engine::TextFont f : {engine::TextFont::Body, engine::TextFont::Display}) {
        for (bool bold : {false, true}) EXPECT_TRUE(std::filesystem::exists(platform::find_font(ATALAYA_ASSETS, f, bold)));
    }
    // Existence alone would pass if the lookup ignored the face and gave one file for both, so the
    // two bold files must also differ.
    EXPECT_NE(platform::find_font(ATALAYA_ASSETS, engine::TextFont::Display, true),
              platform::find_font(ATALAYA_ASSETS, engine::TextFont::Body, true));
}

TEST(Fuentes, AMissingFaceNamesItsFileAndPackage) {
    // Nothing here creates this folder, and it is the whole search path, so fonts installed on the
    // machine cannot satisfy the lookup.
    const std::filesystem::path nowhere = std::filesystem::temp_directory_path() / "atalaya_sin_fuentes";
    try {
        platform::find_font_in({nowhere}, engine::TextFont::Display, true);
        ADD_FAILURE() << "found a font in an empty search path";
    } catch (const engine::AssetError& e) {
        const std::string what = e.what();
        // The message must carry three things: the file sought, the package that brings it and the
        // folder searched.
        EXPECT_NE(what.find("LeagueSpartan-Black.otf"), std::string::npos) << what;
        EXPECT_NE(what.find("fonts-league-spartan"), std::string::npos) << what;
        EXPECT_NE(what.find(nowhere.string()), std::string::npos) << what;
    }
}

TEST(Fuentes, AFontFileThatIsNoFontIsRefusedAtStartNamingIt) {
    for (engine::TextFont f : {engine::TextFont::Body, engine::TextFont::Display}) {
        for (bool bold : {false, true}) EXPECT_NO_THROW(platform::check_font(platform::find_font(ATALAYA_ASSETS, f, bold)));
    }
    const std::filesystem::path rota = std::filesystem::temp_directory_path() / ("atalaya_rota_" + std::to_string(::getpid()) + ".ttf");
    // The text starts with OTTO, the signature of an OpenType font, so looking at the first four
    // bytes alone would accept it. The unnamed stream closes at the end of the statement, so the
    // whole text is on disk before check_font opens it.
    std::ofstream(rota) << "OTTO, but not a font";
    try {
        platform::check_font(rota);
        ADD_FAILURE() << "opened a font that is none";
    } catch (const engine::AssetError& e) {
        EXPECT_NE(std::string(e.what()).find(rota.string() + ": not a font"), std::string::npos) << e.what();
    }
    std::filesystem::remove(rota);
}

}  // namespace
