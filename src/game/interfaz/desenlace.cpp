// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/interfaz/desenlace.hpp"

#include "engine/scene_tree.hpp"
#include "game/battlefield/escenario.hpp"
#include "game/battlefield/salida.hpp"

namespace atalaya {

using engine::Node;

const desenlace::Methods& desenlace::methods() {
    static const Methods m{{"otra_vez", &desenlace::otra_vez}, {"al_titulo", &desenlace::al_titulo}};
    return m;
}

engine::Requirements desenlace::requisitos(const Nombre&) {
    using engine::NodeType;
    engine::Requirements r;
    r.parts = {{"victoria", NodeType::Node}};
    // anuncia looks these stars up by the same names and uses them unchecked, so names and count
    // must stay in step.
    for (int i = 1; i <= ESTRELLAS; ++i) r.parts.push_back({"victoria/estrella" + std::to_string(i), NodeType::Sprite});
    return r;
}

// Tested from the top down, so each limit needs only its lower end: 9 gives 3, 8 gives 2, 3 gives
// 1, and 0 or less gives 0.
int desenlace::estrellas(int vidas) {
    if (vidas >= 9) return 3;
    if (vidas >= 4) return 2;
    return vidas >= 1 ? 1 : 0;
}

bool desenlace::ganada(const escenario& e) { return batalla_ganada(e); }

void desenlace::ready() {
    esc_ = busca_escenario(*this);
    // The other methods use esc_ without a check, so a missing battlefield must stop here.
    if (!esc_) throw engine::AssetError("desenlace: it belongs to the battlefield at principal/escenario");
    victoria_ = &require<Node>("victoria");
    victoria_->hide();
    set_frame_update_enabled(true);
}

void desenlace::frame_update(double) {
    auto& e = *esc_;
    // The stored star count is also the mark that the victory was announced. A won battle has
    // lives above 0, so it is at least 1 and the panel and its trace line come once.
    if (e.victoria == 0 && ganada(e)) anuncia(estrellas(e.vidas));
    // The battlefield's own frame update has run: the clock counts this frame unless the
    // battle ended in it. A displayed frame lasts 1/60 s, whatever it runs.
    if (!e.terminada()) e.estadisticas.segundos += 1.0 / (60.0 * tree()->frames_per_display());
}

void desenlace::anuncia(int n) {
    esc_->victoria = n;
    for (int i = 1; i <= ESTRELLAS; ++i) {
        // With 2 stars won, the first two get plain white, which leaves their picture as drawn,
        // and the third is dimmed.
        victoria_->find("estrella" + std::to_string(i))->set_tint(i <= n ? engine::Color{1, 1, 1, 1} : APAGADA);
    }
    victoria_->show();
    tree()->trace("victory", std::to_string(n));
}

void desenlace::otra_vez() { tree()->change_scene("principal"); }

void desenlace::al_titulo() { esc_->volver(); }

}  // namespace atalaya
