// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The unit core: what attackers and defenders share. A unit is a moving body of one side,
// with health and armour, a health bar, a contact area, an opponent (`pegandole_a`), the
// two-second re-examination timer, post-death timers, and a finish that happens exactly once.
// Each side keeps its own type for `vida` and its own stated rules; this class holds the
// rules that are word for word the same on both sides: the armour rule, the blow at the
// striking frame (`alpegar`) and the "alive and not dying" test.

#include <string>
#include <string_view>

#include "engine/logic.hpp"
#include "engine/nodes.hpp"
#include "engine/templates.hpp"
#include "game/battlefield/camino.hpp"

namespace atalaya {

class escenario;

// A kind's side sets both its group and its collision layer.
enum class Lado { Malos, Buenos, Tiradores, Ninguno };
unsigned capa(Lado lado);        // collision layer bit (0 for none)
const char* grupo(Lado lado);    // group name, or nullptr
void registra_capas(engine::LogicRegistry& r);

// When a striking unit plays its blow sound: only at a live target, at every striking frame,
// or never.
enum class Sonido { Objetivo, Siempre, Nunca };

class unidad : public engine::Logic<unidad, engine::Body> {
private:
    bool acabado_ = false;  // first, beside the walk: every step reads both

public:
    static constexpr int VIDA = 100;          // every unit starts with this, the bar's full width
    static constexpr double REEXAMEN = 2.0;   // seconds between re-examinations

    static const Methods& methods();

    int quitavida;  // damage of one blow
    int armadura;
    bool muerto = false;  // dying; never cleared
    engine::NodeRef<engine::Body> pegandole_a;
    Caminante caminante;  // `path` and `move`

    // --- the unit contract, as the battlefield's relays see it ---
    virtual void quita_vida(int puntos) = 0;
    bool morreuou() const { return muerto; }
    virtual void curar(double /*puntos*/) {}
    virtual int pasta() const { return 0; }         // bounty: attackers only
    virtual bool pelea() const { return false; }    // fighting: defenders only
    virtual void muereya() = 0;
    std::string_view clase() const { return clase_; }
    // The lane or path to walk; the unit stands at its start at once, so that it is never
    // drawn anywhere else before its first step.
    void poncaminito(Camino cual);

    // The blow at the striking frame of "pegar".
    void alpegar();
    void _barra(double escala);

    void prefetch_step() const final { caminante.prefetch(); }

    // How unidad_de knows a unit without a dynamic_cast: the mark its nodes carry, and no
    // longer once it is being destroyed.
    static constexpr std::uint8_t MARCA = 1;
    ~unidad() override { set_class_mark(0); }

protected:
    struct Golpe {
        const char* sonido = nullptr;  // the blow sound
        Sonido cuando = Sonido::Nunca;
    };
    unidad(std::string_view clase, int quitavida, int armadura, Golpe golpe);

    // Finds the battlefield and the parts that every unit template has; `cuerpo` names the
    // body picture (or nullptr). Call from the side's ready().
    void enlaza(const char* cuerpo);
    void arranca_reexamen();             // the repeating two-second timer
    virtual void reexamina() {}
    void postmortem(double segundos);    // a one-shot timer that calls muereya()
    bool acaba();                        // true the first time only: the unit finishes once
    bool acabado() const { return acabado_; }

    // Takes a blow through the armour: below it takes 1, equal to it nothing, above it the
    // difference; at 0 or less "morir" plays and the unit is dying.
    template <class V>
    void encaja(V& vida, int puntos) {
        muestra_barra(true);
        vida -= puntos < armadura ? V(1) : V(puntos - armadura);
        if (vida <= 0) {
            juega("morir");
            muerto = true;
            tree()->trace("dying", clase_);
            muestra_barra(false);
        }
        _barra(static_cast<double>(vida) / VIDA);
    }

    bool en_pie(const engine::Node* n) const;  // the battlefield's en_pie
    void juega(const char* animacion);
    // A unit whose "morir" alone removes it (the monk) sets this: once it is dying, no other
    // animation replaces its fall, so the call at the fall's end always comes.
    bool cae_entera = false;
    void muestra_barra(bool si);
    double opacidad_cuerpo() const;
    escenario* esc() const { return esc_; }
    engine::Area* contacto() const { return contacto_; }
    engine::AnimationPlayer* animaciones() const { return animaciones_; }
    const Golpe& golpe() const { return golpe_; }

    // The parts and sounds that every unit template and class need.
    static engine::Requirements requisitos(Lado lado, const char* cuerpo, Golpe golpe);

private:
    std::string clase_;
    Golpe golpe_;
    escenario* esc_ = nullptr;
    engine::AnimationPlayer* animaciones_ = nullptr;
    engine::Area* contacto_ = nullptr;
    engine::Node* fondobarra_ = nullptr;
    engine::Node* barra_ = nullptr;
    engine::Node* cuerpo_ = nullptr;
};

// The unit behind a node, or nullptr for anything else.
inline unidad* unidad_de(engine::Node* n) {
    return n && n->class_mark() == unidad::MARCA ? static_cast<unidad*>(n) : nullptr;
}
inline const unidad* unidad_de(const engine::Node* n) {
    return n && n->class_mark() == unidad::MARCA ? static_cast<const unidad*>(n) : nullptr;
}

// The facing rule of every shooter: a target is to the left when its global x is smaller, and
// the shooter then mirrors its upper body.
bool a_la_izquierda(const engine::Node& objetivo, const engine::Node& desde);
void encara(engine::Node& tronco, bool izquierda);

}  // namespace atalaya
