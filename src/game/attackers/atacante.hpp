// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The common attacker: an enemy unit of group "malos" that walks its lane towards the exit,
// stops to fight a defender that comes into its contact area, takes blows through its armour,
// shows a health bar once it fights or is hurt, dies with its "morir" animation, and is then
// finished (its bounty paid) or, reaching the end of its lane first, escapes. It is finished
// or escapes, never both.
//
// Every attacker kind is this class with its own Clase: its name, constants, lane and the
// rules in which it differs. The flyers, the imp, the wolf and the sorcerer add one small
// override each.

#include <string>
#include <string_view>

#include "game/battlefield/unidad.hpp"

namespace atalaya {

class atacante : public engine::Logic<atacante, unidad> {
public:
    static constexpr Lado LADO = Lado::Malos;
    static constexpr engine::NodeType TIPO = engine::NodeType::Body;
    static constexpr double POSTMORTEM = 1.0;  // seconds from a blow taken while dying to the end

    // What an attacker kind is: everything that tells one kind from another.
    struct Clase {
        const char* nombre;
        int speed;                // px per second
        int quitavida = 0;        // damage of one blow
        int armadura = 0;
        int pasta = 0;            // bounty
        int carril = 0;           // a lane of its own; 0 walks the lane it is sent along
        const char* golpe = nullptr;           // the blow sound
        Sonido sonido = Sonido::Nunca;         // when it plays
        const char* cuerpo = "tronco";         // body picture read by the death test
        bool barra_al_contacto = true;         // shows its bar when a defender enters its area
        bool temporizador = true;              // owns the two-second re-examination timer
        bool voladores = false;                // member of "voladores" too
        bool vuela = false;                    // a true flyer: never stops, fights or listens
        const char* ataque = "pegar";          // the animation that engagement starts
        const char* titulo = nullptr;          // its name as the player reads it
    };

    explicit atacante(const Clase& c);

    const int SPEED;
    int vida = VIDA;

    static const Methods& methods();
    static engine::Requirements requisitos(const Clase& c);

    // --- the unit contract ---
    void quita_vida(int puntos) override;
    int pasta() const override { return clase_.pasta; }
    void muereya() override;

    // --- its own operations ---
    void empezarapegar();
    void retirar();
    void _seguir_moviendo() { caminante.move = true; }

    void ready() override;
    void fixed_step(double dt) override;
    void hash_state(engine::Hasher& h) const override;

protected:
    // Contact-area reports and the re-examination; kinds with other rules override these.
    virtual void contacto_entra(engine::Body* b);
    virtual void contacto_sale(engine::Body* b);
    void reexamina() override;

    bool es_defensor(const engine::Body* b) const { return b && b->in_group("buenos"); }
    bool cuerpo_desvanecido() const { return opacidad_cuerpo() < 0.5; }
    const Clase& rasgos() const { return clase_; }

private:
    Clase clase_;
};

}  // namespace atalaya
