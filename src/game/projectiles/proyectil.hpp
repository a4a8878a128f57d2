#pragma once
// The common projectile: fired by a shooter at one target, attached to the shooter as its
// child and flying in the shooter's frame, it hurts the units of the other side that touch
// it, shows its after-effect and goes. Whatever it is doing, it goes at once when its target
// is no longer a live, non-dying unit.
//
// The four kinds state their constants and their own flight; this class holds the launch
// contract, the heading and the common check of every fixed step.

#include <string>

#include "engine/logic.hpp"
#include "engine/nodes.hpp"

namespace atalaya {

class escenario;

struct Balistica {
    double speed;       // shooter's units per second
    double fire_range;  // farthest distance from the shooter's origin, shooter's units
    int quitavida;
};

class proyectil : public engine::Logic<proyectil, engine::Body> {
public:
    explicit proyectil(Balistica b);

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
    virtual bool con_efecto() const { return true; }                             // has an "efecto" picture

    engine::Body* objetivo() const { return target.get(); }
    bool objetivo_vivo() const;  // passes the liveness test
    void avanza(double dt) { set_position(position() + direction * speed * dt); }
    double distancia() const { return position().length(); }  // from the shooter's origin
    void clava();        // grounded: can hit nothing more, held in place, drawn low
    void golpea_malo(engine::Body* b, const char* sonido);  // the hit of the three friendly kinds
    engine::Node& efecto() const;
    engine::Node* hoja() const { return find("hoja"); }
    escenario* esc() const { return esc_; }

private:
    escenario* esc_ = nullptr;
    engine::Area* impacto_ = nullptr;
};

}  // namespace atalaya
