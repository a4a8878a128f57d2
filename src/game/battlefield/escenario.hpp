// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The battlefield controller: the logic of the battle scene's map element.
//
// It owns the battle's global state (lives, coins, wave and wave clock), writes the coins and
// lives counters, holds the sound bank, runs pause, continue, restart and back, fades in the
// game-over panel, and offers the relays through which units, buildings and projectiles hurt
// and heal one another, remove themselves, pay, spend, escape and play sounds. Every element
// of a battle reaches it at "principal/escenario".

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/logic.hpp"
#include "engine/nodes.hpp"
#include "engine/templates.hpp"
#include "game/battlefield/camino.hpp"
#include "game/battlefield/catalogo.hpp"
#include "game/battlefield/oleadas.hpp"

namespace atalaya {

inline constexpr const char* kRutaEscenario = "principal/escenario";

class escenario : public engine::Logic<escenario, engine::Sprite> {
public:
    static constexpr Nombre CLASE{"escenario"};
    static constexpr engine::NodeType TIPO = engine::NodeType::Sprite;
    static constexpr const char* SONIDOS = "sonidos";  // the sound bank's template
    static constexpr const char* ERROR = "error";      // a refusal, and an escape
    static engine::Requirements requisitos(const Nombre&);

    static constexpr int VIDAS = 10;
    static constexpr int MONEDAS = 400;
    static constexpr int MULTI = 10;  // frame updates per schedule unit
    static constexpr int VELOCIDADES = 3;  // fast-forward: x1, x2, x3 whole frames a displayed frame
    static constexpr int PAGO_ESCAPE = 2;  // an escape credits this many times the bounty
    // The next-wave button blinks by this much opacity a frame, between the two bounds.
    static constexpr double PARPADEO = 0.01, PARPADEO_MIN = 0.3, PARPADEO_MAX = 0.9;
    static constexpr double FUNDIDO = 0.05;  // the game-over panel's opacity gained a frame

    int vidas = VIDAS;
    int monedas = MONEDAS;
    int laola = kPrimeraOla;
    int waktu = 0;
    int multi = MULTI;
    int oscilasiguiente = 0;
    int pongameover = 0;
    int lacasucha = 0;
    engine::NodeRef<engine::Node> botonera_abierta;
    engine::NodeRef<engine::Node> casucha_abierta;

    // The player's settings of this battle: fast-forward and pausing when the window loses
    // the focus. No rule reads them; fast-forward asks the tree for `velocidad` whole frames
    // a displayed frame.
    int velocidad = 1;
    bool pausa_sin_foco = true;

    // The battle's story, shown to the player; no rule reads it.
    struct Estadisticas {
        int abatidos = 0, escapados = 0;  // attackers finished, attackers escaped
        int ganadas = 0, gastadas = 0;    // coins
        int reclutas = 0, caidos = 0;     // defenders
        long long frames = 0;             // frame updates played
        // The clock the player sees: seconds as lived, a fast-forwarded frame counting for
        // the part of a displayed frame it took; it stops when the battle is over.
        double segundos = 0;
    } estadisticas;

    // The victory notice: its stars once the last wave is beaten with lives left, 0 before.
    // Like the game-over flag it stops nothing; no rule reads it.
    int victoria = 0;
    // The battle is over, won or lost: what is left is a notice over a battle that goes on.
    bool terminada() const { return pongameover == 1 || victoria > 0; }

    static const Methods& methods();

    void ready() override;
    void frame_update(double dt) override;
    void hash_state(engine::Hasher& h) const override;

    // --- relays ---
    void _quitar_puntos(engine::Node* jurch, int puntos);
    void curara(engine::Node* amiguito, double puntos);
    void retirar(engine::Node* muneco);
    void audio(const std::string& elaudio);
    void unomenos(engine::Node* moneco);
    void ponpasta(int pasta);
    bool quita_monedas(int cuantas);
    bool siguevivo(const engine::Node* quen) const {
        const engine::Body* b = quen ? quen->as_body() : nullptr;
        return b && b->in_tree() && b->kind == engine::Body::Kind::Moving;
    }
    // The test before acting on a unit: it passes the liveness test and is not dying.
    bool en_pie(const engine::Node* quen) const {
        const unidad* u = unidad_de(quen);
        return u && siguevivo(quen) && !u->morreuou();
    }
    template <class T>
    bool siguevivo(const engine::NodeRef<T>& quen) const { return siguevivo(quen.get()); }
    Camino caminito(int cual) const { return atalaya::caminito(cual); }

    // --- the spawner: one new attacker of a kind on a lane ---
    void saca(const std::string& clase, int camino);
    // The spawn operations, one per attacker kind of the catalogue, named "saca" and the kind
    // ("sacaraso1", "sacavestruz"): each brings out one attacker of its kind on lane `c`, or
    // on the kind's own lane. False for a name that is no spawn operation.
    static std::string operacion_saca(std::string_view clase);
    static const std::vector<std::string>& operaciones_saca();
    bool saca_por(std::string_view operacion, int c);
    // The lane a kind walks when asked for lane `c`: some kinds keep a lane of their own.
    static int carril_de(const std::string& clase, int c);

    // --- menu bookkeeping ---
    void ponbotonera(engine::Node* labotonera) { botonera_abierta = labotonera; }
    void poncasuchabierta(engine::Node* casucha_a) { casucha_abierta = casucha_a; }
    void cierrabotoneras(engine::Node* botonerahora = nullptr);
    void poncasucha() { ++lacasucha; }
    int quecasucha() const { return lacasucha; }

    // --- buttons ---
    void pausa();
    void continuar();
    void alterna_pausa();    // the pause button: pauses, or goes on when paused
    void reiniciar();
    void volver();
    void pulsa_siguiente();  // the next-wave button
    void acelera();          // fast-forward: x1, x2, x3, x1...
    void volumen();          // the effects' volume: 3, 2, 1, 3...
    void silencio();         // mute, or sound again
    void alterna_pausa_sin_foco();
    void escribe_ajustes();  // the labels of the fast-forward and pause-screen buttons

    // Shortcuts, through the same operations as the buttons.
    void key_input(std::string_view key) override;
    void focus_changed(bool focused) override;

    engine::Node* fulanos() const { return fulanos_; }
    engine::Button* siguiente() const { return siguiente_; }
    engine::Node* gameover() const { return gameover_; }
    engine::Label* contador_monedas() const { return monedas_; }
    engine::Label* contador_vidas() const { return vidas_; }

private:
    void escribe_monedas();
    void escribe_vidas();
    void muestra_pausa(bool si);

    engine::Node* gameover_ = nullptr;
    engine::Button* siguiente_ = nullptr;
    engine::Label* queola_ = nullptr;
    int queola_escrita_ = -1;  // the wave its label was last written for
    // Where the last frame's walk over its wave's timetable stopped: the first entry still to
    // come then. While the wave and its pace stay and the clock has not gone back, no entry
    // before it can be due.
    struct Pendiente {
        int ola = -1;
        int multi = 0;
        int waktu = 0;
        std::size_t desde = 0;
    };
    Pendiente pendiente_;
    engine::Label* monedas_ = nullptr;
    engine::Label* vidas_ = nullptr;
    engine::Node* fulanos_ = nullptr;
    engine::SoundBank* sonido_ = nullptr;
    std::map<std::string, const engine::SceneTemplate*, std::less<>> plantillas_;  // one per attacker kind
};

// A coordinate as the trace and the report write it: whole numbers without decimals.
std::string numero(double v);

// The battlefield of the battle now showing, or nullptr outside a battle.
escenario* busca_escenario(const engine::Node& desde);

}  // namespace atalaya
