// SPDX-License-Identifier: GPL-3.0-or-later
// The player's buildings, bought and used through their buttons in the real battle scene: build
// slots and their menu, towers with their upgrades and marksmen, and the hut.

#include <gtest/gtest.h>

#include <set>

#include "game/buildings/botonera_espacio.hpp"
#include "game/buildings/casucha.hpp"
#include "game/buildings/tirador.hpp"
#include "game/buildings/torre.hpp"
#include "game/projectiles/proyectil.hpp"
#include "support/mundo.hpp"

using atalaya::casucha;
using engine::Node;
using engine::NodeRef;
using engine::Vec2;
using prueba::caminante_prueba;
using prueba::Mundo;
using prueba::animacion;
using prueba::pulsa;

namespace {


// Tests in this fixture play in one Mundo whose battle SetUp loads first. The helpers look nodes
// up afresh on each call, because slots, menus and buildings come and go while a test runs.
struct Obras : ::testing::Test {
    Mundo m;
    void SetUp() override { nueva(); }
    // SetUp calls this, and tests that loop over a table call it again between rows, so that coins
    // and used slots of one row do not carry over. Nodes must be looked up again after it.
    void nueva() {  // a fresh battle
        m.escena("principal");
        m.sin_oleadas();
    }
    atalaya::escenario& e() { return m.esc(); }
    Node* slot(const std::string& nombre) { return e().child_named(nombre); }
    // A slot and the button inside it bear the same name, so "espacio3" is pressed at
    // "espacio3/espacio3".
    void abre(const std::string& nombre) { m.pulsa(nombre + "/" + nombre); }
    // The build menus on the battlefield that are not closing.
    std::vector<atalaya::botonera_espacio*> menus() {
        // A menu that is being replaced can still be among the children until a frame has run;
        // without the deletion check below it would be counted as open.
        std::vector<atalaya::botonera_espacio*> out;
        for (const auto& c : e().children()) {
            auto* b = dynamic_cast<atalaya::botonera_espacio*>(c.get());
            if (b && !b->is_queued_for_deletion()) out.push_back(b);
        }
        return out;
    }
    template <class T>
    std::vector<T*> de_tipo() {
        // Direct children only, in child order. Unlike menus(), this also counts nodes already
        // queued for deletion.
        std::vector<T*> out;
        for (const auto& c : e().children()) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        return out;
    }
    casucha& choza(const std::string& en) {
        // The coins are set, not raised, to the exact price of a hut, so callers start with 0
        // coins afterwards.
        e().monedas = 300;
        auto* c = dynamic_cast<casucha*>(m.construye(en, "comprar_casucha"));
        // An exception instead of ASSERT_NE, because the fatal assertions of googletest return
        // without a value and so work only in void functions.
        if (!c) throw std::runtime_error("no hut was built");
        // Slot and build menu are gone only after a frame, so callers get a battlefield that has
        // settled.
        m.frames(1);
        return *c;
    }
    bool menu_visible(const casucha& c) {
        // n counts the visible parts of the menu. Anything but 0 or 4 is recorded as a failure
        // while the test runs on, and a half-shown menu, say n = 2, is then answered as closed.
        int n = 0;
        for (const char* p : {"botonera", "cerrar", "boton_cerrar", "precios"}) n += c.find(p)->visible();
        if (n != 0 && n != 4) ADD_FAILURE() << "the hut's menu elements are shown and hidden together";
        return n == 4;
    }
    bool area_visible(const casucha& c) { return c.find("posiciones")->visible(); }
    // Opens hut `c`'s menu and pays button `boton`.
    void paga(casucha& c, int boton) {
        // Raised, not set, so that a test can foretell the balance: 0 coins after choza, 100 here,
        // and 75 once button 3 has taken its 25.
        e().monedas += 100;
        pulsa(c, "casucha_boton");
        pulsa(c, "botonera/boton" + std::to_string(boton));
    }
};

// A post inside the deployment area of a hut on espacio1 (the hut stands at (300, 650)).
constexpr Vec2 kPuesto{450, 750};

}  // namespace

// --- build slots and the build menu ---

TEST_F(Obras, ASlotPressOpensOneMenuOverTheSlotAndCountsForTheNextHut) {
    abre("espacio3");
    ASSERT_EQ(menus().size(), 1u);
    EXPECT_EQ(menus()[0]->position(), slot("espacio3")->position());
    EXPECT_EQ(menus()[0]->espacio.get(), slot("espacio3"));
    // These are the same four figures that the purchase test below pays, so a label that differs
    // from the price charged makes one of the two tests fail.
    for (const auto& [boton, precio] : {std::pair{"comprar_casucha", "300"}, {"comprar_arqueros", "115"}, {"comprar_magia", "150"},
                                        {"comprar_trogloditas", "165"}}) {
        EXPECT_EQ(menus()[0]->find_as<engine::Label>(std::string(boton) + "/precio")->text(), precio) << boton;
    }

    abre("espacio5");  // another slot: only its menu stays
    m.frames(1);
    ASSERT_EQ(menus().size(), 1u);
    EXPECT_EQ(menus()[0]->position(), slot("espacio5")->position());
    // A NodeRef turns false once its node is gone, which tells a new menu from the old one left
    // open. A plain pointer could not show that, since a new menu may even get the old address.
    const NodeRef<Node> antes(menus()[0]);
    abre("espacio5");  // the same slot again: a new menu in place of the old one
    m.frames(1);
    ASSERT_EQ(menus().size(), 1u);
    EXPECT_FALSE(antes);
    EXPECT_EQ(menus()[0]->position(), slot("espacio5")->position());

    pulsa(*menus()[0], "cerrar_botonera");
    m.frames(1);
    EXPECT_TRUE(menus().empty());
    EXPECT_NE(slot("espacio5"), nullptr) << "closing a menu leaves its slot";
    EXPECT_EQ(e().quecasucha(), 3) << "three presses, nothing bought";

    // A hut takes the count as its number: every slot press so far, its own included.
    casucha& c = choza("espacio7");
    // One press on espacio3 and two on espacio5 make 3; the press inside choza is the fourth.
    EXPECT_EQ(c.quecasucha, 4);
}

TEST_F(Obras, APurchaseNeedsTheWholePriceAndPutsTheBuilding50PixelsAboveItsSlotForGood) {
    // The rows share one battle, and a slot disappears with its purchase, so each row needs a slot
    // of its own.
    const struct {
        const char* slot;
        const char* boton;
        const char* plantilla;
        int precio;
    } casos[] = {{"espacio2", "comprar_casucha", "casucha", 300},
                 {"espacio4", "comprar_arqueros", "torre_arqueros", 115},
                 {"espacio6", "comprar_magia", "torre_magia1", 150},
                 {"espacio8", "comprar_trogloditas", "torre_trogloditas", 165}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.plantilla);
        const Vec2 donde = slot(c.slot)->position();
        // One coin short: "error", and nothing else.
        e().monedas = c.precio - 1;
        // Cleared in each row, because the count is checked twice: 1 after the refusal, and still
        // 1 at the end of the row, which shows that the paid press raised no error.
        m.sonidos.clear();
        // Null means that no building came out of the press. The menu opened by this call is the
        // one that the second press uses.
        EXPECT_EQ(m.construye(c.slot, c.boton), nullptr);
        EXPECT_EQ(m.sonidos["error"], 1);
        EXPECT_EQ(e().monedas, c.precio - 1);
        m.frames(1);
        ASSERT_EQ(menus().size(), 1u) << "the menu stays open";
        ASSERT_NE(slot(c.slot), nullptr);
        // The exact price: the building, and neither menu nor slot afterwards.
        e().monedas = c.precio;
        // New children go to the end of the list, so the count before the press is the index of
        // the building after it. No frame may run in between: once the slot and the menu were
        // taken out, the index would no longer fit.
        const std::size_t antes = e().children().size();
        pulsa(*menus()[0], c.boton);
        ASSERT_GT(e().children().size(), antes);
        Node& edificio = *e().children()[antes];
        EXPECT_EQ(edificio.name(), c.plantilla);
        // y grows downwards, so taking 50 off moves the building up. A hut at (300, 650) belongs
        // to a slot at (300, 700).
        EXPECT_EQ(edificio.position(), (donde - Vec2{0, 50}));
        EXPECT_EQ(e().monedas, 0);
        EXPECT_EQ(e().contador_monedas()->text(), "0");
        m.frames(1);
        EXPECT_EQ(slot(c.slot), nullptr);
        EXPECT_TRUE(menus().empty());
        EXPECT_EQ(m.sonidos["error"], 1);
    }
}

TEST_F(Obras, TheMenusSellOnlyTheKindsTheirButtonsNameAtTheKindsOwnPrices) {
    // What the build menu's template binds to its buttons, in its order.
    const std::vector<std::pair<std::string, std::string>> esperadas{{"comprar_casucha", "casucha"},
                                                                     {"comprar_arqueros", "torre_arqueros"},
                                                                     {"comprar_magia", "torre_magia1"},
                                                                     {"comprar_trogloditas", "torre_trogloditas"}};
    std::vector<std::pair<std::string, std::string>> compras;
    // Each binding becomes a pair, so that one comparison covers both the contents and the order
    // of the buttons.
    for (const auto& c : atalaya::botonera_espacio::compras(m.library)) compras.emplace_back(c.boton, c.clase);
    EXPECT_EQ(compras, esperadas);
    // An operation asked for a kind it does not sell takes nothing and builds nothing.
    abre("espacio3");
    m.frames(1);
    ASSERT_EQ(menus().size(), 1u);
    // 1000 coins cover any price on the menu, so the refusals that follow come from the kind and
    // not from want of money.
    e().monedas = 1000;
    for (const char* otra : {"plebello1", "orco", "espacio", "botonera_espacio", ""}) menus()[0]->compra(otra);
    EXPECT_EQ(e().monedas, 1000);
    EXPECT_EQ(de_tipo<atalaya::torre>().size() + de_tipo<casucha>().size(), 0u);
    // The same menu then sells a kind that it does offer, so the refused calls have neither closed
    // nor blocked it.
    menus()[0]->compra("torre_magia1");
    EXPECT_EQ(e().monedas, 1000 - 150);
    EXPECT_EQ(de_tipo<atalaya::torre>().size(), 1u);
    // The hut's recruiting by kind: a recruit kind is paid and waits for its post; others do nothing.
    casucha& c = choza("espacio1");
    // Must come after choza, which overwrites the balance with 300 and spends it.
    e().monedas = 1000;
    c.recluta("orco");
    // A kind on sale at the build slots is still refused by the hut: the two menus do not share
    // their lists.
    c.recluta("torre_arqueros");
    EXPECT_EQ(e().monedas, 1000);
    EXPECT_FALSE(area_visible(c));
    c.recluta("saharaui");
    EXPECT_EQ(e().monedas, 1000 - 30);
    EXPECT_TRUE(area_visible(c));
    // The paid kind is held as the selection while the area waits for a click. The assertion stops
    // the test before a null selection is read.
    ASSERT_NE(c.seleccion(), nullptr);
    EXPECT_EQ(c.seleccion()->nombre, "saharaui");
}

TEST(MenuDeReclutas, PlacesRunFromOneWithoutGapsOrTwins) {
    auto ficha = [](const char* nombre, int boton) {
        atalaya::Ficha f;
        f.nombre = nombre;
        f.boton = boton;
        return f;
    };
    // The entries are out of order on purpose. x has boton 0, which means no place in the menu, so
    // it is left out; the others come back by place as a, b, c.
    const std::vector<atalaya::Ficha> bien{ficha("b", 2), ficha("x", 0), ficha("a", 1), ficha("c", 3)};
    std::vector<std::string> orden;
    for (const atalaya::Ficha* f : atalaya::menu_de_reclutas(bien)) orden.push_back(f->nombre);
    EXPECT_EQ(orden, (std::vector<std::string>{"a", "b", "c"}));
    // In the first row c asks for 3 while 2 is free. In the second b and d both ask for 2, and the
    // later entry is the one blamed. In the third a single entry starts at 2, which shows that the
    // run has to begin at 1.
    const struct {
        std::vector<atalaya::Ficha> fichas;
        const char* error;
    } malos[] = {
        {{ficha("a", 1), ficha("c", 3)}, "the hut's menu: c takes place 3, but place 2 is empty"},
        {{ficha("a", 1), ficha("b", 2), ficha("d", 2)}, "the hut's menu: d takes place 2, which b takes too"},
        {{ficha("b", 2)}, "the hut's menu: b takes place 2, but place 1 is empty"},
    };
    for (const auto& k : malos) {
        // A try block instead of EXPECT_THROW, because the text of the message is compared too. A
        // call that returns normally reaches ADD_FAILURE, and an exception of another type leaves
        // the loop and fails the test.
        try {
            atalaya::menu_de_reclutas(k.fichas);
            ADD_FAILURE() << "accepted: " << k.error;
        } catch (const engine::AssetError& e) {
            EXPECT_EQ(std::string(e.what()), k.error);
        }
    }
}

TEST_F(Obras, AHutMenuAndABuildMenuCloseOneAnother) {
    casucha& c = choza("espacio1");
    abre("espacio3");
    ASSERT_EQ(menus().size(), 1u);
    pulsa(c, "casucha_boton");  // the hut's menu closes the build menu
    m.frames(1);
    EXPECT_TRUE(menus().empty());
    EXPECT_TRUE(menu_visible(c));
    // No frame is run before the next check: the hut's menu has to be hidden by the press itself,
    // not by a later update.
    abre("espacio3");  // and a build menu closes the hut's menu
    EXPECT_FALSE(menu_visible(c));
    EXPECT_EQ(menus().size(), 1u);
    // paga opens the hut's menu again, which closes the build menu, and its purchase puts the
    // deployment area up in place of the menu. The slot press below therefore meets an area with
    // no menu open.
    paga(c, 1);
    ASSERT_TRUE(area_visible(c));
    abre("espacio3");  // ...and its deployment area
    EXPECT_FALSE(area_visible(c));
    EXPECT_FALSE(menu_visible(c));
}

// --- towers ---

TEST_F(Obras, ATowerPlacesAMarksmanAndSellsTwoUpgradesEachAddingOne) {
    // primero is an offset from the tower, negative y being upwards: mago_torre stands 60 above
    // the tower's origin, the other two 55.
    const struct {
        const char* boton;
        const char* tirador;
        int precio;
        Vec2 primero;  // the first marksman's place on the tower
    } casos[] = {{"comprar_arqueros", "arquero_torre", 115, {0, -55}},
                 {"comprar_magia", "mago_torre", 150, {0, -60}},
                 {"comprar_trogloditas", "troglodita_torre", 165, {0, -55}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tirador);
        nueva();
        e().monedas = c.precio;
        Node* t = m.construye("espacio4", c.boton);
        ASSERT_NE(t, nullptr);
        // Marksmen are children of the battlefield and not of the tower, so the tower's position
        // is taken off to get their places on it. Child order is the order in which they were
        // added, and the expected lists rely on that.
        auto tiradores = [&] {
            std::vector<Vec2> out;
            for (const auto& n : e().children()) {
                if (dynamic_cast<atalaya::tirador*>(n.get())) {
                    EXPECT_EQ(n->name(), c.tirador);
                    out.push_back(n->position() - t->position());
                }
            }
            return out;
        };
        // Looked up once and read after every step, which works because the tower keeps both nodes
        // through its upgrades.
        auto* upgradear = t->find("upgradear");
        auto* precio = t->find_as<engine::Label>("upgradear/precio");
        EXPECT_FALSE(upgradear->visible());
        EXPECT_EQ(precio->text(), "200");
        EXPECT_EQ(tiradores(), std::vector<Vec2>{c.primero});

        // The rows run in order and build on one another. 199 is one coin short; 200 buys the
        // first upgrade, moves the label to 250 and adds the place at (55, -55). 249 and 250 do
        // the same for the second, at (-55, -55). After that the label stays at 250 and 1000 coins
        // buy nothing.
        const struct {
            int monedas;
            bool compra;
            const char* precio;  // the label afterwards
            std::vector<Vec2> puestos;
        } pasos[] = {{199, false, "200", {c.primero}},
                     {200, true, "250", {c.primero, {55, -55}}},
                     {249, false, "250", {c.primero, {55, -55}}},
                     {250, true, "250", {c.primero, {55, -55}, {-55, -55}}},
                     {1000, false, "250", {c.primero, {55, -55}, {-55, -55}}}};  // nothing more to buy
        for (const auto& p : pasos) {
            SCOPED_TRACE(p.monedas);
            m.sonidos.clear();
            e().monedas = p.monedas;
            pulsa(*t, "abreupgrade");
            EXPECT_TRUE(upgradear->visible());
            pulsa(*t, "upgradear");
            EXPECT_FALSE(upgradear->visible()) << "every press closes it";
            // The buying rows hold exactly the price, so 0 is left; in the other rows the balance
            // must not move.
            EXPECT_EQ(e().monedas, p.compra ? 0 : p.monedas);
            // Error sounds only when coins are short, as with 199 and 249. The last row is silent
            // although nothing is bought, because no upgrade is left to refuse.
            EXPECT_EQ(m.sonidos["error"], !p.compra && p.monedas < 1000 ? 1 : 0);
            EXPECT_EQ(precio->text(), p.precio);
            EXPECT_EQ(tiradores(), p.puestos);
        }
        EXPECT_FALSE(t->find("abreupgrade")->visible()) << "hidden for good after the second upgrade";
        // The opening button is hidden by now. Whatever this press does, the panel has to be
        // closed after cerrarupgrade.
        pulsa(*t, "abreupgrade");
        pulsa(*t, "upgradear/cerrarupgrade");
        EXPECT_FALSE(upgradear->visible());
    }
}

// How the three marksmen differ, as expected outcomes of the same scenes.
struct Tirador {
    const char* clase;
    const char* boton;
    const char* proyectil;
    const char* sonido;      // at each shot; nullptr for a silent throw
    // Goes with olvida, and the two are independent: arquero_torre shoots on without a target,
    // mago_torre stops and forgets, troglodita_torre shoots on at the dying one.
    bool pierde_tirando;     // still shooting once its target begins dying
    bool olvida;             // ...and has forgotten it
    bool toma_muriendo;      // its idle scan takes a dying attacker
    bool entra_tirando;      // an attacker coming in retargets it while it shoots
    bool toma_tras_limpiar;  // takes one already inside once a dying target is cleared away
    // The animation and the tirando flag need not agree: arquero_torre goes to "parar" while its
    // flag stays true.
    const char* sin_objetivo;  // its animation after a release moment with its target gone
    bool tirando_sin_objetivo;
};
// The values are matched to the fields by position. A field added to the struct needs its value at
// the same place in each row, and two swapped bools would still compile.
constexpr Tirador kTiradores[] = {
    {"arquero_torre", "comprar_arqueros", "flecha", "tirar_flecha", true, true, true, true, false, "parar", true},
    {"mago_torre", "comprar_magia", "bolamagia", "tirar_bola", false, true, false, false, true, "parar", false},
    {"troglodita_torre", "comprar_trogloditas", "macheta", nullptr, true, false, false, true, true, "tirar", true},
};

namespace {

// A fresh battle with one tower of a kind on espacio6: its marksman stands at (760, 125).
struct Torre {
    Mundo m;
    // Points into the battle owned by m, so it lasts no longer than this Torre. The constructor
    // throws rather than leave it null, and tests use it unchecked.
    atalaya::tirador* t = nullptr;
    explicit Torre(const Tirador& k) {
        m.escena("principal");
        m.sin_oleadas();
        m.esc().monedas = 1000;
        m.construye("espacio6", k.boton);
        for (const auto& n : m.esc().children()) {
            if (auto* x = dynamic_cast<atalaya::tirador*>(n.get())) t = x;
        }
        if (!t) throw std::runtime_error("no marksman");
        m.frames(1);
    }
    // desde counts from the marksman: {-100, 0} puts the walker at (660, 125), to his left. Tests
    // run a frame before they expect him to have noticed it.
    caminante_prueba& blanco(Vec2 desde, bool volador = false) { return m.quieto(t->position() + desde, volador); }
};

// A projectile hangs under the marksman who launched it, so his own children are searched. Null
// means that he has none out.
atalaya::proyectil* tiro(const Node& n) {
    for (const auto& c : n.children()) {
        if (auto* p = dynamic_cast<atalaya::proyectil*>(c.get())) return p;
    }
    return nullptr;
}

}  // namespace

TEST(Tiradores, ShootByKind) {
    for (const Tirador& k : kTiradores) {
        SCOPED_TRACE(k.clase);
        Torre x(k);
        EXPECT_EQ(x.t->parent(), &x.m.esc()) << "a direct child of the battlefield";
        EXPECT_TRUE(x.t->groups().empty());
        // A flyer on its left is taken like a walker; the first release launches at it.
        caminante_prueba& f = x.blanco({-100, 0}, true);
        // One frame is enough for target, flag, animation and facing to be set together.
        x.m.frames(1);
        EXPECT_EQ(x.t->pegandole_a.get(), &f);
        EXPECT_TRUE(x.t->tirando);
        EXPECT_EQ(animacion(*x.t), "tirar");
        EXPECT_EQ(x.t->find("tronco")->scale().x, -1);
        // The launch comes some frames after the target is taken, so it is waited for, 200 frames
        // at most. The assertion also guards the dereference that follows.
        ASSERT_TRUE(x.m.hasta([&] { return tiro(*x.t) != nullptr; }, 200));
        atalaya::proyectil& p = *tiro(*x.t);
        EXPECT_EQ(p.name(), k.proyectil);
        EXPECT_EQ(p.target.get(), &f);
        // sonido is null for a silent kind and cannot serve as a key then; that kind is checked
        // for the absence of any sound instead.
        if (k.sonido) {
            EXPECT_EQ(x.m.sonidos[k.sonido], 1);
        } else {
            EXPECT_TRUE(x.m.sonidos.empty()) << "thrown without a sound";
            EXPECT_EQ(p.paonde, 1) << "thrown to the left";
        }
        // The std::string makes this a comparison of text; == between two char pointers would
        // compare addresses.
        if (k.clase == std::string("mago_torre")) {
            EXPECT_EQ(p.position(), (Vec2{50, -300}));
        }
    }
}

TEST(Tiradores, LoseAndTakeTargetsByKind) {
    for (const Tirador& k : kTiradores) {
        SCOPED_TRACE(k.clase);
        {
            // Its target begins dying.
            Torre x(k);
            caminante_prueba& w = x.blanco({-100, 0});
            x.m.frames(1);
            ASSERT_EQ(x.t->pegandole_a.get(), &w);
            // Set by hand, so the walker counts as dying but stays in the battle and in range.
            // That keeps this scene apart from one where the target is removed.
            w.muerto = true;
            x.m.frames(1);
            EXPECT_EQ(x.t->tirando, k.pierde_tirando);
            // Comparing the two bools checks both directions: the target is forgotten where olvida
            // is true and must be kept where it is false.
            EXPECT_EQ(x.t->pegandole_a.get() == nullptr, k.olvida);
            EXPECT_EQ(animacion(*x.t), k.pierde_tirando ? "tirar" : "parar");
        }
        {
            // Idle, with only a dying attacker in range.
            Torre x(k);
            caminante_prueba& w = x.blanco({-100, 0});
            // Set before any frame has run, so the marksman has never had this walker as a living
            // target.
            w.muerto = true;
            x.m.frames(1);
            EXPECT_EQ(x.t->tirando, k.toma_muriendo);
            EXPECT_EQ(x.t->pegandole_a.get() == &w, k.toma_muriendo);
        }
        {
            // Shooting at one when another comes in.
            Torre x(k);
            caminante_prueba& w1 = x.blanco({-100, 0});
            // Twenty frames carry "tirar" well past its start, so that a restart caused by the
            // second walker can be told from the first run going on.
            x.m.frames(20);
            ASSERT_EQ(x.t->pegandole_a.get(), &w1);
            caminante_prueba& w2 = x.blanco({100, 0});
            x.m.frames(1);
            EXPECT_EQ(x.t->pegandole_a.get() == &w2, k.entra_tirando);
            const double t = x.t->find_as<engine::AnimationPlayer>("animaciones")->position();
            // A restarted animation has run for at most one frame, 1/60 s, which is under the
            // limit of 2/60 s; one that has run since w1 came in stands near 20/60 s.
            EXPECT_EQ(t < 2.0 / 60, k.entra_tirando) << "an entry starts \"tirar\" anew";
            // The target walks out: idle, and the next frame takes the one inside.
            caminante_prueba& fuera = k.entra_tirando ? w2 : w1;
            fuera.set_position({-900, -900});
            x.m.frames(1);
            // Either half may change in the frame of leaving, the flag or the target; what may not
            // happen is that he still shoots at the walker who left.
            EXPECT_FALSE(x.t->tirando && x.t->pegandole_a.get() == &fuera);
            x.m.frames(1);
            EXPECT_TRUE(x.t->tirando);
            EXPECT_EQ(x.t->pegandole_a.get(), k.entra_tirando ? &w1 : &w2);
        }
        {
            // W1 waits inside when W comes in; W begins dying and is then cleared away.
            Torre x(k);
            caminante_prueba& w1 = x.blanco({100, 0});
            x.m.frames(1);
            caminante_prueba& w = x.blanco({-100, 0});
            x.m.frames(1);
            ASSERT_EQ(x.t->pegandole_a.get(), k.entra_tirando ? &w : &w1);
            w.muerto = true;
            x.m.frames(60);
            w.queue_free();
            x.m.frames(2);
            // The kinds get here by different ways. arquero_torre turned to W, forgot it when it
            // began dying and goes on without a target. mago_torre stayed with W1 throughout.
            // troglodita_torre held on to the dying W and takes W1 once W is gone.
            EXPECT_EQ(x.t->pegandole_a.get(), k.toma_tras_limpiar ? &w1 : nullptr);
            EXPECT_TRUE(x.t->tirando);
        }
        {
            // A release moment with its target gone.
            Torre x(k);
            x.blanco({-100, 0});
            x.m.frames(1);
            ASSERT_TRUE(x.t->tirando);
            x.m.sonidos.clear();
            // The target is dropped while the walker still stands in range, and no frame runs
            // before the checks, so the idle scan cannot take it again. Invoking "altirar"
            // directly tests the release alone.
            x.t->pegandole_a.reset();
            x.t->invoke("altirar");
            EXPECT_EQ(animacion(*x.t), k.sin_objetivo);
            EXPECT_EQ(x.t->tirando, k.tirando_sin_objetivo);
            EXPECT_EQ(tiro(*x.t), nullptr);
            EXPECT_TRUE(x.m.sonidos.empty());
        }
    }
}

// --- the hut ---

TEST_F(Obras, ANewHutShowsNothingAndEachHutHidesOnlyItsOwnMenu) {
    casucha& a = choza("espacio1");
    casucha& b = choza("espacio2");
    for (casucha* c : {&a, &b}) {
        EXPECT_FALSE(menu_visible(*c));
        EXPECT_FALSE(area_visible(*c));
        EXPECT_EQ(c->cuantosvan, 0);
        // Sets, so that only membership is compared and not the order in which the group or the
        // hut lists its nodes.
        const std::set<Node*> propios{c->find("botonera"), c->find("cerrar"), c->find("boton_cerrar"), c->find("precios")};
        // The hut's number is part of the group name: the huts here get 1 and 2, hence
        // "paocultar1" and "paocultar2". With equal numbers, hiding one menu would hide both.
        const auto grupo = m.tree.group_members("paocultar" + std::to_string(c->quecasucha));
        EXPECT_EQ(std::set<Node*>(grupo.begin(), grupo.end()), propios);
        EXPECT_EQ(std::set<Node*>(c->lospaocultar.begin(), c->lospaocultar.end()), propios);
    }
    EXPECT_NE(a.quecasucha, b.quecasucha);
    pulsa(a, "casucha_boton");
    EXPECT_TRUE(menu_visible(a));
    EXPECT_FALSE(menu_visible(b));
    pulsa(b, "casucha_boton");  // opening one hut's menu closes the other's
    EXPECT_FALSE(menu_visible(a));
    EXPECT_TRUE(menu_visible(b));
    pulsa(b, "cerrar");
    EXPECT_FALSE(menu_visible(b));
}

TEST_F(Obras, EachLeftClickInTheShownAreaBringsOutOneRecruitOfThePaidKindAtThatPoint) {
    casucha& c = choza("espacio1");
    // choza leaves 0 coins and paga adds 100, so this is 100, and 75 remain once button 3 has been
    // paid.
    const int monedas = e().monedas + 100;
    paga(c, 3);
    EXPECT_EQ(e().monedas, monedas - 25);
    EXPECT_TRUE(area_visible(c));
    EXPECT_FALSE(menu_visible(c));
    for (auto b : {engine::MouseButton::Right, engine::MouseButton::Middle}) {
        m.clic(kPuesto, b);
        EXPECT_TRUE(e().fulanos()->children().empty()) << "only the left button deploys";
        EXPECT_TRUE(area_visible(c));
    }
    // Emptied so that the count of recruit lines further down covers this click alone.
    m.trace.clear();
    m.clic(kPuesto);
    ASSERT_EQ(e().fulanos()->children().size(), 1u) << "one click, one recruit";
    // A cast to a reference throws if the child is of another type, so the test fails here instead
    // of reading a null pointer.
    auto& d = dynamic_cast<atalaya::defensor&>(*e().fulanos()->children()[0]);
    EXPECT_EQ(d.clase(), "caballero2");
    EXPECT_EQ(d.posicion, kPuesto);
    EXPECT_EQ(d.sucasucha.get(), &c);
    EXPECT_EQ(d.draw_order(), 7);
    EXPECT_EQ(c.cuantosvan, 1);
    EXPECT_FALSE(area_visible(c));
    EXPECT_EQ(m.cuenta("recruit caballero2 450 750"), 1);
    m.clic(kPuesto);  // the area is hidden now
    EXPECT_EQ(e().fulanos()->children().size(), 1u);
    EXPECT_EQ(e().monedas, monedas - 25);
}

TEST_F(Obras, WithThreeOfItsRecruitsOutTheHutRefusesUntilOneFalls) {
    casucha& c = choza("espacio1");
    std::vector<atalaya::defensor*> fuera;
    // paga tops up the coins on each turn. The clicks fall at x = 450, 460 and 470, and back()
    // finds the newest recruit because children are appended.
    for (int i = 0; i < 3; ++i) {
        paga(c, 1);
        m.clic(kPuesto + Vec2{10.0 * i, 0});
        fuera.push_back(dynamic_cast<atalaya::defensor*>(e().fulanos()->children().back().get()));
    }
    ASSERT_EQ(c.cuantosvan, 3);
    // The build menu serves as a witness: a press that opened the hut's menu would close it, so
    // its survival shows that the refusal came first.
    abre("espacio3");
    m.sonidos.clear();
    pulsa(c, "casucha_boton");
    EXPECT_EQ(m.sonidos["error"], 1);
    EXPECT_FALSE(menu_visible(c));
    EXPECT_EQ(menus().size(), 1u) << "a refused hut closes nothing";

    // Taken before the blow, since fuera[1] may no longer be used once the recruit has been
    // removed, while the NodeRef simply turns false.
    NodeRef<Node> r(fuera[1]);
    e()._quitar_puntos(fuera[1], 500);
    ASSERT_TRUE(m.hasta([&] { return !r; }, 200));
    EXPECT_EQ(c.cuantosvan, 2);
    pulsa(c, "casucha_boton");
    EXPECT_TRUE(menu_visible(c));
    EXPECT_EQ(m.sonidos["error"], 1);
}

TEST_F(Obras, APaidRecruitIsLostWhenItsAreaIsClosedBeforeTheClick) {
    const struct {
        const char* caso;
        bool menu;  // the hut's menu is open afterwards
    } casos[] = {{"a slot press", false}, {"another hut", false}, {"its own button", true}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        nueva();
        casucha& a = choza("espacio1");
        // Built before a's recruit is paid: building it presses a slot, and that would close a's
        // area too early.
        casucha& b = choza("espacio2");
        paga(a, 4);
        ASSERT_TRUE(area_visible(a));
        // Read after the payment, so an equal balance later on means that the price stays spent.
        const int monedas = e().monedas;
        if (k.caso == std::string("a slot press")) abre("espacio3");
        if (k.caso == std::string("another hut")) pulsa(b, "casucha_boton");
        if (k.caso == std::string("its own button")) pulsa(a, "casucha_boton");
        EXPECT_FALSE(area_visible(a));
        // Only the hut's own button leads back to its menu, from which another recruit could be
        // paid.
        EXPECT_EQ(menu_visible(a), k.menu);
        EXPECT_EQ(e().monedas, monedas) << "nothing is paid back";
        // This same point brings out a recruit in the tests above while the area is shown, so the
        // empty result comes from the closed area and not from a bad spot.
        m.clic(kPuesto);
        EXPECT_TRUE(e().fulanos()->children().empty());
        EXPECT_EQ(a.cuantosvan, 0);
    }
}
