// Contact sheet of unit templates for artists: each kind on its own row, posed at two moments
// of every animation it has, drawn on the battlefield exactly as the game draws it.
//
//   build/atalaya_retrato OUT.png KIND [KIND...]      (at most four kinds a sheet)

#include <iostream>
#include <string>
#include <vector>

#include "app/juego.hpp"
#include "engine/nodes.hpp"
#include "game/battlefield/escenario.hpp"
#include "platform/offscreen.hpp"
#include "platform/sdl_audio.hpp"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 6) {
        std::cerr << "usage: atalaya_retrato OUT.png KIND [KIND...] (one to four kinds)\n";
        return 2;
    }
    try {
        const auto assets = app::find_assets();
        app::Juego juego(assets);
        platform::SilentAudio audio;
        juego.tree.set_audio(&audio);
        platform::Offscreen pantalla(assets);
        juego.tree.set_scene_now("principal");
        auto& esc = *juego.tree.find_as<atalaya::escenario>(atalaya::kRutaEscenario);
        esc.find("macadores")->hide();

        constexpr double kCelda = 210, kFila = 265;
        for (int k = 2; k < argc; ++k) {
            const std::string kind = argv[k];
            const double y = 200 + kFila * (k - 2);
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
        pantalla.capture(juego.tree, argv[1]);
        std::cout << argv[1] << '\n';
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "atalaya_retrato: " << e.what() << '\n';
        return 2;
    }
}
