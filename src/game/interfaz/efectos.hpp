// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game's own sounds, beside the rules' ones: what the player hears for his own actions
// (building, upgrading, recruiting, a click, a refused press), for each bounty, for an escape
// (the gate's bell), for a wave coming and for the battle's end. The rules play none of them
// and know nothing of them: this listens to the battlefield once a frame, as the interface
// does, and plays them from a bank of its own (the template `efectos`).
//
// The rules play one sound, "error", both for a refusal and for an escape. That call stays
// as it is, and so does its line in the trace; only what reaches the speakers is ours to
// choose: the buzz is held back wherever this listens, and an escape rings the bell while
// anything else the rules refused gets the refusal's knock.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/nodes.hpp"

namespace atalaya {

class escenario;

class efectos {
public:
    static constexpr const char* BANCO = "efectos";  // the template of the game's sound bank
    static constexpr const char* CONSTRUIR = "construir";
    static constexpr const char* MEJORAR = "mejorar";
    static constexpr const char* RECLUTAR = "reclutar";
    static constexpr const char* BOTON = "boton";
    static constexpr const char* RECHAZO = "rechazo";
    static constexpr const char* MONEDA = "moneda";
    static constexpr const char* CAMPANA = "campana";
    static constexpr const char* OLEADA = "oleada";
    static constexpr const char* VICTORIA = "victoria";
    static constexpr const char* DERROTA = "derrota";
    // Coins rung in one frame at most: the same sample at the same instant only adds loudness.
    static constexpr int MONEDAS_A_LA_VEZ = 2;

    // Puts the bank under `dueno` (a display-only node, out of the battle's digest); throws
    // AssetError when the bank lacks one of the sounds above.
    void pon_banco(engine::Node& dueno);
    // Once a frame: what happened since the last one, in sounds. `esc` may be null (a screen
    // without a battle: only the clicks).
    void escucha(escenario* esc);
    // Whether `nombre` is one of the sounds above (and so not one of the rules').
    static bool suyo(std::string_view nombre);
    // One of the sounds above, now.
    void suena(const char* nombre);

private:
    struct Visto {
        int wave = 0, edificios = 0, mejoras = 0, reclutas = 0, abatidos = 0, escapados = 0;
        bool derrota = false, victoria = false;
    };
    Visto mira(const escenario& e);
    void engancha(escenario& e);
    // The battlefield's children as last looked at, by id, and which of them are towers or
    // huts: they are told apart again only when that list changes, and looked at again only
    // when it may have.
    enum class Hijo : unsigned char { Otro, Torre, Casucha };
    std::vector<engine::NodeId> hijos_;
    std::vector<Hijo> clases_;
    std::vector<std::size_t> edificios_;  // the places of the towers and huts among them
    engine::ChildrenMark marca_;

    engine::SoundBank* banco_ = nullptr;
    engine::NodeRef<engine::SoundBank> reglas_;  // the rules' bank, once listened to
    std::shared_ptr<int> errores_ = std::make_shared<int>(0);  // its refusals and escapes heard
    bool primero_ = true;
    Visto visto_;
    long long pulsados_ = -1;
};

}  // namespace atalaya
