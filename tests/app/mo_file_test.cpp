// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue reader of the builds without gettext (the browser's): it reads the real
// compiled English catalogue to the same translations as gettext, and refuses what is not a
// catalogue with the file's name.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "app/language.hpp"
#include "app/mo_file.hpp"
#include "engine/message.hpp"

namespace {

const std::filesystem::path kLocale = std::filesystem::path(ATALAYA_BUILD_DIR) / "locale";

}  // namespace

TEST(CatalogoPropio, ReadsTheEnglishCatalogueAsGettextDoes) {
    const auto sentences = app::read_mo(kLocale / "en" / "LC_MESSAGES" / "atalaya.mo");
    ASSERT_GT(sentences.size(), 50u);
    EXPECT_EQ(sentences.count(""), 0u) << "the header is no sentence";
    ASSERT_TRUE(app::speak("en", kLocale));
    for (const auto& [original, translation] : sentences) {
        if (translation.empty()) continue;
        EXPECT_EQ(engine::language::translate(original), translation) << original;
    }
    engine::language::set("", {});
}

TEST(CatalogoPropio, WhatIsNoCatalogueIsRefusedNamingTheFile) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "atalaya_mo_test";
    std::filesystem::create_directories(dir);
    struct Caso {
        const char* name;
        std::string bytes;
    } casos[] = {
        {"corto.mo", "\xde\x12\x04\x95"},
        {"magia.mo", std::string(28, 'x')},
        // The right magic number, then one sentence whose table lies past the end.
        {"tabla.mo", std::string("\xde\x12\x04\x95\0\0\0\0\x01\0\0\0\xf0\0\0\0\xf0\0\0\0\0\0\0\0\0\0\0\0", 28)},
    };
    for (const auto& c : casos) {
        const auto file = dir / c.name;
        std::ofstream(file, std::ios::binary) << c.bytes;
        try {
            app::read_mo(file);
            ADD_FAILURE() << c.name << " was read";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(app::read_mo(dir / "no_esta.mo"), std::runtime_error);
    std::filesystem::remove_all(dir);
}
