// SPDX-License-Identifier: GPL-3.0-or-later
#include "vigia.hpp"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "engine/nodes.hpp"
#include "game/attackers/atacante.hpp"
#include "game/battlefield/catalogo.hpp"
#include "game/battlefield/escenario.hpp"
#include "game/battlefield/oleadas.hpp"
#include "game/buildings/botonera_espacio.hpp"
#include "game/buildings/casucha.hpp"
#include "game/buildings/espacio.hpp"
#include "game/buildings/tirador.hpp"
#include "game/buildings/torre.hpp"
#include "game/defenders/defensor.hpp"
#include "game/projectiles/proyectil.hpp"

namespace fuzz {

using engine::Node;
using engine::NodeId;

namespace {

// Keeps a ledger of the battle from its trace and holds the running game against it. traza books
// each trace line, tras_evento then watches the huts' deployment areas open and close to settle
// recruits that were paid for but not posted, and comprueba compares the sums with the counters,
// units, buildings and references in the tree, returning the first mismatch or an empty string.
// The order matters: tras_evento uses the recruit lines just traced, and comprueba needs both up
// to date. A scene line starts a new ledger, while the totals run on.
std::vector<std::string> palabras(std::string_view s) {
    std::vector<std::string> out;
    std::istringstream in{std::string(s)};
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Gives -1 when the text does not start with a number or the number does not fit, as from_chars
// then leaves v alone. Reading stops at the first character that is no digit, so "12x" gives 12.
long long entero(const std::string& s) {
    long long v = -1;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

// The slot fills the high half and the generation the low one: slot 3, generation 2 gives 3 * 2^32
// + 2. Two nodes that use the same slot with different generations are thus kept apart.
std::uint64_t clave(NodeId id) { return (static_cast<std::uint64_t>(id.slot) << 32) | id.generation; }

std::string cuenta(const char* que, long long es, long long debe) {
    return std::string(que) + " is " + std::to_string(es) + ", the trace gives " + std::to_string(debe);
}

}  // namespace

long long Vigia::total(const std::string& que) const {
    // Looked up with find, as operator[] would add an entry and is not allowed in a const method.
    auto it = totales_.find(que);
    return it == totales_.end() ? 0 : it->second;
}

void Vigia::traza(std::string_view evento, std::string_view args) {
    // Handled before the en_batalla_ test below, since this is the line that sets it.
    if (evento == "scene") {
        en_batalla_ = args == "principal";
        libro_ = {};
        // -1 makes batalla count the plots afresh at its first check of the new battle.
        parcelas_ = -1;
        areas_.clear();
        reclutas_.clear();
        edificios_.clear();
        if (en_batalla_) ++batallas_;
        return;
    }
    if (!en_batalla_) return;
    const auto w = palabras(args);
    const std::string e(evento);
    // Looks a kind up and notes an error if it is unknown. Only the first error is kept, and
    // comprueba returns it before doing anything else. A spawn calls this for the check alone.
    auto de = [&](const std::string& clase) -> const atalaya::Ficha* {
        const atalaya::Ficha* f = atalaya::ficha(clase);
        if (!f && error_.empty()) error_ = "trace: '" + e + " " + std::string(args) + "' names a kind the catalogue lacks";
        return f;
    };
    if (e == "wave" && !w.empty()) {
        ola_ = static_cast<int>(entero(w[0]));
        ola_maxima_ = std::max(ola_maxima_, ola_);
    } else if (e == "spawn" && !w.empty()) {
        ++libro_.spawned;
        ++totales_["spawned"];
        de(w[0]);
    } else if (e == "finish" && w.size() == 2) {
        ++libro_.finished;
        ++totales_["finished"];
        const atalaya::Ficha* f = de(w[0]);
        if (f && f->pasta != entero(w[1]) && error_.empty()) {
            error_ = "trace: a finished " + w[0] + " paid " + w[1] + ", its bounty is " + std::to_string(f->pasta);
        }
        // Books the amount the trace says was paid, not the catalogue's, which was compared just
        // above.
        libro_.recompensas += entero(w[1]);
    } else if (e == "escape" && !w.empty()) {
        ++libro_.escaped;
        ++totales_["escaped"];
        // An escape is booked as income of twice the bounty: a kind with a pasta of 10 adds 20.
        if (const atalaya::Ficha* f = de(w[0])) libro_.recompensas += 2 * f->pasta;
    } else if (e == "build" && !w.empty()) {
        ++libro_.built;
        ++totales_["built"];
        if (const atalaya::Ficha* f = de(w[0])) libro_.gastado += f->precio;
        // The key is the position as the trace wrote it, so an upgrade finds its tower only if
        // both lines print the coordinates alike.
        if (w.size() == 3) edificios_[w[1] + " " + w[2]] = w[0];
    } else if (e == "upgrade" && w.size() == 3) {
        ++libro_.upgrades;
        ++totales_["upgrades"];
        // The n-th marksman is the (n-1)-th upgrade of the tower's kind, built at that spot.
        const long long n = entero(w[2]);
        auto it = edificios_.find(w[0] + " " + w[1]);
        const atalaya::Ficha* f = it == edificios_.end() ? nullptr : atalaya::ficha(it->second);
        // The first marksman comes with the tower, so n starts at 2, which reads mejoras[0]. With
        // three upgrades n may go up to 4; 1 and 5 are errors.
        if (f && n >= 2 && n - 2 < static_cast<long long>(f->mejoras.size())) {
            libro_.gastado += f->mejoras[static_cast<std::size_t>(n - 2)];
        } else if (error_.empty()) {
            error_ = "trace: an upgrade to " + w[2] + " marksmen of a tower at " + w[0] + " " + w[1];
        }
    } else if (e == "recruit" && !w.empty()) {
        ++libro_.recruited;
        ++totales_["recruited"];
        if (const atalaya::Ficha* f = de(w[0])) libro_.gastado += f->precio;
        // Held until tras_evento, which pairs it with the deployment area that closed in the same
        // event.
        reclutas_.push_back(w[0]);
    } else if (e == "fall") {
        ++libro_.fallen;
        ++totales_["fallen"];
    }
}

// Acts on changes, comparing each hut's area with what it was at the last call, so an area that
// opened and closed between two calls goes unseen. It has to follow each event for that reason.
void Vigia::tras_evento() {
    atalaya::escenario* esc = en_batalla_ ? tree_.find_as<atalaya::escenario>(atalaya::kRutaEscenario) : nullptr;
    if (!esc) {
        reclutas_.clear();
        return;
    }
    for (const auto& c : esc->children()) {
        auto* casa = dynamic_cast<const atalaya::casucha*>(c.get());
        if (!casa) continue;
        const Node* zona = casa->find("posiciones");
        const bool visible = zona && zona->visible();
        Area& a = areas_[clave(casa->id())];
        if (visible && !a.visible) {
            // Showing: a recruit was paid for.
            const atalaya::Ficha* f = casa->seleccion();
            // Noted at the opening, because the kind is needed when the area closes and the hut's
            // selection may be another by then.
            a.clase = f ? f->nombre : "";
        } else if (!visible && a.visible) {
            // Closed: by the click that posted its recruit, or before it, and then the coins are lost.
            auto it = std::find(reclutas_.begin(), reclutas_.end(), a.clase);
            if (it != reclutas_.end()) {
                // Each closing uses up one recruit line, so two of the same kind need two.
                reclutas_.erase(it);
            } else {
                ++libro_.lost;
                ++totales_["lost"];
                // A recruit's price moves through the ledger: it is pending while the area shows,
                // then spent if the recruit was posted, or lost if not. A price of 50 is thus
                // taken from the purse once in any of the three.
                if (const atalaya::Ficha* f = atalaya::ficha(a.clase)) libro_.perdido += f->precio;
            }
        }
        a.visible = visible;
    }
    // Lines left over are dropped so that they cannot excuse an area that closes later.
    reclutas_.clear();
}

// The order carries a need: arbol goes first because the others walk the same nodes, and batalla
// goes before caidas because it reports a missing battlefield, which caidas uses without a test.
std::string Vigia::comprueba() {
    if (!error_.empty()) return error_;
    if (std::string e = arbol(); !e.empty()) return e;
    if (std::string e = guarda_.comprueba(tree_); !e.empty()) return e;
    if (!en_batalla_) return {};
    if (std::string e = batalla(); !e.empty()) return e;
    return caidas();
}

std::string Vigia::caidas() {
    // The longest a unit's fall may last: the two-second re-examination after its body has
    // faded, or the post-death timers.
    constexpr int kMaximo = 3 * 60;
    const atalaya::escenario* esc = tree_.find_as<atalaya::escenario>(atalaya::kRutaEscenario);
    std::map<std::uint64_t, int> ahora;
    for (const auto& c : esc->fulanos()->children()) {
        const atalaya::unidad* u = atalaya::unidad_de(c.get());
        if (!u || !u->morreuou() || c->is_queued_for_deletion()) continue;
        const std::uint64_t k = clave(c->id());
        const auto it = muriendo_.find(k);
        // Adds one per call, so comprueba has to run once a frame for the number to mean frames. A
        // pause holds the count without resetting it.
        const int frames = (it == muriendo_.end() ? 0 : it->second) + (tree_.paused() ? 0 : 1);
        if (frames > kMaximo) {
            return "falls: " + std::string(u->clase()) + " at " + atalaya::numero(c->position().x) + " " +
                   atalaya::numero(c->position().y) + " has been dying for " + std::to_string(frames) + " frames of play";
        }
        ahora[k] = frames;
    }
    // The new map replaces the old one, so units that are gone drop out.
    muriendo_ = std::move(ahora);
    return {};
}

std::string Vigia::batalla() {
    atalaya::escenario* esc = tree_.find_as<atalaya::escenario>(atalaya::kRutaEscenario);
    if (!esc) return "battle: no battlefield at " + std::string(atalaya::kRutaEscenario) + " in scene principal";
    const Libro& l = libro_;

    // The wave must match the trace and also lie within the first and last wave, so a wrong number
    // that both sides agree on is still caught.
    if (esc->laola != ola_ || esc->laola < atalaya::kPrimeraOla || esc->laola > atalaya::kUltimaOla) {
        return "waves: laola is " + std::to_string(esc->laola) + ", the last wave traced is " + std::to_string(ola_);
    }
    // The pause screen must show exactly while the tree is paused. Without an owner, or a
    // "continuar" under it, the test is skipped.
    if (const Node* c = esc->owner() ? esc->owner()->find("continuar") : nullptr; c && c->visible() != tree_.paused()) {
        return std::string("pause: the pause screen ") + (c->visible() ? "shows" : "is hidden") + " while the battle " +
               (tree_.paused() ? "is paused" : "runs");
    }
    if (esc->vidas != atalaya::escenario::VIDAS - l.escaped) {
        return "lives: vidas is " + std::to_string(esc->vidas) + ", 10 - " + std::to_string(l.escaped) + " escaped gives " +
               std::to_string(atalaya::escenario::VIDAS - l.escaped);
    }
    // A recruit paid for and not yet posted: its hut's area shows.
    long long pendiente = 0;
    for (const auto& [id, a] : areas_) {
        if (const atalaya::Ficha* f = a.visible ? atalaya::ficha(a.clase) : nullptr) pendiente += f->precio;
    }
    // With 400 to start, 150 spent, nothing lost, 50 pending and 30 in bounties, the purse must
    // hold 230. The comparison is exact, so a single coin out of place is reported.
    const long long monedas = atalaya::escenario::MONEDAS - l.gastado - l.perdido - pendiente + l.recompensas;
    if (esc->monedas != monedas) {
        return "coins: monedas is " + std::to_string(esc->monedas) + ", the trace gives " + std::to_string(monedas) + " (400 - " +
               std::to_string(l.gastado) + " spent - " + std::to_string(l.perdido) + " on recruits lost unposted - " +
               std::to_string(pendiente) + " on a recruit waiting for its post + " + std::to_string(l.recompensas) + " in bounties)";
    }
    const auto& s = esc->estadisticas;
    // Pairs the game's own counters with the ledger. Coins spent include the lost and the pending
    // ones, since a recruit is paid for when the area opens, before its trace line exists.
    const struct {
        const char* que;
        long long es, debe;
    } historia[] = {{"statistics: finished", s.abatidos, l.finished},
                    {"statistics: escaped", s.escapados, l.escaped},
                    {"statistics: coins spent", s.gastadas, l.gastado + l.perdido + pendiente},
                    {"statistics: coins earned", s.ganadas, l.recompensas},
                    {"statistics: recruited", s.reclutas, l.recruited},
                    {"statistics: fallen", s.caidos, l.fallen}};
    for (const auto& h : historia) {
        if (h.es != h.debe) return cuenta(h.que, h.es, h.debe);
    }

    // The units on the field.
    long long atacantes = 0, defensores = 0, otras = 0;
    // Filled here and read in the pass over the huts below, so the units must be counted first.
    std::map<const Node*, long long> suyos;  // recruits alive per hut
    for (const auto& c : esc->fulanos()->children()) {
        if (dynamic_cast<const atalaya::atacante*>(c.get())) {
            ++atacantes;
        } else if (auto* d = dynamic_cast<const atalaya::defensor*>(c.get())) {
            ++defensores;
            ++suyos[d->sucasucha.get()];
        } else if (atalaya::unidad_de(c.get())) {
            ++otras;
        }
    }
    // Ten spawned, four finished, one escaped, three recruited and two fallen leave six alive:
    // five attackers and one defender. As both kinds must fit as well as the sum, a unit of
    // another kind is enough to fail the check.
    const long long vivos = l.spawned - l.finished - l.escaped + l.recruited - l.fallen;
    if (atacantes + defensores + otras != vivos || atacantes != l.spawned - l.finished - l.escaped ||
        defensores != l.recruited - l.fallen) {
        return "units: fulanos holds " + std::to_string(atacantes + defensores + otras) + " units (" + std::to_string(atacantes) +
               " attackers, " + std::to_string(defensores) + " defenders, " + std::to_string(otras) + " others); the trace gives " +
               std::to_string(vivos) + " (" + std::to_string(l.spawned) + " spawned - " + std::to_string(l.finished) + " finished - " +
               std::to_string(l.escaped) + " escaped + " + std::to_string(l.recruited) + " recruited - " + std::to_string(l.fallen) +
               " fallen)";
    }

    // The buildings: each on a plot of its own, which is gone.
    long long tiradores = 0, puestos = 0, parcelas = 0;
    std::vector<engine::Vec2> obras;
    for (const auto& c : esc->children()) {
        if (dynamic_cast<const atalaya::espacio*>(c.get())) ++parcelas;
        if (dynamic_cast<const atalaya::torre*>(c.get()) || dynamic_cast<const atalaya::casucha*>(c.get())) {
            const engine::Vec2 p = c->position();
            // Positions are compared exactly, with no tolerance: two buildings a fraction of a
            // pixel apart count as separate.
            if (std::find(obras.begin(), obras.end(), p) != obras.end()) {
                return "plots: two buildings stand at " + atalaya::numero(p.x) + " " + atalaya::numero(p.y);
            }
            obras.push_back(p);
        }
    }
    // The first check of a battle fixes the number of plots, counting those already built on. If
    // it finds 8, two buildings must later leave 6 plots.
    if (parcelas_ < 0) parcelas_ = parcelas + static_cast<long long>(obras.size());
    if (static_cast<long long>(obras.size()) != l.built || parcelas + l.built != parcelas_) {
        return "plots: " + std::to_string(obras.size()) + " buildings and " + std::to_string(parcelas) + " plots left of " +
               std::to_string(parcelas_) + ", the trace gives " + std::to_string(l.built) + " built";
    }
    for (const auto& c : esc->children()) {
        if (auto* casa = dynamic_cast<const atalaya::casucha*>(c.get())) {
            // count comes first so that a hut without recruits does not gain an entry in the map.
            const long long fuera = suyos.count(casa) ? suyos[casa] : 0;
            if (casa->cuantosvan != fuera || casa->cuantosvan < 0 || casa->cuantosvan > atalaya::casucha::LIMITE) {
                return "huts: the hut at " + atalaya::numero(casa->position().x) + " " + atalaya::numero(casa->position().y) +
                       " counts " + std::to_string(casa->cuantosvan) + " recruits out, " + std::to_string(fuera) +
                       " of its recruits are alive (at most " + std::to_string(atalaya::casucha::LIMITE) + ")";
            }
        } else if (auto* t = dynamic_cast<const atalaya::torre*>(c.get())) {
            // A tower has its first marksman from the start and gains one per upgrade, hence the
            // range from 1 to MEJORAS + 1.
            if (t->cuantosvan < 1 || t->cuantosvan > atalaya::torre::MEJORAS + 1) {
                return "towers: the tower at " + atalaya::numero(t->position().x) + " " + atalaya::numero(t->position().y) + " has " +
                       std::to_string(t->cuantosvan) + " marksmen";
            }
            puestos += t->cuantosvan;
        } else if (dynamic_cast<const atalaya::tirador*>(c.get())) {
            ++tiradores;
        }
    }
    // Only the sums are compared: the marksmen are children of the battlefield, not of their
    // towers, and are not matched to them here.
    if (tiradores != puestos) {
        return "towers: " + std::to_string(tiradores) + " marksmen stand on the field, the towers count " + std::to_string(puestos);
    }
    return {};
}

// Walks the whole tree from the root with a stack of its own and checks each node's links before
// following its children, then the references that its type keeps to other nodes.
std::string Vigia::arbol() {
    const Node* raiz = &tree_.root();
    // A weak reference holds: it resolves to nothing, or to a node in this tree.
    auto en_arbol = [&](NodeId id) {
        const Node* n = engine::resolve_node(id);
        // A reference whose node has been freed is fine; one to a live node outside the tree is
        // not.
        if (!n) return true;
        // The first test catches a node that knows it is detached. The climb to the top catches
        // one that still names this tree but no longer hangs from its root.
        if (n->tree() != &tree_) return false;
        while (n->parent()) n = n->parent();
        return n == raiz;
    };
    std::vector<const Node*> pila{raiz};
    while (!pila.empty()) {
        const Node* n = pila.back();
        pila.pop_back();
        if (engine::resolve_node(n->id()) != n) return "tree: the id of " + n->path() + " does not resolve to it";
        if (n->tree() != &tree_) return "tree: " + n->path() + " does not know it is in the tree";
        // This has to run after the frame's deletions are done, or a node that was rightly queued
        // in the frame would be reported.
        if (n->is_queued_for_deletion()) return "tree: " + n->path() + " was queued for freeing and outlived its frame";
        for (const auto& c : n->children()) {
            if (c->parent() != n) return "tree: " + c->path() + " does not know its parent";
            pila.push_back(c.get());
        }
        auto mal = [&](const char* que) { return "tree: " + std::string(que) + " of " + n->path() + " resolves to a node out of the tree"; };
        if (auto* u = dynamic_cast<const atalaya::unidad*>(n)) {
            if (!en_arbol(u->pegandole_a.id())) return mal("pegandole_a");
            // A defender is a unit too, so its hut is checked inside this branch; a branch of its
            // own further down would not be reached.
            if (auto* d = dynamic_cast<const atalaya::defensor*>(u); d && !en_arbol(d->sucasucha.id())) return mal("sucasucha");
        } else if (auto* t = dynamic_cast<const atalaya::tirador*>(n)) {
            if (!en_arbol(t->pegandole_a.id())) return mal("pegandole_a");
        } else if (auto* p = dynamic_cast<const atalaya::proyectil*>(n)) {
            if (!en_arbol(p->target.id())) return mal("target");
        } else if (auto* b = dynamic_cast<const atalaya::botonera_espacio*>(n)) {
            if (!en_arbol(b->espacio.id())) return mal("espacio");
        } else if (auto* e = dynamic_cast<const atalaya::escenario*>(n)) {
            if (!en_arbol(e->botonera_abierta.id())) return mal("botonera_abierta");
            if (!en_arbol(e->casucha_abierta.id())) return mal("casucha_abierta");
            // The pointers the battlefield hands out are compared with a fresh search by name,
            // which shows up a part that was replaced or removed.
            if (e->fulanos() != e->find("fulanos") || e->siguiente() != e->find("siguiente")) {
                return "tree: the battlefield's own parts are not its children any more";
            }
        } else if (auto* casa = dynamic_cast<const atalaya::casucha*>(n)) {
            // Its menu's parts, which it keeps by plain pointer, are its own descendants.
            for (const Node* m : casa->lospaocultar) {
                bool suyo = false;
                // The pointer m is compared and not followed, so even one left dangling can be
                // checked without touching what it points to.
                for (const char* nombre : atalaya::casucha::MENU) suyo = suyo || casa->find(nombre) == m;
                if (!suyo) return "tree: a menu part that hut " + n->path() + " hides is not its own";
            }
        }
    }
    // The tree holds this node itself, so the walk above does not cover it. No held button is
    // fine.
    if (const Node* b = tree_.pressed_node(); b && !en_arbol(b->id())) return "tree: the held button is out of the tree";
    return {};
}

}  // namespace fuzz
