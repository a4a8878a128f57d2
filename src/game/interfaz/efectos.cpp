// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/interfaz/efectos.hpp"

#include <algorithm>

#include "engine/scene_tree.hpp"
#include "engine/templates.hpp"
#include "game/battlefield/escenario.hpp"
#include "game/buildings/casucha.hpp"
#include "game/buildings/torre.hpp"

namespace atalaya {

namespace {
// Both the check of the bank at start and suyo go by this list, so a new sound must be added here
// as well as to the constants.
constexpr const char* kTodos[] = {efectos::CONSTRUIR, efectos::MEJORAR, efectos::RECLUTAR, efectos::BOTON, efectos::RECHAZO,
                                  efectos::MONEDA,    efectos::CAMPANA, efectos::OLEADA,   efectos::VICTORIA, efectos::DERROTA};
}  // namespace

bool efectos::suyo(std::string_view nombre) {
    return std::find(std::begin(kTodos), std::end(kTodos), nombre) != std::end(kTodos);
}

void efectos::pon_banco(engine::Node& dueno) {
    auto banco = dueno.tree()->templates()->instantiate(BANCO);
    // A plain pointer beside the owning one: it stays good after the move below, as the node then
    // belongs to the tree.
    banco_ = dynamic_cast<engine::SoundBank*>(banco.get());
    if (!banco_) throw engine::AssetError(std::string(BANCO) + ": the game's sound bank must be of type 'sounds'");
    // Heard by the player only: the battle's trace and its reports tell the battle's sounds.
    banco_->traced = false;
    // Checked before the bank joins the tree, so a missing sound shows at start and not the first
    // time it should be heard.
    for (const char* n : kTodos) {
        if (!banco_->has(n)) throw engine::AssetError(std::string(BANCO) + ": the game's sound bank has no sound '" + n + "'");
    }
    dueno.add_child(std::move(banco));
}

void efectos::suena(const char* nombre) {
    // Silent until pon_banco has run.
    if (banco_) banco_->play(nombre);
}

efectos::Visto efectos::mira(const escenario& e) {
    Visto v;
    v.wave = e.laola;
    const auto& hijos = e.children();
    // Two tests, the cheap one first: the mark says the children may have changed, the ids whether
    // they did. Only then are the casts done again for each child.
    if (const engine::ChildrenMark marca = engine::children_mark(e); marca != marca_) {
        marca_ = marca;
        bool iguales = hijos.size() == hijos_.size();
        for (std::size_t i = 0; iguales && i < hijos.size(); ++i) iguales = hijos[i]->id() == hijos_[i];
        if (!iguales) {
            hijos_.clear();
            clases_.clear();
            edificios_.clear();
            for (const auto& c : hijos) {
                const Hijo h = dynamic_cast<const torre*>(c.get()) ? Hijo::Torre : dynamic_cast<const casucha*>(c.get()) ? Hijo::Casucha : Hijo::Otro;
                if (h != Hijo::Otro) edificios_.push_back(hijos_.size());
                hijos_.push_back(c->id());
                clases_.push_back(h);
            }
        }
    }
    for (const std::size_t i : edificios_) {
        // A building on its way out is still among the children until it is deleted, but no longer
        // counts.
        if (hijos[i]->is_queued_for_deletion()) continue;
        ++v.edificios;
        // The plain cast rests on the class noted for the same place, so hijos_, clases_ and
        // edificios_ must be rebuilt together. A tower with cuantosvan at 3 adds 2.
        if (clases_[i] == Hijo::Torre) v.mejoras += static_cast<const torre*>(hijos[i].get())->cuantosvan - 1;
    }
    v.reclutas = e.estadisticas.reclutas;
    v.abatidos = e.estadisticas.abatidos;
    v.escapados = e.estadisticas.escapados;
    v.derrota = e.pongameover == 1;
    v.victoria = e.victoria > 0;
    return v;
}

// The rules' bank plays its "error" as before, and the trace hears it; the speakers do not:
// the next frame tells the escape from the refusal.
void efectos::engancha(escenario& e) {
    if (reglas_ && reglas_->parent() == &e) return;  // listened to already
    auto* reglas = e.find_as<engine::SoundBank>("sonido");
    if (!reglas || reglas == reglas_.get()) return;
    reglas_ = reglas;
    // The counter is captured as a shared pointer, so the hook may outlive this object. Returning
    // true lets a sound through to the speakers, false holds it back.
    reglas->to_speakers = [errores = errores_](const std::string& nombre) {
        if (nombre != escenario::ERROR) return true;
        ++*errores;
        return false;
    };
}

void efectos::escucha(escenario* esc) {
    const long long pulsados = banco_ && banco_->tree() ? banco_->tree()->button_presses() : 0;
    // The count of presses only grows, so a click is a rise since the last call. The first call
    // has -1 to compare with and only takes note of the count.
    const bool clic = pulsados_ >= 0 && pulsados > pulsados_;
    pulsados_ = pulsados;
    bool accion = false;
    if (esc) {
        engancha(*esc);
        const Visto v = mira(*esc);
        // What the battlefield already holds at first sight is taken as seen, or it would all
        // sound at once.
        if (primero_) {
            visto_ = v;
            visto_.wave = 0;  // the first wave comes with the battle
            primero_ = false;
        }
        const int escapes = v.escapados - visto_.escapados;
        // Each escape accounts for one of the errors heard and the rest are refusals: 3 errors and
        // 1 escape leave 2. An escape count that went down is taken as 0, so that it adds no
        // refusals.
        const int rechazos = std::max(0, *errores_ - std::max(0, escapes));
        *errores_ = 0;
        if (v.wave != visto_.wave) suena(OLEADA);
        if (escapes > 0) suena(CAMPANA);
        // Five bounties in one frame ring two coins; a count that fell rings none.
        for (int i = 0; i < std::min(v.abatidos - visto_.abatidos, MONEDAS_A_LA_VEZ); ++i) suena(MONEDA);
        // Only what goes through here counts as the answer to a click. A wave, a bell or a coin in
        // the same frame leaves the click its own sound.
        auto una = [&](bool si, const char* nombre) {
            if (si) suena(nombre);
            accion = accion || si;
        };
        una(v.edificios > visto_.edificios, CONSTRUIR);
        una(v.mejoras > visto_.mejoras, MEJORAR);
        una(v.reclutas > visto_.reclutas, RECLUTAR);
        una(rechazos > 0, RECHAZO);
        if (v.victoria && !visto_.victoria) suena(VICTORIA);
        if (v.derrota && !visto_.derrota) suena(DERROTA);
        visto_ = v;
    }
    // A press that bought, upgraded, recruited or was refused says so with its own sound.
    if (clic && !accion) suena(BOTON);
}

}  // namespace atalaya
