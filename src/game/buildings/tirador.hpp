// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The common tower marksman: it stands on its tower, belongs to no group and cannot be hurt.
// It watches its contact area for attackers, takes one as its target, turns its upper body
// "tronco" to it and keeps "tirar" running; at each release moment it launches one projectile.
// It runs in the frame update. The three kinds differ in what they launch and in a few rules:
// how they lose a target, whom the idle scan takes, and whether an entry retargets them.

#include "game/buildings/edificio.hpp"
#include "game/battlefield/catalogo.hpp"
#include "game/projectiles/proyectil.hpp"

namespace atalaya {

class tirador : public engine::Logic<tirador, engine::Body> {
public:
    static constexpr Lado LADO = Lado::Tiradores;
    static constexpr engine::NodeType TIPO = engine::NodeType::Body;

    // What it does when its target is lost (fails the liveness test or is dying) in the frame
    // update, and when `altirar` finds it gone.
    enum class Perdida { Olvida, OlvidaYDescansa, Nada };
    enum class SinObjetivo { Para, ParaYDescansa, Nada };

    struct Clase {
        const char* nombre;
        Disparo disparo;                    // what it launches, and how
        bool suscribe = true;               // listens to its contact area from the start
        Perdida perdida = Perdida::Olvida;
        bool escanea_muertos = false;       // the idle scan takes dying attackers too
        bool entra_tirando = true;          // an entry retargets it while it shoots
        SinObjetivo sin_objetivo = SinObjetivo::Para;
    };

    explicit tirador(const Clase& c) : clase_(c) {}

    engine::NodeRef<engine::Body> pegandole_a;
    bool tirando = false;

    static const Methods& methods();
    static engine::Requirements requisitos(const Clase& c);
    static std::vector<Dato> datos(const Clase& c) {
        const Ficha* p = ficha(c.disparo.proyectil);
        return p && p->datos ? p->datos() : std::vector<Dato>{};
    }

    void ready() override;
    void frame_update(double dt) override;
    void empezaratirar();
    void altirar();
    void entra(engine::Node* n);  // the contact area's reports
    void sale(engine::Node* n);
    void hash_state(engine::Hasher& h) const override;
    const Clase& rasgos() const { return clase_; }

private:
    bool en_pie(const engine::Node* n) const;
    bool es_malo(const engine::Node* n) const { return n && n->in_group("malos"); }
    void juega(const char* a);
    Clase clase_;
    escenario* esc_ = nullptr;
    engine::Area* contacto_ = nullptr;
    engine::Node* tronco_ = nullptr;
    engine::AnimationPlayer* animaciones_ = nullptr;
};

}  // namespace atalaya
