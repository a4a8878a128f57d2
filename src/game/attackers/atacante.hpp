#pragma once
// The common attacker: an enemy unit of group "malos" that walks its lane towards the exit,
// stops to fight a defender that comes into its contact area, takes blows through its armour,
// shows a health bar once it fights or is hurt, dies with its "morir" animation, and is then
// finished (its bounty paid) or, reaching the end of its lane first, escapes.
//
// Every attacker kind is this class with its own constants (Constantes) and the rules in
// which it differs (Rasgos); the flyers, the imp, the wolf and the sorcerer add one small
// override each.

#include <string>
#include <string_view>

#include "engine/logic.hpp"
#include "engine/nodes.hpp"
#include "game/battlefield/camino.hpp"
#include "game/battlefield/unidad.hpp"

namespace atalaya {

class escenario;

// Collision layers of the game's bodies.
inline constexpr unsigned kCapaMalos = 1;    // attackers
inline constexpr unsigned kCapaBuenos = 2;   // defenders
inline constexpr unsigned kCapaTiradores = 4;  // tower marksmen

struct Constantes {
    int speed;      // px per second
    int quitavida;  // damage of one blow
    int armadura;
    int pasta;      // bounty
};

struct Rasgos {
    // When the blow sound plays: only at a live target, at every striking frame, or never.
    enum class Sonido { Objetivo, Siempre, Nunca };
    Sonido sonido = Sonido::Objetivo;
    const char* golpe = "espadas1";          // the blow sound
    const char* cuerpo = "tronco";           // body picture read by the death test
    bool barra_al_contacto = true;           // shows its bar when a defender enters its area
    bool temporizador = true;                // owns the two-second re-examination timer
    bool voladores = false;                  // member of "voladores" too
    bool vuela = false;                      // a true flyer: never stops, fights or listens
};

class atacante : public engine::Logic<atacante, engine::Body>, public Unidad {
public:
    static constexpr int VIDA = 100;
    static constexpr double REEXAMEN = 2.0;   // seconds between re-examinations
    static constexpr double POSTMORTEM = 1.0; // seconds from a blow taken while dying to the end

    atacante(std::string_view clase, Constantes c, Rasgos r);

    // The kind's constants.
    const int SPEED;
    int quitavida;
    int armadura;

    Caminante caminante;  // path and move
    int vida = VIDA;
    bool muerto = false;
    engine::NodeRef<engine::Body> pegandole_a;

    static const Methods& methods();

    // --- the unit contract ---
    void poncaminito(Camino cual) { caminante.path = std::move(cual); }
    void quita_vida(int puntos) override;
    bool morreuou() const override { return muerto; }
    int pasta() const override { return pasta_; }
    std::string_view clase() const override { return clase_; }

    // --- its own operations ---
    void empezarapegar();
    void alpegar();
    void muereya();
    void retirar();
    void _seguir_moviendo() { caminante.move = true; }
    void _barra(double escala);

    void ready() override;
    void fixed_step(double dt) override;
    void hash_state(engine::Hasher& h) const override;

protected:
    // Contact-area reports and the re-examination; kinds with other rules override these.
    virtual void contacto(engine::Body* b);
    virtual void separacion(engine::Body* b);
    virtual void reexamina();
    // The animation that engagement starts: "pegar", the sorcerer's "tirar".
    virtual const char* ataque() const { return "pegar"; }

    bool es_defensor(const engine::Body* b) const;
    bool defensor_vivo(const engine::Body* b) const;  // a defender, not dying
    void juega(const char* animacion);
    void muestra_barra(bool si);
    bool cuerpo_desvanecido() const;  // the body picture below half opacity
    escenario* esc() const { return esc_; }
    const Rasgos& rasgos() const { return rasgos_; }

private:
    std::string clase_;
    int pasta_;
    Rasgos rasgos_;
    bool terminado_ = false;
    escenario* esc_ = nullptr;
    engine::AnimationPlayer* animaciones_ = nullptr;
    engine::Area* contacto_ = nullptr;
    engine::Node* fondobarra_ = nullptr;
    engine::Node* barra_ = nullptr;
    engine::Node* cuerpo_ = nullptr;
};

}  // namespace atalaya
