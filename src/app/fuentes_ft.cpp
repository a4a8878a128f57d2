// SPDX-License-Identifier: GPL-3.0-or-later
// The game's binary checks the fonts of a run that draws nothing through FreeType, the font
// library SDL_ttf draws with, opened on its own: the check SDL_ttf makes when it opens a face
// for drawing (the face read, then sized), without the window's side and the libraries SDL
// brings. Where FreeType itself cannot be opened, the window's side checks them.
#include <dlfcn.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "app/ventana.hpp"
#include "engine/asset_error.hpp"
#include "platform/fuentes.hpp"

namespace app {

namespace {

// The functions of FreeType the check calls, or none when the library cannot be opened.
struct FreeType {
    decltype(&FT_Init_FreeType) init = nullptr;
    decltype(&FT_Done_FreeType) done = nullptr;
    decltype(&FT_New_Face) new_face = nullptr;
    decltype(&FT_Done_Face) done_face = nullptr;
    decltype(&FT_Set_Char_Size) set_char_size = nullptr;
    decltype(&FT_Select_Size) select_size = nullptr;
};

template <class F>
bool busca(void* lib, F& f, const char* nombre) {
    f = reinterpret_cast<F>(dlsym(lib, nombre));
    return f != nullptr;
}

const FreeType* freetype() {
    static const FreeType ft = [] {
        FreeType f;
        void* lib = dlopen("libfreetype.so.6", RTLD_NOW | RTLD_LOCAL);
        const bool todo = lib && busca(lib, f.init, "FT_Init_FreeType") && busca(lib, f.done, "FT_Done_FreeType") &&
                          busca(lib, f.new_face, "FT_New_Face") && busca(lib, f.done_face, "FT_Done_Face") &&
                          busca(lib, f.set_char_size, "FT_Set_Char_Size") && busca(lib, f.select_size, "FT_Select_Size");
        return todo ? f : FreeType{};
    }();
    return ft.init ? &ft : nullptr;
}

// Reads and sizes the face in `file` as SDL_ttf does for a 16-point font; throws AssetError
// naming the file when FreeType cannot.
void abre(const FreeType& ft, FT_Library lib, const std::filesystem::path& file) {
    FT_Face face = nullptr;
    const char* fallo = nullptr;
    if (ft.new_face(lib, file.c_str(), 0, &face) != 0) {
        fallo = "Couldn't load font file";
    } else if (FT_IS_SCALABLE(face)) {
        if (ft.set_char_size(face, 0, 16 * 64, 0, 0) != 0) fallo = "Couldn't set font size";
    } else if (face->num_fixed_sizes <= 0) {
        fallo = "Couldn't select size : no num_fixed_sizes";
    } else if (ft.select_size(face, 0) != 0) {
        fallo = "Couldn't select size";
    }
    if (face) ft.done_face(face);
    if (fallo) throw engine::AssetError(file.string() + ": not a font the game can draw with: " + fallo);
}

}  // namespace

void check_fonts(const std::filesystem::path& assets) {
    const FreeType* ft = freetype();
    FT_Library lib = nullptr;
    if (!ft || ft->init(&lib) != 0) {
        ventana().check_fonts(assets);
        return;
    }
    struct Fin {
        const FreeType& ft;
        FT_Library lib;
        ~Fin() { ft.done(lib); }
    } fin{*ft, lib};
    for (engine::TextFont f : {engine::TextFont::Body, engine::TextFont::Display}) {
        for (bool bold : {false, true}) abre(*ft, lib, platform::find_font(assets, f, bold));
    }
}

}  // namespace app
