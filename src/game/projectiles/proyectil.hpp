// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The common projectile: fired by a shooter at one target, attached to the shooter as its
// child and flying in the shooter's frame, it hurts the units of the other side that touch
// it, shows its after-effect and goes. Whatever it is doing, it goes at once when its target
// is no longer a live, non-dying unit.
//
// The four kinds state their constants and their own flight; this class holds the launch
// contract, the heading and the common check of every fixed step.

#include <optional>
#include <string>

#include "engine/logic.hpp"
#include "engine/nodes.hpp"
#include "engine/templates.hpp"
#include "game/battlefield/catalogo.hpp"

namespace atalaya {

class escenario;

class proyectil : public engine::Logic<proyectil, engine::Body> {
public:
    static constexpr engine::NodeType TIPO = engine::NodeType::Body;

    // What a projectile kind is.
    struct Clase {
        const char* nombre;
        double speed;       // shooter's units per second
        double fire_range;  // farthest distance from the shooter's origin, shooter's units
        int quitavida;
        const char* sonido;     // played on a hit
        bool efecto = true;     // has an after-effect picture "efecto"
        bool hoja = false;      // has a blade picture "hoja" (the machete)
    };
    explicit proyectil(const Clase& c);
    static engine::Requirements requisitos(const Clase& c);
    static std::vector<Dato> datos(const Clase& c) { return {{engine::N_("Daño"), c.quitavida}}; }

    const double speed;
    const double fire_range;
    const int quitavida;
    engine::NodeRef<engine::Body> target;
    engine::Vec2 direction;
    bool espetar = false;
    bool espetarchan = false;
    bool espetarsuave = false;
    int tempoclavada = 0;
    int paonde = 0;

    static const Methods& methods();

    // The launch contract: direccion (and qlao for the machete) before attaching.
    void direccion(engine::Node* enemigo);
    void qlao(int dire) { paonde = dire; }
    void liberar() { queue_free(); }

    void ready() override;
    void fixed_step(double dt) override;
    void hash_state(engine::Hasher& h) const override;

    // The picture points up; this turns it to point along `d`.
    static double heading(engine::Vec2 d);

protected:
    virtual engine::Vec2 apunta(engine::Vec2 objetivo) const { return objetivo; }  // aim point at start
    virtual void vuela(double dt) = 0;                                           // one fixed step
    virtual void impacto(engine::Body* b) = 0;                                   // a body enters the hit area

    engine::Body* objetivo() const { return target.get(); }
    bool objetivo_vivo() const;  // passes the liveness test
    void avanza(double dt) { set_position(position() + direction * speed * dt); }
    double distancia() const { return position().length(); }  // from the shooter's origin
    void clava();        // grounded: can hit nothing more, held in place, drawn low
    void golpea_malo(engine::Body* b);  // the hit of the three friendly kinds
    const char* sonido() const { return sonido_; }
    engine::Node& efecto() const;
    engine::Node* hoja() const;
    escenario* esc() const { return esc_; }

private:
    const char* sonido_;
    bool con_efecto_;
    escenario* esc_ = nullptr;
    engine::Area* impacto_ = nullptr;
    // The pictures that a flight changes every step, found once when it enters the battle.
    engine::NodeRef<engine::Node> efecto_;
    engine::NodeRef<engine::Node> hoja_;
};

// How a shooter launches: magic balls are placed, machetes are told the side they are
// thrown to; arrows and machetes start where their templates put them, at the shooter.
struct Lanzamiento {
    std::optional<engine::Vec2> posicion;
    std::optional<int> lado;  // 1 to the left, 0 to the right
};

// The launch contract, the same for every shooter: create the projectile from `plantilla`,
// place it, hand it its target (and side), then attach it to the shooter, in whose frame it
// flies and with whom it goes.
proyectil* lanza(engine::Node& tirador, const std::string& plantilla, engine::Body* objetivo, Lanzamiento l = {});

// A magic ball starts above its caster's head, in the caster's frame.
inline constexpr engine::Vec2 SALIDA_BOLA{50, -300};

// A shooter's shot, as its kind describes it: what it launches, the sound of the release,
// where the projectile starts, whether the projectile is told the side it flies to, and
// whether the shooter turns its upper body "tronco" to the target at every shot.
struct Disparo {
    const char* proyectil = nullptr;              // its template; none for a kind that does not shoot
    const char* sonido = nullptr;                 // played at the release
    std::optional<engine::Vec2> salida = std::nullopt;  // where it starts; at the shooter's origin if unset
    bool dice_lado = false;                       // 1 to the left, 0 to the right (the machete)
    bool gira = false;                            // turns to the target at every shot
};

// One shot at a target that is alive and not dying: the release sound, the turn, the side and
// the launch. Every shooter of the game shoots through here.
proyectil* dispara(escenario& esc, engine::Node& tirador, const Disparo& d, engine::Body* objetivo);

}  // namespace atalaya
