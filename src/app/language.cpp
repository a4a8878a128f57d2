// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/language.hpp"

#ifdef ATALAYA_OWN_CATALOGUES
#include <map>
#include <memory>

#include "app/mo_file.hpp"
#else
#include <libintl.h>
#endif

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string_view>

#include "app/game.hpp"
#include "engine/message.hpp"
#include "game/interfaz/idiomas.hpp"

namespace app {

namespace {

constexpr const char* kDomain = "atalaya";

bool has_catalogue(const std::filesystem::path& locale, const std::string& code) {
    std::error_code ec;
    return !locale.empty() && std::filesystem::is_regular_file(locale / code / "LC_MESSAGES" / (std::string(kDomain) + ".mo"), ec);
}

}  // namespace

const char* known_language(std::string_view locale) {
    const std::string_view lang = locale.substr(0, locale.find_first_of("_-.@"));
    for (const auto& i : atalaya::IDIOMAS) {
        if (lang == i.codigo) return i.codigo;
    }
    return nullptr;
}

std::filesystem::path find_locale(const std::filesystem::path& assets) {
    std::error_code ec;
    for (const auto& p : {assets / "locale", executable_dir() / "locale"}) {
        if (std::filesystem::is_directory(p, ec)) return p;
    }
    return {};
}

std::string language_to_speak(const std::string& chosen, const std::string& system) {
    if (const char* c = known_language(chosen); c && chosen == c) return c;
    return system;
}

bool speak(const std::string& code, const std::filesystem::path& locale) {
    if (!has_catalogue(locale, code)) {
        // The game's own language reads as written without one.
        if (code == atalaya::IDIOMAS[0].codigo) {
            engine::language::set(code, {});
            return true;
        }
        std::cerr << "atalaya: no catalogue for the language '" << code << "'"
                  << (locale.empty() ? std::string() : " in " + locale.string()) << "; the texts stay in Spanish\n";
        engine::language::set(atalaya::IDIOMAS[0].codigo, {});
        return false;
    }
#ifdef ATALAYA_OWN_CATALOGUES
    // No gettext in this C library: the catalogue is read here, and a sentence it lacks stays
    // as written, as gettext leaves it.
    std::shared_ptr<const std::map<std::string, std::string>> sentences;
    try {
        sentences = std::make_shared<const std::map<std::string, std::string>>(
            read_mo(locale / code / "LC_MESSAGES" / (std::string(kDomain) + ".mo")));
    } catch (const std::exception& e) {
        std::cerr << "atalaya: " << e.what() << "; the texts stay in Spanish\n";
        engine::language::set(atalaya::IDIOMAS[0].codigo, {});
        return false;
    }
    engine::language::set(code, [sentences](const std::string& sentence) {
        const auto it = sentences->find(sentence);
        return it == sentences->end() || it->second.empty() ? sentence : it->second;
    });
    return true;
#else
    // gettext translates nothing while the messages' locale is "C": the system's own, when it
    // is generated, else C.UTF-8, which every glibc has. LANGUAGE then names the catalogue.
    // Only the messages change: numbers, and everything the battle writes, stay as in "C".
    const char* got = std::setlocale(LC_MESSAGES, "");
    if (!got || std::strcmp(got, "C") == 0 || std::strcmp(got, "POSIX") == 0) std::setlocale(LC_MESSAGES, "C.UTF-8");
    ::setenv("LANGUAGE", code.c_str(), 1);
    bindtextdomain(kDomain, locale.c_str());
    bind_textdomain_codeset(kDomain, "UTF-8");
    textdomain(kDomain);  // also makes gettext forget what it looked up in the last language
    engine::language::set(code, [](const std::string& sentence) { return std::string(dgettext(kDomain, sentence.c_str())); });
    return true;
#endif
}

}  // namespace app
