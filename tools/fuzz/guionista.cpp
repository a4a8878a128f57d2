// SPDX-License-Identifier: GPL-3.0-or-later
#include "guionista.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/nodes.hpp"
#include "game/battlefield/catalogo.hpp"
#include "game/battlefield/escenario.hpp"
#include "game/buildings/botonera_espacio.hpp"
#include "game/buildings/casucha.hpp"
#include "game/buildings/torre.hpp"

namespace fuzz {

using engine::Button;
using engine::MouseTarget;
using engine::Node;
using engine::SceneTree;
using engine::Vec2;

// Writes a seeded player's input as script lines, one per call of siguiente, from the buttons and
// buildings the tree shows at that moment. In battle planea turns a purchase, upgrade or recruit
// into a queue of dated steps, paso later resolves each step against the buttons that show by
// then, and ruido adds odd events in between. The random choices share one generator, so within
// one build the same seed and the same trees give the same lines, and a draw added or moved
// changes what follows it.
std::string numero(double v) {
    char b[64];
    auto [p, ec] = std::to_chars(b, b + sizeof b, v);
    return ec == std::errc() ? std::string(b, p) : std::string("0");
}

namespace {

// What the pointer can hit now: shown and taking input, in tree order, as the script player
// looks for buttons.
void recoge(const Node& n, std::vector<const MouseTarget*>& out) {
    // A hidden node cuts off its whole subtree, while a visible one that cannot process is left
    // out itself but still has its children searched.
    if (!n.visible()) return;
    if (auto* t = dynamic_cast<const MouseTarget*>(&n); t && t->can_process()) out.push_back(t);
    for (const auto& c : n.children()) recoge(*c, out);
}

std::vector<const MouseTarget*> blancos(const SceneTree& tree) {
    std::vector<const MouseTarget*> out;
    recoge(const_cast<SceneTree&>(tree).root(), out);
    return out;
}

// Without a name every button that takes input qualifies. The pointers belong to the tree, so the
// list is good only until the tree changes.
std::vector<const Button*> botones(const SceneTree& tree, std::string_view nombre = {}) {
    std::vector<const Button*> out;
    for (const MouseTarget* t : blancos(tree)) {
        auto* b = dynamic_cast<const Button*>(t);
        if (b && (nombre.empty() || b->name() == nombre)) out.push_back(b);
    }
    return out;
}

// The buttons that leave the battle, kept for the seeds' temper rather than for every odd press.
bool sale(const std::string& nombre) { return nombre == "volver" || nombre == "dejar" || nombre == "reiniciar" || nombre == "salir"; }

atalaya::escenario* campo(const SceneTree& tree) { return tree.find_as<atalaya::escenario>(atalaya::kRutaEscenario); }

// Only direct children of the battlefield are looked at, and without a battlefield the list is
// empty. A building queued for deletion is still a child until it is freed, so it is left out here
// lest a plan be made on it.
template <class T>
std::vector<T*> edificios(const SceneTree& tree) {
    std::vector<T*> out;
    if (atalaya::escenario* esc = campo(tree)) {
        for (const auto& c : esc->children()) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !t->is_queued_for_deletion()) out.push_back(t);
        }
    }
    return out;
}

}  // namespace

Guionista::Guionista(std::uint64_t semilla) : rng_(semilla) {
    // One draw settles the temper: 60% builder, 25% restless, 15% wild. The draws that follow
    // differ in number between the branches.
    const double r = uniforme();
    if (r < 0.6) {
        caracter_ = "builder";
        // A chance per call, so about one odd event in 45 calls.
        actividad_ = 1.0 / 45;
        caos_ = 0.01;
        plan_min_ = 40, plan_max_ = 200;
        // When the toss fails auto_next_ stays at -1, which no frame matches, and the auto-next
        // line is not given.
        if (moneda(0.9)) auto_next_ = entre(1, 900);
        avaro_ = moneda(0.9);
        casucha_primero_ = moneda(0.6);
        seguidos_ = 2;
    } else if (r < 0.85) {
        caracter_ = "restless";
        actividad_ = 1.0 / 10;
        caos_ = 0.1;
        plan_min_ = 20, plan_max_ = 120;
        if (moneda(0.7)) auto_next_ = entre(1, 3000);
        avaro_ = moneda(0.6);
        casucha_primero_ = moneda(0.3);
        seguidos_ = 3;
    } else {
        caracter_ = "wild";
        actividad_ = 1.0 / 3;
        caos_ = 0.6;
        plan_min_ = 10, plan_max_ = 60;
        if (moneda(0.5)) auto_next_ = entre(1, 2000);
        avaro_ = moneda(0.3);
        seguidos_ = 5;
    }
    plan_ = entre(1, 60);
}

// Weighted draw. With weights 3, 2, 0 and 0.3 the total is 5.3; an x of 4 fails against 3, becomes
// 1, and is below 2, so index 1 comes out. A zero weight cannot win inside the loop, because x is
// not below 0. The last index catches what rounding leaves over and the case of all weights zero.
// The list must not be empty.
std::size_t Guionista::elige(const std::vector<double>& pesos) {
    double total = 0;
    for (double p : pesos) total += p;
    double x = uniforme() * total;
    for (std::size_t i = 0; i < pesos.size(); ++i) {
        if (x < pesos[i]) return i;
        x -= pesos[i];
    }
    return pesos.size() - 1;
}

Vec2 Guionista::punto() {
    return {static_cast<double>(entre(-20, 1940)), static_cast<double>(entre(-20, 1100))};
}

std::string Guionista::pulsa(const SceneTree& tree, const Node& b, bool clic) {
    const Vec2 p = b.global_position();
    if (clic) return "click " + numero(p.x) + " " + numero(p.y);
    // The name alone is enough while one button that takes input bears it; otherwise the position
    // is added to tell the namesakes apart.
    if (botones(tree, b.name()).size() == 1) return "press " + b.name();
    return "press " + b.name() + " " + numero(p.x) + " " + numero(p.y);
}

std::optional<std::string> Guionista::pulsa_nombre(const SceneTree& tree, const std::string& nombre) {
    const auto bs = botones(tree, nombre);
    if (bs.empty()) return std::nullopt;
    return pulsa(tree, *bs[static_cast<std::size_t>(entre(0, static_cast<long long>(bs.size()) - 1))], moneda(0.5));
}

std::optional<std::string> Guionista::siguiente(const SceneTree& tree, long long frame) {
    if (frame != frame_) {
        frame_ = frame;
        en_frame_ = 0;
    }
    // The echo goes ahead of the limit and does not count towards it.
    if (eco_) {
        // The second press of a double click comes right after the first, whatever the count.
        const Paso p = *eco_;
        // Cleared before it is tried, so an echo that cannot be taken, or belongs to an earlier
        // frame, is dropped and the call goes on to an ordinary event.
        eco_.reset();
        if (auto l = p.cuando == frame ? paso(tree, p) : std::nullopt) return l;
    }
    if (en_frame_ >= seguidos_) return std::nullopt;
    std::optional<std::string> e;
    if (auto_next_ == frame) {
        // Back to -1 so that the next call in this same frame moves on to something else.
        auto_next_ = -1;
        e = "auto-next";
    } else if (foco_ == frame) {
        foco_ = -1;
        e = "focus in";
    } else if (tree.current_scene_name() == "principal") {
        e = tree.paused() ? en_pausa(tree) : en_batalla(tree, frame);
    } else {
        // Steps queued for a battle mean nothing outside it. As this runs on each such call, the
        // first plan of a new battle falls 60 to 200 frames after the last frame spent outside.
        pasos_.clear();
        plan_ = frame + entre(60, 200);
        e = en_titulo(tree);
    }
    if (e) ++en_frame_;
    return e;
}

std::optional<std::string> Guionista::en_titulo(const SceneTree& tree) {
    if (!moneda(1.0 / 25)) return std::nullopt;
    // Mostly it tries to get into a battle; in the other cases, or when neither button shows, a
    // stray click or move at a random point is given.
    if (moneda(0.85)) {
        for (const char* b : {"empezar", "saltar"}) {
            if (auto l = pulsa_nombre(tree, b)) return l;
        }
    }
    const Vec2 p = punto();
    return (moneda(0.5) ? "click " : "move ") + numero(p.x) + " " + numero(p.y);
}

std::optional<std::string> Guionista::en_pausa(const SceneTree& tree) {
    // What is due and takes input now (the way out of the pause, say); the rest waits.
    if (!pasos_.empty() && pasos_.front().cuando <= frame_) {
        // Unlike in battle, a step that cannot be taken stays at the front of the queue, and its
        // echo is not posted.
        if (auto l = paso(tree, pasos_.front())) {
            pasos_.pop_front();
            return l;
        }
    }
    // The floor of 1/40 matters for the builder, whose own 1/45 is lower.
    if (!moneda(std::max(actividad_, 1.0 / 40))) return std::nullopt;
    // The temper moves two weights. With caos_ at 0.01 a restart weighs 0.02 out of 10.12; at 0.6
    // it weighs 1.2 out of 17.2, about 7%.
    switch (elige({4, 3, 2, caos_ * 2, caos_ * 10, 1})) {
        case 0: return pulsa_nombre(tree, "continuar");
        case 1: {
            static const char* const k[] = {"space", "p", "escape"};
            return std::string("key ") + k[entre(0, 2)];
        }
        case 2: {
            static const char* const b[] = {"volumen", "silencio", "pausa_sin_foco"};
            return pulsa_nombre(tree, b[entre(0, 2)]);
        }
        case 3: return pulsa_nombre(tree, "reiniciar");
        case 4: {
            const Vec2 p = punto();
            return "click " + numero(p.x) + " " + numero(p.y);
        }
        default: {
            static const char* const k[] = {"f", "m", "n"};
            return std::string("key ") + k[entre(0, 2)];
        }
    }
}

std::optional<std::string> Guionista::en_batalla(const SceneTree& tree, long long frame) {
    // Only the front of the queue is tested, so a step that is late holds back those behind it.
    // The loop ends because each turn removes at least the step it looked at.
    while (!pasos_.empty() && pasos_.front().cuando <= frame) {
        // A copy, because pop_front destroys the original and p is still read below.
        const Paso p = pasos_.front();
        pasos_.pop_front();
        if (auto l = paso(tree, p)) {
            if (!p.eco.empty()) {
                Paso otra;
                // Dated to this frame: if the runner asks for no more events before the next one,
                // siguiente throws the echo away. It carries no echo of its own, so presses do not
                // chain.
                otra.cuando = frame;
                otra.nombre = p.eco;
                otra.cerca = true;
                otra.donde = p.eco_donde;
                otra.con_clic = moneda(0.3);
                eco_ = otra;
            }
            return l;
        }
        // The step cannot be taken (refused, closed meanwhile): the rest of it is forgotten.
        std::erase_if(pasos_, [&](const Paso& q) { return q.intento == p.intento; });
    }
    // A plan waits for the queue to empty: one due at frame 100 while steps run until 130 is made
    // at 130. Its steps are first looked at by a later call.
    if (pasos_.empty() && frame >= plan_) {
        planea(tree, frame);
        plan_ = frame + entre(static_cast<long long>(plan_min_), static_cast<long long>(plan_max_));
    }
    if (moneda(actividad_)) return ruido(tree);
    return std::nullopt;
}

std::optional<std::string> Guionista::paso(const SceneTree& tree, const Paso& p) {
    if (p.tipo == Paso::Tipo::Despliegue) {
        // The hut's area must be showing, that is, the recruit was paid for.
        for (atalaya::casucha* c : edificios<atalaya::casucha>(tree)) {
            // Exact comparison works because donde was copied from this same position. If the hut
            // is gone, no child matches and the step fails.
            if (c->position() != p.donde) continue;
            const Node* zona = c->find("posiciones/zona");
            if (!zona || !zona->is_visible_in_tree()) return std::nullopt;
            // The square root spreads the points evenly over the disc: a draw of 0.25 gives a
            // radius of 140, half of 280, which encloses a quarter of the area. Without it they
            // would crowd round the centre.
            const double r = 280.0 * std::sqrt(uniforme()), a = 2 * 3.14159265358979 * uniforme();
            const Vec2 z = zona->global_position();
            // Whole pixels, held within the 1920x1080 screen, since the area of a hut near an edge
            // may reach past it.
            const double x = std::clamp(std::round(z.x + r * std::cos(a)), 0.0, 1919.0);
            const double y = std::clamp(std::round(z.y + r * std::sin(a)), 0.0, 1079.0);
            return "click " + numero(x) + " " + numero(y);
        }
        return std::nullopt;
    }
    const auto bs = botones(tree, p.nombre);
    if (bs.empty()) return std::nullopt;
    const Button* mejor = bs.front();
    // Several buildings may show buttons of the same name, so the one nearest the spot noted by
    // the plan is taken; on a tie the first in tree order stays.
    for (const Button* b : bs) {
        if (b->global_position().distance_to(p.donde) < mejor->global_position().distance_to(p.donde)) mejor = b;
    }
    return pulsa(tree, *mejor, p.con_clic);
}

void Guionista::planea(const SceneTree& tree, long long frame) {
    atalaya::escenario* esc = campo(tree);
    if (!esc) return;
    std::vector<const Button*> huecos;
    for (const Button* b : botones(tree)) {
        // Searching from position 0 only makes this a test of the prefix, so "espacio4" counts as
        // a plot.
        if (b->name().rfind("espacio", 0) == 0) huecos.push_back(b);
    }
    std::vector<atalaya::torre*> torres;
    for (atalaya::torre* t : edificios<atalaya::torre>(tree)) {
        if (t->precio_mejora() > 0) torres.push_back(t);
    }
    std::vector<atalaya::casucha*> casas;
    for (atalaya::casucha* c : edificios<atalaya::casucha>(tree)) {
        if (c->cuantosvan < atalaya::casucha::LIMITE) casas.push_back(c);
    }
    // The indices are shared with que and meta_: 0 builds, 1 upgrades, 2 recruits. Reordering them
    // here breaks the saving logic below.
    const bool hay[] = {!huecos.empty(), !torres.empty(), !casas.empty()};
    std::size_t que = 0;
    const std::size_t casuchas = edificios<atalaya::casucha>(tree).size();
    if (casucha_primero_ && casuchas == 0 && hay[0]) {
        // This player wants a hut before anything else.
        que = 0;
        // With meta_ equal to que, clase hands back meta_k_, so the first entry of compras_ is
        // bought whatever the weighted draw says.
        meta_ = 0;
        meta_k_ = 0;
    } else if (paciencia_ > 0 && meta_ >= 0 && hay[meta_]) {
        // Still saving for the last choice.
        que = static_cast<std::size_t>(meta_);
        --paciencia_;
    } else {
        // What cannot be done weighs nothing. The 0.3 stands last, so the draw lands on 3 when
        // there is nothing to build, upgrade or recruit.
        que = elige({hay[0] ? 3.0 : 0.0, hay[1] ? 2.0 : 0.0, hay[2] ? 4.0 : 0.0, 0.3});
        meta_ = -1;
        paciencia_ = 0;
    }
    // A purchase the purse does not cover waits, most of the time, saving for it over the next
    // few plans; sometimes it is refused.
    auto espera = [&](int precio, int k) {
        if (esc->monedas >= precio || !(avaro_ ? moneda(0.9) : moneda(0.4))) {
            meta_ = -1;
            paciencia_ = 0;
            return false;
        }
        // Set on the first wait only. The branch above takes one off per plan, so the goal is
        // tried in up to eight more plans and then a new one is drawn.
        if (meta_ < 0) paciencia_ = 8;
        meta_ = static_cast<int>(que);
        meta_k_ = k;
        return true;
    };
    // Keeps the kind being saved for. The caller has drawn n already, so the generator advances
    // whether n is used or not.
    auto clase = [&](int n) { return meta_ == static_cast<int>(que) ? meta_k_ : n; };
    const int id = ++intentos_;
    long long cuando = frame + entre(0, 3);
    auto pulsar = [](std::string nombre, Vec2 donde = {}) {
        Paso p;
        p.nombre = std::move(nombre);
        p.cerca = true;
        p.donde = donde;
        return p;
    };
    // Stamps a step and moves the clock on: a plan made at frame 100 may date its steps 102, 110
    // and 125. The dates rise within a plan, as the queue needs.
    auto pon = [&](Paso p) {
        p.intento = id;
        p.cuando = cuando;
        p.con_clic = p.tipo == Paso::Tipo::Press && moneda(0.5);
        // Now and then a button pressed twice in one frame, as by a quick double click.
        if (p.tipo == Paso::Tipo::Press && p.eco.empty() && moneda(0.1)) {
            p.eco = p.nombre;
            p.eco_donde = p.donde;
        }
        pasos_.push_back(p);
        cuando += entre(1, 20);
    };
    if (que == 0 && !huecos.empty()) {
        if (compras_.empty()) compras_ = atalaya::botonera_espacio::compras(*tree.templates());
        // Huts as fewer are standing; the first tower kind of the menu a little more than the others.
        std::vector<double> pesos;
        int torres_vistas = 0;
        for (const auto& c : compras_) {
            const atalaya::Ficha* f = atalaya::ficha(c.clase);
            const bool torre = f && !f->tirador.empty();
            // With no hut standing, a hut and two towers weigh 4, 3 and 2; with two huts standing
            // they weigh 0.3, 3 and 2. The counter advances on towers alone, so the first tower
            // gets its 3 wherever it stands in the menu.
            pesos.push_back(!torre ? (casuchas == 0 ? 4.0 : casuchas == 1 ? 1.5 : 0.3) : torres_vistas++ == 0 ? 3.0 : 2.0);
        }
        const auto k = static_cast<std::size_t>(clase(static_cast<int>(elige(pesos))));
        const auto& compras = compras_;
        // Returning here queues nothing. The plot is drawn after this test, so saving is tied to a
        // kind and not to a place.
        if (espera(atalaya::botonera_espacio::precio(compras[k].clase), static_cast<int>(k))) return;
        const Button* h = huecos[static_cast<std::size_t>(entre(0, static_cast<long long>(huecos.size()) - 1))];
        pon(pulsar(h->name(), h->global_position()));
        // The purchase button is looked for when its step falls due, nearest to the plot pressed
        // before it.
        Paso compra = pulsar(compras[k].boton, h->global_position());
        if (moneda(0.1)) {
            // ...or the plot pressed again in the frame of the purchase, while it still shows.
            compra.eco = h->name();
            compra.eco_donde = h->global_position();
        }
        pon(compra);
    } else if (que == 1 && !torres.empty()) {
        atalaya::torre* t = torres[static_cast<std::size_t>(entre(0, static_cast<long long>(torres.size()) - 1))];
        // The tower is drawn anew in each plan, so while saving the price may change from one try
        // to the next.
        if (espera(t->precio_mejora(), 0)) return;
        const Node* abre = t->find("abreupgrade");
        const Node* sube = t->find("upgradear");
        // Both buttons are found before a step is queued, so no half plan is left behind.
        if (!abre || !sube) return;
        pon(pulsar("abreupgrade", abre->global_position()));
        pon(pulsar("upgradear", sube->global_position()));
    } else if (que == 2 && !casas.empty()) {
        atalaya::casucha* c = casas[static_cast<std::size_t>(entre(0, static_cast<long long>(casas.size()) - 1))];
        const auto& reclutas = atalaya::reclutas();
        // Recruits count from 1, as their buttons do: k of 2 means "boton2" and reclutas[1].
        const int k = clase(static_cast<int>(entre(1, static_cast<long long>(reclutas.size()))));
        if (espera(reclutas[static_cast<std::size_t>(k - 1)]->precio, k)) return;
        const Node* boton = c->find("casucha_boton");
        const Node* recluta = c->find("botonera/boton" + std::to_string(k));
        if (!boton || !recluta) return;
        pon(pulsar("casucha_boton", boton->global_position()));
        pon(pulsar("boton" + std::to_string(k), recluta->global_position()));
        Paso clic;
        clic.tipo = Paso::Tipo::Despliegue;
        // The hut's position is the key by which paso finds the hut again.
        clic.donde = c->position();
        pon(clic);
    } else if (moneda(caos_)) {
        // Now and then, the pause screen's way out of the battle.
        pon(pulsar("pausa"));
        // If the first press has paused the battle by then, en_pausa takes this step from the
        // queue.
        pon(pulsar("reiniciar"));
    }
}

std::optional<std::string> Guionista::ruido(const SceneTree& tree) {
    enum { Clic, ClicPunto, RClic, Press, Tecla, Mover, Foco, Siguiente, Pausa, Salida, Plan };
    // The weights follow the order of the enum, and a change in one needs the same in the other.
    // They add up to 35 plus caos_, so leaving the battle has about 0.03% of the odd events for a
    // builder and 1.7% for a wild player.
    switch (elige({8, 5, 3, 6, 3, 4, 1, 2, 1, caos_, 2})) {
        case Clic: {
            std::vector<const MouseTarget*> ts;
            for (const MouseTarget* t : blancos(tree)) {
                if (!sale(t->name())) ts.push_back(t);
            }
            if (ts.empty()) return std::nullopt;
            const MouseTarget* t = ts[static_cast<std::size_t>(entre(0, static_cast<long long>(ts.size()) - 1))];
            Vec2 p = t->global_position();
            // Up to 25 pixels off, so that some clicks fall on a button's edge or just beside it.
            if (moneda(0.3)) p = p + Vec2{static_cast<double>(entre(-25, 25)), static_cast<double>(entre(-25, 25))};
            return (moneda(0.85) ? "click " : "rclick ") + numero(p.x) + " " + numero(p.y);
        }
        case ClicPunto: {
            const Vec2 p = punto();
            return "click " + numero(p.x) + " " + numero(p.y);
        }
        case RClic: {
            const Vec2 p = punto();
            return "rclick " + numero(p.x) + " " + numero(p.y);
        }
        case Press: {
            std::vector<const Button*> bs;
            for (const Button* b : botones(tree)) {
                // The pause button has a case of its own, with its own weight.
                if (!sale(b->name()) && b->name() != "pausa") bs.push_back(b);
            }
            if (bs.empty()) return std::nullopt;
            return pulsa(tree, *bs[static_cast<std::size_t>(entre(0, static_cast<long long>(bs.size()) - 1))]);
        }
        case Tecla: {
            static const char* const k[] = {"n", "n", "f", "f", "m", "escape", "escape", "escape", "space", "p"};
            // Repeats serve as weights: "escape" comes three times in ten.
            return std::string("key ") + k[entre(0, 9)];
        }
        case Mover: {
            Vec2 p = punto();
            if (moneda(0.5)) {
                const auto ts = blancos(tree);
                if (!ts.empty()) p = ts[static_cast<std::size_t>(entre(0, static_cast<long long>(ts.size()) - 1))]->global_position();
            }
            return "move " + numero(p.x) + " " + numero(p.y);
        }
        case Foco:
            // While a return of the focus is still due, a second loss would overwrite its frame,
            // so nothing is given.
            if (foco_ > frame_) return std::nullopt;
            foco_ = frame_ + entre(1, 300);
            return "focus out";
        case Siguiente:
            if (auto l = pulsa_nombre(tree, "siguiente")) return l;
            return "key n";
        case Pausa:
            if (auto l = pulsa_nombre(tree, "pausa")) return l;
            return "key p";
        case Salida: {
            // The back button asks first: "yes" once it has asked.
            if (auto l = pulsa_nombre(tree, "dejar")) return l;
            static const char* const b[] = {"volver", "salir", "volver"};
            return pulsa_nombre(tree, b[entre(0, 2)]);
        }
        default:
            // A plan out of turn. Its steps go behind those already queued and wait for them, and
            // this call gives no event.
            planea(tree, frame_);
            return std::nullopt;
    }
}

}  // namespace fuzz
