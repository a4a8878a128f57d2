// SPDX-License-Identifier: GPL-3.0-or-later
// The HUD beside the lives and coins: the wave counter, the preview's title, and the card
// under the pointer for an attacker on the field or a kind of the next wave.

#include <gtest/gtest.h>

#include "game/attackers/atacante.hpp"
#include "game/battlefield/oleadas.hpp"
#include "game/interfaz/marcador.hpp"
#include "support/mundo.hpp"

using engine::Label;
using engine::Node;
using engine::Vec2;
using prueba::Mundo;

namespace {

struct Marcador : ::testing::Test {
    Mundo m;
    void SetUp() override {
        m.escena("principal");
        m.sin_oleadas();
    }
    atalaya::escenario& e() { return m.esc(); }
    std::string texto(const std::string& p) { return e().find_as<Label>(p)->text(); }
    bool ficha() { return e().find("marcador/ficha")->visible(); }
    void puntero(Vec2 p) {
        m.tree.mouse_motion(p);
        m.frames(1);
    }
    // An attacker of kind `clase` standing still at `donde`.
    atalaya::atacante& quieto(const std::string& clase, Vec2 donde) {
        auto& a = m.atacante(clase);
        a.caminante.path.clear();
        a.set_position(donde);
        m.frames(1);
        return a;
    }
    Vec2 cuerpo(const Node& a) { return a.find("forma")->global_position(); }
};

}  // namespace

TEST_F(Marcador, TheWaveCounterCountsAsTheTimetableNumbers) {
    EXPECT_EQ(texto("marcador/oleada/cuantas"), "Oleada 2 / 20");
    e().pulsa_siguiente();
    m.frames(1);
    EXPECT_EQ(texto("marcador/oleada/cuantas"), "Oleada 3 / 20");
    e().laola = atalaya::kUltimaOla;
    m.frames(1);
    EXPECT_EQ(texto("marcador/oleada/cuantas"), "Oleada 20 / 20");
}

// The kinds' names and figures, as expected values.
TEST_F(Marcador, AnAttackerUnderThePointerShowsItsNameHealthArmourAndBounty) {
    const struct {
        const char* clase;
        const char* titulo;
        const char* linea;
    } casos[] = {{"raso1", "Soldado raso", "Vida 100 / 100 · Armadura 4 · Botín 7"},
                 {"lobo", "Lobo", "Vida 100 / 100 · Armadura 3 · Botín 10"},
                 {"murcielago", "Murciélago", "Vida 100 / 100 · Armadura 3 · Botín 8"}};
    const Vec2 aqui{900, 300};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.clase);
        m.despeja();
        auto& a = quieto(c.clase, aqui);
        puntero({50, 1000});
        EXPECT_FALSE(ficha());
        puntero(cuerpo(a));
        ASSERT_TRUE(ficha());
        EXPECT_EQ(texto("marcador/ficha/titulo"), c.titulo);
        EXPECT_EQ(texto("marcador/ficha/linea"), c.linea);
        const Vec2 esquina = e().find("marcador/ficha")->position();
        EXPECT_GT(esquina.x, cuerpo(a).x) << "beside the pointer";
    }
    // Its health as it stands now; a dying one, or one whose removal was asked, shows none.
    auto& a = quieto("raso1", aqui);
    e()._quitar_puntos(&a, 24);
    puntero(cuerpo(a));
    EXPECT_EQ(texto("marcador/ficha/linea"), "Vida 80 / 100 · Armadura 4 · Botín 7");
    a.muerto = true;
    puntero(cuerpo(a) + Vec2{1, 0});
    EXPECT_FALSE(ficha());
}

// A body that grows where it stands is found at its new size at the next frame, however it
// grows: a larger circle, its circle moved to the pointer, a scaled circle or a scaled unit.
// The pointer stands beyond the bound of its reach that the walk keeps of each unit, so that
// a bound kept past the change would pass the unit by.
TEST_F(Marcador, ABodyThatGrowsInPlaceIsFoundAtItsNewSize) {
    const struct {
        const char* como;
        void (*crece)(atalaya::atacante&, engine::Shape&, Vec2);
    } casos[] = {
        {"radius", [](atalaya::atacante&, engine::Shape& f, Vec2) { f.set_radius(f.radius() * 40); }},
        {"circle's place", [](atalaya::atacante& a, engine::Shape& f, Vec2 p) { f.set_position(a.global_transform().inverse().apply(p)); }},
        {"circle's scale", [](atalaya::atacante&, engine::Shape& f, Vec2) { f.set_scale(f.scale() * 40); }},
        {"unit's scale", [](atalaya::atacante& a, engine::Shape&, Vec2) { a.set_scale(a.scale() * 40); }},
    };
    const auto suma = [](Vec2 v) { return std::abs(v.x) + std::abs(v.y); };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.como);
        m.despeja();
        auto& a = quieto("raso1", {900, 300});
        auto& forma = *a.find_as<engine::Shape>("forma");
        // Out of reach on the unit's level, half as far again as the most its circle can reach
        // under any turn of the unit and the circle.
        const double lejano = suma(a.scale()) * (suma(forma.scale()) * forma.radius() * atalaya::marcador::AGARRE + suma(forma.position()));
        const Vec2 p = a.global_position() + Vec2{1.5 * lejano, 0};
        puntero(p);
        puntero(p);
        EXPECT_FALSE(ficha());
        c.crece(a, forma, p);
        m.frames(1);
        EXPECT_TRUE(ficha());
    }
}

TEST_F(Marcador, TheCardStaysOnTheScreenNearItsEdges) {
    for (Vec2 donde : {Vec2{1900, 300}, Vec2{300, 1070}, Vec2{1900, 1070}}) {
        m.despeja();
        auto& a = quieto("ogro", donde);
        puntero(cuerpo(a));
        ASSERT_TRUE(ficha());
        const Vec2 p = e().find("marcador/ficha")->position();
        EXPECT_LE(p.x + atalaya::marcador::FICHA.x, 1920);
        EXPECT_LE(p.y + atalaya::marcador::FICHA.y, 1080);
        EXPECT_GE(p.x, 0);
        EXPECT_GE(p.y, 0);
    }
}

TEST_F(Marcador, ThePreviewIsTitledAsTheNextWaveAndItsIconsCarryTheKindsNames) {
    e().siguiente()->show();
    m.frames(1);
    ASSERT_TRUE(e().find("interfaz/avance")->is_visible_in_tree());
    EXPECT_EQ(texto("interfaz/avance/titulo"), "Próxima: oleada 3");
    // Wave 3: five raso2 and then two raso1.
    const struct {
        int icono;
        const char* titulo;
        const char* linea;
    } casos[] = {{1, "Soldado de leva", "En la próxima oleada: 5 · Botín 5"}, {2, "Soldado raso", "En la próxima oleada: 2 · Botín 7"}};
    for (const auto& c : casos) {
        puntero(e().find("interfaz/avance/icono" + std::to_string(c.icono))->global_position());
        ASSERT_TRUE(ficha()) << c.icono;
        EXPECT_EQ(texto("marcador/ficha/titulo"), c.titulo);
        EXPECT_EQ(texto("marcador/ficha/linea"), c.linea);
    }
    puntero(e().find("interfaz/avance/icono3")->global_position());
    EXPECT_FALSE(ficha()) << "a hidden icon names nothing";
}

// The card takes a body as far as AGARRE times its shape's radius, in the body's own frame,
// and no farther, however the body is scaled, mirrored or turned.
TEST_F(Marcador, AnAttackerIsFoundUpToTheEdgeOfItsReach) {
    const struct {
        Vec2 escala;
        double giro;
    } casos[] = {{{0.3, 0.3}, 0.0}, {{-0.3, 0.3}, 0.0}, {{0.5, 0.2}, 0.7}, {{1.0, 1.0}, -2.0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.escala.x << " x " << c.escala.y << ", turned " << c.giro);
        m.despeja();
        auto& a = quieto("raso1", {900, 500});
        a.set_scale(c.escala);
        a.set_rotation(c.giro);
        m.frames(1);
        const auto* forma = a.find_as<engine::Shape>("forma");
        const engine::Transform t = forma->global_transform();
        const double alcance = forma->radius() * atalaya::marcador::AGARRE;
        puntero(t.apply({alcance * 0.999, 0}));
        EXPECT_TRUE(ficha()) << "just within";
        puntero(t.apply({0, -alcance * 0.999}));
        EXPECT_TRUE(ficha()) << "just within, across";
        puntero(t.apply({alcance * 1.001, 0}));
        EXPECT_FALSE(ficha()) << "just beyond";
    }
}
