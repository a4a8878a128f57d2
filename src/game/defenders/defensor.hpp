// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The common defender: a unit of group "buenos" that a hut recruits. It walks from the hut's
// door to the post the player clicked, fights attackers that come into its contact area,
// regains health while it is not fighting, can be healed by a monk, and dies when its health
// runs out, which frees its place in its hut's head-count (exactly once).
//
// This class is the melee model (the commoner): it runs at its target and fights hand to
// hand, giving up its walk to the post. The four melee kinds are it with their own Clase; the
// shooters, the troglodyte and the monk override the rules in which they differ.

#include "engine/math.hpp"
#include "game/battlefield/catalogo.hpp"
#include "game/battlefield/unidad.hpp"
#include "game/projectiles/proyectil.hpp"

namespace atalaya {

class defensor : public engine::Logic<defensor, unidad> {
public:
    static constexpr Lado LADO = Lado::Buenos;
    static constexpr engine::NodeType TIPO = engine::NodeType::Body;
    static constexpr double PUERTA = 40;      // the hut's door, this far below the hut
    static constexpr double LEJOS = 400;      // an approach run ends when its aim is farther
    static constexpr double CERCA_X = 50;     // it runs at a point this far left of its target
    static constexpr double SANO = 98;        // above this its bar hides again while it walks

    // How a defender that shoots or throws goes about it: its shot, and the rules of engagement
    // in which the three shooting kinds differ.
    struct Tiro {
        Disparo disparo{};
        bool voladores_reexamen = false;   // its re-examination takes flyers too
        bool encara_al_enganchar = true;   // turns to its target as it engages
        bool retoma = true;                // takes another attacker inside when its target walks out
    };

    // What a defender kind is: its constants and the rules of the model in which it differs.
    struct Clase {
        const char* nombre;
        int speed;                 // px per second
        int quitavida;             // damage of one blow
        int armadura;
        double regenera;           // health regained per fixed step while not fighting
        int precio;                // what the hut charges for it
        const char* golpe = nullptr;       // blow sound
        Sonido sonido = Sonido::Objetivo;  // when it plays
        bool barra_al_contacto = false;    // shows its bar when it engages on contact
        bool represalia = true;            // when hit with no live target, takes what is inside
        double postmortem = 1.0;           // seconds from a blow taken while dying to the end
        bool temporizador = true;          // owns the two-second re-examination timer
        const char* ataque = "pegar";      // its attack animation
        Tiro tiro{};                       // the shooters and the thrower: the shot and its rules
        const char* titulo = nullptr;      // as the player reads it
        int boton = 0;                     // its place in the hut's menu, 1 to 8 in rows of four
    };

    explicit defensor(const Clase& c);

    const int SPEED;
    double vida = VIDA;
    bool pelear = false;   // fighting
    bool alsitio = false;  // an approach run is under way
    bool ponandar = false; // "andar" started for the current run back to the post
    engine::Vec2 pos_enemigo;
    engine::NodeRef<engine::Node> sucasucha;  // its hut, written by the hut
    engine::Vec2 posicion;                    // its post, written by the hut

    static const Methods& methods();
    static engine::Requirements requisitos(const Clase& c);
    static std::vector<Dato> datos(const Clase& c);  // for the hut's tooltips

    // --- the unit contract ---
    void quita_vida(int puntos) override;
    void curar(double puntos) override;
    bool pelea() const override { return pelear; }
    void muereya() override;
    void retirar();

    // --- its own operations ---
    virtual void empezarapegar();
    void _seguir_moviendo();
    void vaicurando();

    void ready() override;
    void fixed_step(double dt) override;
    void hash_state(engine::Hasher& h) const override;
    const Clase& rasgos() const { return clase_; }

protected:
    // The rules that the other kinds change.
    virtual void comprueba_objetivo();   // fixed step, step 1
    virtual void contacto_entra(engine::Body* b);
    virtual void contacto_sale(engine::Body* b);
    virtual bool califica(const engine::Body* b) const;  // taken up by the re-examination
    virtual void represalia();           // hit with no live target
    virtual bool carrera() const { return true; }  // runs at its target, giving up its walk
    void reexamina() override;

    void engancha(engine::Body* b);      // takes `b` as target and starts its attack
    void carrera_paso(double dt);
    bool es_malo(const engine::Body* b) const { return b && b->in_group("malos"); }
    bool es_volador(const engine::Body* b) const { return b && b->in_group("voladores"); }
    // It holds a target it may go on with: live and not dying, for all but the monk.
    virtual bool con_objetivo() const { return en_pie(pegandole_a.get()); }
    void encara(const engine::Node* objetivo);  // turns "tronco" towards it

private:
    bool sale_del_campo();  // lowers the hut's count; true the first time only
    Clase clase_;
};

}  // namespace atalaya
