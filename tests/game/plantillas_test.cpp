// SPDX-License-Identifier: GPL-3.0-or-later
// The loader refuses every broken template, picture and sound at start, naming the file and
// what is wrong: each fixture folder under tests/assets/rotas holds one asset broken in one way.

#include <gtest/gtest.h>

#include "support/mundo.hpp"

namespace {

TEST(Plantillas, EveryBrokenTemplateIsRefusedAtStart) {
    // caso is the fixture folder. fichero and mensaje are pieces of the error text, not the whole
    // of it, so the loader may word the rest as it likes.
    const struct {
        const char* caso;
        const char* fichero;
        const char* mensaje;
    } casos[] = {
        {"sin_fondobarra", "raso1.json", "needs the part 'fondobarra'"},
        {"sin_pegar", "orco.json", "needs the animation 'pegar'"},
        {"clave_desconocida", "raso1.json", "unknown key 'positon'"},
        {"clave_en_instancia", "raso1.json", "unknown key 'colour'"},
        {"sin_sonido", "sonidos.json", "lacks the sample 'maza' that kind 'ogro' plays"},
        {"capa_propia", "goblin.json", "field 'layer' is set by the kind 'goblin' itself"},
        {"capa_desconocida", "raso2.json", "names no collision layer: 'buenas'"},
        {"parte_de_otro_tipo", "esqueleto.json", "needs the part 'contacto' to be of another type"},
        {"sin_contador", "principal.json", "needs the part 'macadores/monedas/cuantas'"},
        {"sin_impacto", "flecha.json", "needs the part 'impacto'"},
        {"profundo", "x.json", "more than 64 levels deep"},
        {"z_enorme", "x.json", "field 'z' must lie between -1000 and 1000"},
        {"raster_cero", "x.json", "field 'raster' must be above 0"},
        {"letra_cero", "x.json", "field 'size' must lie between 1 and 400"},
        {"svg_basura", "basura.svg", "never closed"},
        {"svg_infinito", "inf.svg", "no finite width and height"},
        {"svg_gigante", "grande.svg", "larger than 4096 px a side"},
        {"pista_sin_nodo", "x.json", "animation 'a' has a track for node 'nadie', which is missing"},
        {"wav_vacio", "maza.wav", "no sound in it"},
    };
    for (const auto& c : casos) {
        prueba::Mundo m;  // for the game's registry
        // A new library for each case, so nothing loaded or refused in one folder carries over to
        // the next.
        engine::TemplateLibrary lib(std::string(ATALAYA_TEST_ASSETS) + "/rotas/" + c.caso, m.registry);
        // The game's own assets are added as a second root, so the broken file is met in a load
        // that also has the committed ones to draw on.
        lib.add_root(prueba::assets());
        try {
            lib.load_all();
            // Reached only if load_all() did not throw. ADD_FAILURE does not end the test, so the
            // remaining folders are still tried and one run lists every case that loaded.
            ADD_FAILURE() << c.caso << " loaded";
        } catch (const engine::AssetError& e) {
            // Both pieces must be in the one message: for sin_pegar, "orco.json" as well as "needs
            // the animation 'pegar'". An error for the right reason that names another file fails.
            // An exception of another type is not caught here and fails the test.
            const std::string what = e.what();
            EXPECT_NE(what.find(c.fichero), std::string::npos) << what;
            EXPECT_NE(what.find(c.mensaje), std::string::npos) << what;
        }
    }
}

}  // namespace
