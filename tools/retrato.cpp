// SPDX-License-Identifier: GPL-3.0-or-later
// Contact sheet of unit templates for artists: each kind on its own row, posed at two moments
// of every animation it has, drawn on the battlefield exactly as the game draws it. With
// --muerte, each row is the death alone at eight moments from its start to its end.
//
//   build/atalaya_retrato OUT.png [--muerte] KIND [KIND...]      (at most four kinds a sheet)

#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/game.hpp"
#include "engine/nodes.hpp"
#include "game/battlefield/escenario.hpp"
#include "platform/offscreen.hpp"
#include "platform/sdl_audio.hpp"

int main(int argc, char** argv) {
    const bool muerte = argc > 2 && std::string(argv[2]) == "--muerte";
    const int primero = muerte ? 3 : 2;
    if (argc < primero + 1 || argc > primero + 4) {
        std::cerr << "usage: atalaya_retrato OUT.png [--muerte] KIND [KIND...] (one to four kinds)\n";
        return 2;
    }
    try {
        const auto assets = app::find_assets();
        app::Game juego(assets);
        platform::SilentAudio audio;
        juego.tree.set_audio(&audio);
        platform::Offscreen pantalla(assets);
        juego.tree.set_scene_now("principal");
        auto& esc = *juego.tree.find_as<atalaya::escenario>(atalaya::kRutaEscenario);
        esc.find("macadores")->hide();

        constexpr double kCelda = 210, kFila = 265;
        for (int k = primero; k < argc; ++k) {
            const std::string kind = argv[k];
            const double y = 200 + kFila * (k - primero);
            int col = 0;
            auto pose = [&](const std::string& anim, double t) {
                auto unit = juego.library.instantiate(kind);
                unit->set_position({120 + kCelda * col, y});
                engine::Node* u = esc.fulanos()->add_child(std::move(unit));
                if (auto* p = u->find_as<engine::AnimationPlayer>("animaciones"); p && !anim.empty()) {
                    p->play(anim);
                    p->advance(t);
                }
                auto label = std::make_unique<engine::Label>("rotulo");
                label->set_text(anim.empty() ? kind : anim + " " + std::to_string(t).substr(0, 4));
                label->style.size = 20;
                label->style.outline = 2;
                label->set_position({120 + kCelda * col, y + 40});
                esc.fulanos()->add_child(std::move(label));
                ++col;
            };
            pose("", 0);
            auto probe = juego.library.instantiate(kind);
            auto* player = probe->find_as<engine::AnimationPlayer>("animaciones");
            if (muerte) {
                const double len = player ? player->length_of("morir") : 0.0;
                for (int i = 1; i <= 8 && len > 0; ++i) pose("morir", len * i / 8);
                continue;
            }
            std::vector<std::pair<std::string, double>> anims;
            for (const char* a : {"andar", "volar", "parar", "pegar", "tirar", "curar", "morir"}) {
                if (player && player->has(a)) anims.emplace_back(a, 0);
            }
            for (const auto& [a, unused] : anims) {
                const double len = player->length_of(a);
                pose(a, len * 0.25);
                pose(a, len * 0.7);
            }
        }
        const std::string png = pantalla.capture(juego.tree);
        std::ofstream out(argv[1], std::ios::binary);
        if (!out.write(png.data(), static_cast<std::streamsize>(png.size())) || !out.flush()) {
            throw std::runtime_error(std::string(argv[1]) + ": cannot write the contact sheet");
        }
        std::cout << argv[1] << '\n';
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "atalaya_retrato: " << e.what() << '\n';
        return 2;
    }
}
