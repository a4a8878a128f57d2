// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/interfaz/marcador.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

#include "engine/scene_tree.hpp"
#include "game/attackers/atacante.hpp"
#include "game/battlefield/escenario.hpp"
#include "game/battlefield/oleadas.hpp"

namespace atalaya {

using engine::Label;
using engine::Node;
using engine::Vec2;

const marcador::Methods& marcador::methods() {
    static const Methods m{};
    return m;
}

engine::Requirements marcador::requisitos(const Nombre&) {
    using engine::NodeType;
    engine::Requirements r;
    r.parts = {{"oleada/cuantas", NodeType::Label}, {"ficha", NodeType::Node}, {"ficha/titulo", NodeType::Label},
               {"ficha/linea", NodeType::Label}};
    return r;
}

void marcador::ready() {
    esc_ = busca_escenario(*this);
    if (!esc_) throw engine::AssetError("marcador: it belongs to the battlefield at principal/escenario");
    oleada_ = &require<Label>("oleada/cuantas");
    ficha_ = &require<Node>("ficha");
    titulo_ = &require<Label>("ficha/titulo");
    linea_ = &require<Label>("ficha/linea");
    ficha_->hide();
    cuenta_olas();
    set_frame_update_enabled(true);
}

void marcador::frame_update(double) {
    cuenta_olas();
    const Ficha f = bajo_el_puntero();
    ficha_->set_visible(!f.titulo.empty());
    if (f.titulo.empty()) return;
    titulo_->set_text(f.titulo);
    linea_->set_text(f.linea);
    // Beside the pointer, kept on the screen.
    const Vec2 p = tree()->pointer();
    Vec2 donde = p + JUNTO;
    if (donde.x + FICHA.x > PANTALLA.x) donde.x = p.x - JUNTO.x - FICHA.x;
    if (donde.y + FICHA.y > PANTALLA.y) donde.y = p.y - JUNTO.y - FICHA.y;
    ficha_->set_position({std::max(0.0, donde.x), std::max(0.0, donde.y)});
}

void marcador::cuenta_olas() {
    if (ola_escrita_ == esc_->laola) return;
    ola_escrita_ = esc_->laola;
    oleada_->set_text(engine::_("Oleada {} / {}", esc_->laola, kUltimaOla));
}

marcador::Ficha marcador::ficha_de(const atacante& a) {
    const atalaya::Ficha* k = atalaya::ficha(a.clase());
    Ficha f;
    f.titulo = k && !k->titulo.empty() ? engine::Message::said(k->titulo) : engine::Message(std::string(a.clase()));
    f.linea = engine::_("Vida {} / {} · Armadura {} · Botín {}", std::max(a.vida, 0), unidad::VIDA, a.armadura, a.pasta());
    return f;
}

marcador::Ficha marcador::ficha_de(const std::string& kind, int cuantos) {
    const atalaya::Ficha* k = atalaya::ficha(kind);
    Ficha f;
    f.titulo = k && !k->titulo.empty() ? engine::Message::said(k->titulo) : engine::Message(kind);
    f.linea = k ? engine::_("En la próxima oleada: {} · Botín {}", cuantos, k->pasta) : engine::_("En la próxima oleada: {}", cuantos);
    return f;
}

bool marcador::es_atacante(const Node& n) const {
    const std::type_info* clase = &typeid(n);
    for (const auto& [c, si] : clases_vistas_) {
        if (c == clase) return si;
    }
    const bool si = dynamic_cast<const atacante*>(&n) != nullptr;
    clases_vistas_.emplace_back(clase, si);
    return si;
}

namespace {

// How many units ahead the walk over the field asks for each unit's memory.
constexpr std::size_t kAdelanto = 8;
// From how many units on the field the walk asks for their memory ahead.
constexpr std::size_t kMultitud = 64;

// No vector grows more under a node's own turn and scale than |x| + |y| of its scale, which
// is no less than the norm of either axis; a sum and no square root.
double crece(const Node& n) { return std::abs(n.scale().x) + std::abs(n.scale().y); }

// How far the circles among the shapes of `a` reach from it in its own frame, unscaled by it:
// at most |A_f| (reach + |offset|) for each, with the bound of the shape's own scale and turn
// (|offset| taken as |x| + |y|, which is no less), the largest of them, rounded up to a
// float. NaN when it cannot tell (a zero scale, or a size that is not finite), which no
// comparison passes. It changes only when a shape does, so the body keeps it (the card is
// the one asker, always with AGARRE): a crowd's walk then reads two lines of each unit, not
// its shapes.
float alcance(const unidad& a) {
    constexpr double agarre = marcador::AGARRE;
    if (a.has_shape_bound()) return a.shape_bound();
    double mayor = 0.0;
    bool sabe = true;
    for (const engine::Shape* f : a.shapes()) {
        if (f->kind() != engine::Shape::Kind::Circle) continue;
        if (f->scale().x == 0.0 || f->scale().y == 0.0) sabe = false;
        const Vec2 desvio = f->position();
        const double r = crece(*f) * f->radius() * agarre + std::abs(desvio.x) + std::abs(desvio.y);
        if (!std::isfinite(r)) sabe = false;
        mayor = std::max(mayor, r);
    }
    float b = sabe ? static_cast<float>(mayor) : std::numeric_limits<float>::quiet_NaN();
    if (sabe && static_cast<double>(b) < mayor) b = std::nextafter(b, std::numeric_limits<float>::infinity());
    a.keep_shape_bound(b);
    return b;
}

// Whether every circle among the shapes of `a` lies surely too far from `q` (the pointer in
// the frame `a` stands in) to take it, whatever the rounding of the exact test: a point
// within a circle's reach lies at most |A_a| alcance() from the unit. False whenever it cannot
// tell. `suma` is 1 + |q.x| + |q.y|, the part of the slack that is the pointer's.
bool lejos(const unidad& a, Vec2 q, double suma) {
    if (a.scale().x == 0.0 || a.scale().y == 0.0) return false;
    // Squares, and a slack of sums of sizes: no hypot for the many units far away.
    const Vec2 o = a.position();
    const double holgura = 1e-6 * (suma + std::abs(o.x) + std::abs(o.y));
    const Vec2 d = q - o;
    const double lindero = crece(a) * static_cast<double>(alcance(a)) * (1.0 + 1e-6) + holgura;
    return d.x * d.x + d.y * d.y > lindero * lindero;
}

}  // namespace

atacante* marcador::atacante_en(Vec2 p) const {
    atacante* arriba = nullptr;
    const Node* campo = esc_->fulanos();
    // The pointer in the field's frame, for a first test of each unit that needs no walk up
    // its ancestors; only where that frame is an ordinary one. The frame is worked out again
    // only once the field or what holds it has moved.
    if (!marco_.at || marco_.campo.get() != campo || !campo->unmoved_since(marco_.at)) {
        const engine::Transform g = campo->global_transform();
        marco_ = {campo, engine::Node::move_clock(), g.inverse(), g.determinant()};
    }
    const double det = marco_.det;
    const bool rapido = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(det) && std::abs(det) > 1e-6 && std::abs(det) < 1e6;
    const Vec2 q = rapido ? marco_.inversa.apply(p) : Vec2{};
    const auto& hijos = campo->children();
    const std::size_t n = hijos.size();
    const double suma = 1.0 + std::abs(q.x) + std::abs(q.y);
    // Far from the pointer first, the cheapest test for the many units away from it; the
    // exact test for the others. A crowd's units are far larger than the caches: the two lines
    // the first test reads of each (its placement; its kind, shapes and their bound) are asked
    // for ahead of its turn. A few dozen units are in the caches already.
    const bool multitud = n > kMultitud;
    for (std::size_t i = 0; i < n; ++i) {
        if (multitud && i + kAdelanto < n) {
            hijos[i + kAdelanto]->prefetch_tree_line();
            hijos[i + kAdelanto]->prefetch_placement();
        }
        const unidad* u = unidad_de(hijos[i].get());
        if (!u || (rapido && lejos(*u, q, suma))) continue;
        atacante* a = es_atacante(*u) ? static_cast<atacante*>(hijos[i].get()) : nullptr;
        if (!a || !esc_->en_pie(a)) continue;
        // Its "forma", a shape of the body's own: one of the shapes it lists.
        const Node* f = a->child_named("forma");
        const engine::Shape* forma = nullptr;
        for (const engine::Shape* s : a->shapes()) {
            if (s == f) forma = s;
        }
        if (!forma || forma->kind() != engine::Shape::Kind::Circle) continue;
        // Within its body's circle, in the body's own frame.
        const Vec2 local = forma->global_transform().inverse().apply(p);
        if (local.length() > forma->radius() * AGARRE) continue;
        if (!arriba || a->position().y >= arriba->position().y) arriba = a;  // the lower one is drawn on top
    }
    return arriba;
}

marcador::Ficha marcador::bajo_el_puntero() const {
    const Vec2 p = tree()->pointer();
    // The preview's icons, while the preview shows; the nodes and the next wave's kinds are
    // looked up once, and again only when they change.
    if (!avance_) avance_ = esc_->find("interfaz/avance");
    const Node* avance = avance_.get();
    if (avance && avance->is_visible_in_tree()) {
        if (clases_ola_ != esc_->laola + 1) {
            clases_ola_ = esc_->laola + 1;
            clases_ = clases_de(clases_ola_);
        }
        const auto& clases = clases_;
        for (std::size_t i = 0; i < clases.size(); ++i) {
            if (iconos_.size() <= i) iconos_.resize(i + 1);
            if (!iconos_[i]) iconos_[i] = avance->find("icono" + std::to_string(i + 1));
            const Node* icono = iconos_[i].get();
            if (!icono || !icono->visible()) break;
            const Vec2 d = p - icono->global_position();
            if (std::abs(d.x) <= ICONO && std::abs(d.y) <= ICONO) return ficha_de(clases[i].first, clases[i].second);
        }
    }
    if (const atacante* a = atacante_en(p)) return ficha_de(*a);
    return {};
}

}  // namespace atalaya
