// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/interfaz/figuras.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/battlefield/catalogo.hpp"
#include "game/buildings/tirador.hpp"
#include "game/defenders/defensor.hpp"
#include "game/projectiles/proyectil.hpp"

namespace atalaya {

using engine::Node;

namespace {

// A kind without a card, a card without data and a name not found all give 0, which the callers
// take as having no such figure.
int dato(const Ficha* f, std::string_view nombre) {
    if (!f || !f->datos) return 0;
    for (const Dato& d : f->datos()) {
        if (d.nombre == nombre) return d.valor;
    }
    return 0;
}

// The radius of its contact area (the troglodyte's throwing area where it has one), px.
double radio_contacto(const Node& probe) {
    const double escala = probe.scale().x;
    // The first zone found decides, so the throwing area wins over the contact one, even when it
    // holds no circle and the result is 0.
    for (const char* zona : {"areamacheta", "contacto"}) {
        const Node* area = probe.find(zona);
        if (!area) continue;
        double r = 0;
        for (const auto& c : area->children()) {
            if (auto* s = dynamic_cast<const engine::Shape*>(c.get()); s && s->kind() == engine::Shape::Kind::Circle) {
                // The largest circle counts, with the scales of the probe and of the area applied:
                // a radius of 50 at 2 and 1.5 gives 150 px.
                r = std::max(r, s->radius() * escala * area->scale().x);
            }
        }
        return r;
    }
    return 0;
}

// How many times a second the animation `nombre` calls `metodo`, as it loops.
double ritmo(const Node& probe, const std::string& nombre, std::string_view metodo) {
    const auto* p = probe.find_as<engine::AnimationPlayer>("animaciones");
    const engine::Animation* a = p ? p->animation(nombre) : nullptr;
    if (!a || a->length <= 0) return 0;
    // An animation may call the method more than once in a loop: 2 calls in 0.8 s make 2.5 a
    // second. A missing or empty animation was turned away above, so there is no division by zero.
    const auto veces = std::count_if(a->calls.begin(), a->calls.end(), [&](const auto& c) { return c.method == metodo; });
    return static_cast<double>(veces) / a->length;
}

// How far a shot of `plantilla` flies from a shooter drawn at `escala`, px (it flies in the
// shooter's frame).
double vuelo(engine::TemplateLibrary& lib, const char* plantilla, double escala) {
    if (!plantilla) return 0;
    // A throwaway instance, never put in the tree, just to read the range its class was given.
    auto probe = lib.get(plantilla).instantiate();
    const auto* p = dynamic_cast<const proyectil*>(probe.get());
    // A shooter drawn mirrored has a negative scale, but its shot flies as far.
    return p ? p->fire_range * std::abs(escala) : 0;
}

// The method an attack's animation calls at the moment it takes effect; ritmo counts those calls,
// so the names must match the ones in the animations.
const char* llamada_de(std::string_view animacion) {
    if (animacion == "curar") return "alcurar";
    if (animacion == "tirar") return "altirar";
    return "alpegar";
}

}  // namespace

Figuras figuras_de(engine::TemplateLibrary& lib, std::string_view kind) {
    Figuras f;
    const Ficha* ficha_ = ficha(kind);
    if (!ficha_) return f;
    // The marksman's own card must name no further marksman, as this call goes through the same
    // test.
    if (!ficha_->tirador.empty()) return figuras_de(lib, ficha_->tirador);  // a tower: its marksman's
    if (ficha_->lado != Lado::Buenos && ficha_->lado != Lado::Tiradores) return f;
    auto probe = lib.get(std::string(kind)).instantiate();
    const double contacto = radio_contacto(*probe);
    f.dano = dato(ficha_, "Daño");
    if (const auto* d = dynamic_cast<const defensor*>(probe.get())) {
        const defensor::Clase& c = d->rasgos();
        f.recluta = true;
        f.vida = unidad::VIDA;
        f.armadura = c.armadura;
        f.velocidad = c.speed;
        f.dispara = c.tiro.disparo.proyectil != nullptr;
        f.ritmo = ritmo(*probe, c.ataque, llamada_de(c.ataque));
        f.curacion = dato(ficha_, "Curación");
        const double lejos = vuelo(lib, c.tiro.disparo.proyectil, probe->scale().x);
        // A shot that falls short of the contact area limits the reach: 300 px of area and 200 of
        // flight give 200. A flight of 0 means there is no shot, and the area alone counts.
        f.alcance = lejos > 0 ? std::min(contacto, lejos) : contacto;
    } else if (const auto* t = dynamic_cast<const tirador*>(probe.get())) {
        f.dispara = true;
        f.ritmo = ritmo(*probe, "tirar", "altirar");
        const double lejos = vuelo(lib, t->rasgos().disparo.proyectil, probe->scale().x);
        f.alcance = lejos > 0 ? std::min(contacto, lejos) : contacto;
        // With an area of 200 px and a flight of 260, the reach is 200 and the target is followed
        // up to 260. It stays 0 when the shot flies no farther than the reach.
        if (!t->rasgos().suscribe && lejos > f.alcance) f.sigue = lejos;
    }
    return f;
}

bool es_torre(std::string_view kind) {
    const Ficha* f = ficha(kind);
    return f && !f->tirador.empty();
}

engine::Message decimal(double v) {
    char s[32];
    // Two decimals, then the idle zeros go: 2.50 becomes 2.5. The point stops the trimming, so
    // 100.00 ends as 100 and not as 1.
    std::snprintf(s, sizeof s, "%.2f", std::round(v * 100) / 100);
    std::string r = s;
    while (r.back() == '0') r.pop_back();
    if (r.back() == '.') r.pop_back();
    const std::size_t punto = r.find('.');
    // A whole number has no mark to translate and goes out as it is.
    if (punto == std::string::npos) return r;
    // TRANSLATORS: a figure with decimals: its whole part, the decimal mark, its decimals.
    return engine::_("{},{}", r.substr(0, punto), r.substr(punto + 1));
}

}  // namespace atalaya
