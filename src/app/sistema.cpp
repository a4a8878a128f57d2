// SPDX-License-Identifier: GPL-3.0-or-later
// What the window asks of the system through SDL: the languages the user prefers and the
// folders that keep the settings and the cache.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "app/language.hpp"
#include "app/settings_store.hpp"
#include "game/interfaz/idiomas.hpp"

namespace app {

std::string system_language() {
    // The games's own code is the fallback: a system speaking neither gets the original.
    if (const char* list = std::getenv("LANGUAGE"); list && *list) {
        std::string_view rest(list);
        while (!rest.empty()) {
            const std::size_t colon = std::min(rest.find(':'), rest.size());
            if (const char* c = known_language(rest.substr(0, colon))) return c;
            rest.remove_prefix(std::min(colon + 1, rest.size()));
        }
    }
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        const char* found = nullptr;
        for (const SDL_Locale* l = locales; l->language && !found; ++l) found = known_language(l->language);
        SDL_free(locales);
        if (found) return found;
    }
    return atalaya::IDIOMAS[0].codigo;
}

std::filesystem::path settings_folder() {
    if (const char* env = std::getenv("ATALAYA_SETTINGS_DIR")) return env;
    // Set and empty, XDG_DATA_HOME would make SDL answer "/atalaya/": the default is meant.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && !*xdg) ::unsetenv("XDG_DATA_HOME");
    char* pref = SDL_GetPrefPath("", "atalaya");
    if (!pref) return {};
    std::filesystem::path p(pref);
    SDL_free(pref);
    return p;
}

std::filesystem::path cache_folder() {
#ifdef __EMSCRIPTEN__
    return {};  // the page's files last no longer than the page
#else
    if (const char* env = std::getenv("ATALAYA_CACHE_DIR")) return env;
    // Only an absolute path counts, as the XDG base directories have it.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/') return std::filesystem::path(xdg) / "atalaya";
    if (const char* home = std::getenv("HOME"); home && *home == '/') return std::filesystem::path(home) / ".cache" / "atalaya";
    return {};
#endif
}

}  // namespace app
