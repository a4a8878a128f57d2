// SPDX-License-Identifier: GPL-3.0-or-later
// The game's own sounds, heard where the speakers are: a sink that records what reaches it,
// frame by frame, under a real battle driven through its buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/backend.hpp"
#include "game/battlefield/oleadas.hpp"
#include "game/buildings/casucha.hpp"
#include "game/buildings/torre.hpp"
#include "game/interfaz/efectos.hpp"
#include "support/mundo.hpp"

using prueba::Mundo;

namespace {

// What reaches the speakers: each sample by its file's name, with the frame it starts in.
class Altavoz : public engine::AudioSink {
public:
    // Only a reference to the tree is kept, for its frame counter, so the tree has to outlive the
    // sink.
    explicit Altavoz(const engine::SceneTree& t) : tree_(t) {}
    // Handles are indexes into nombres_, the first file getting 0. No file is opened: only the
    // stem of the path is kept, so a path ending in oleada.wav would give "oleada".
    int load(const std::string& path) override {
        nombres_.push_back(std::filesystem::path(path).stem().string());
        return static_cast<int>(nombres_.size()) - 1;
    }
    // at() throws on a handle that load never gave out; a negative one turns into a huge index and
    // throws as well.
    void play(int h) override { oido.emplace_back(tree_.frame(), nombres_.at(static_cast<std::size_t>(h))); }
    std::vector<std::pair<std::int64_t, std::string>> oido;
    // The frames in which `nombre` started.
    std::vector<std::int64_t> cuando(const std::string& nombre) const {
        // One entry for each start, in the order heard. A sound started twice in a frame is listed
        // twice, so comparing with a list of frames also catches doubled sounds.
        std::vector<std::int64_t> r;
        for (const auto& [f, n] : oido) {
            if (n == nombre) r.push_back(f);
        }
        return r;
    }

private:
    const engine::SceneTree& tree_;
    std::vector<std::string> nombres_;
};

struct Efectos : ::testing::Test {
    Mundo m;
    // Members are initialised in the order of their declaration, and this one needs m.tree, so it
    // has to stay below m.
    Altavoz altavoz{m.tree};
    void SetUp() override {
        // Set before the scene is loaded, because the first wave already sounds in frame 1 and the
        // tests count on hearing it.
        m.tree.set_audio(&altavoz);
        m.escena("principal");
        m.sin_oleadas();
        m.frames(1);
    }
    atalaya::escenario& e() { return m.esc(); }
    // Runs `f` as the input of one frame, then the frame; answers that frame.
    template <class F>
    std::int64_t en_un_frame(F f) {
        // Opened by hand so that f acts inside the frame that frames(1) then completes. The number
        // returned is compared directly with the frames of sounds and trace lines.
        m.tree.begin_frame();
        f();
        m.frames(1);
        return m.tree.frame();
    }
    // The frames of the trace lines that begin with `evento`.
    std::vector<std::int64_t> traza(const std::string& evento) const {
        std::vector<std::int64_t> r;
        for (std::size_t i = 0; i < m.trace.size(); ++i) {
            // trace and trace_frames run in parallel, entry i of one belonging to entry i of the
            // other. rfind with position 0 matches only at the start of a line, so "recruit" finds
            // "recruit caballero2 450 750".
            if (m.trace[i].rfind(evento, 0) == 0) r.push_back(m.trace_frames[i]);
        }
        return r;
    }
};

}  // namespace

TEST_F(Efectos, BuildingUpgradingRecruitingTheWaveAndAnEscapeSoundInTheFrameTheyHappen) {
    using F = std::vector<std::int64_t>;
    EXPECT_EQ(altavoz.cuando("oleada"), F{1}) << "the first wave comes with the battle";

    // Plenty for everything bought below: a refused purchase would add a "rechazo" and break the
    // last check.
    e().monedas = 10'000;
    m.pulsa("espacio4/espacio4");
    m.frames(1);
    engine::Node* torre = nullptr;
    const auto construida = en_un_frame([&] {
        m.pulsa("botonera_espacio/comprar_arqueros");
    });
    for (const auto& c : e().children()) {
        if (dynamic_cast<atalaya::torre*>(c.get())) torre = c.get();
    }
    ASSERT_NE(torre, nullptr);
    // Both presses fall in one frame, yet one "mejorar" is expected: opening the panel makes no
    // upgrade sound.
    const auto mejorada = en_un_frame([&] {
        prueba::pulsa(*torre, "abreupgrade");
        prueba::pulsa(*torre, "upgradear");
    });
    m.pulsa("espacio1/espacio1");
    m.frames(1);
    const auto casa = en_un_frame([&] { m.pulsa("botonera_espacio/comprar_casucha"); });
    engine::Node* choza = nullptr;
    for (const auto& c : e().children()) {
        if (dynamic_cast<atalaya::casucha*>(c.get())) choza = c.get();
    }
    ASSERT_NE(choza, nullptr);
    prueba::pulsa(*choza, "casucha_boton");
    prueba::pulsa(*choza, "botonera/boton3");
    m.frames(1);
    m.clic({450, 750});
    const auto llamada = en_un_frame([&] { m.pulsa("siguiente"); });
    m.caminante(1, 3000);
    ASSERT_TRUE(m.hasta([&] { return e().estadisticas.escapados == 1; }));

    EXPECT_EQ(traza("build torre_arqueros"), F{construida});
    EXPECT_EQ(altavoz.cuando("construir"), (F{construida, casa}));
    EXPECT_EQ(traza("build casucha"), F{casa});
    EXPECT_EQ(traza("upgrade"), F{mejorada});
    EXPECT_EQ(altavoz.cuando("mejorar"), F{mejorada});
    // The click that deploys is not run through en_un_frame, so the trace supplies the frame. The
    // size check after it matters, since two empty lists would also be equal.
    EXPECT_EQ(altavoz.cuando("reclutar"), traza("recruit"));
    ASSERT_EQ(traza("recruit").size(), 1u);
    EXPECT_EQ(altavoz.cuando("oleada"), (F{1, llamada}));
    EXPECT_EQ(traza("wave 3"), F{llamada});
    EXPECT_EQ(altavoz.cuando("campana"), traza("escape"));
    ASSERT_EQ(traza("escape").size(), 1u);
    // The rules' buzz is still called at the escape, and the trace says so; the bell rings instead.
    EXPECT_EQ(traza("sound error"), traza("escape"));
    EXPECT_TRUE(altavoz.cuando("error").empty());
    EXPECT_TRUE(altavoz.cuando("rechazo").empty());
}

TEST_F(Efectos, ARefusedPressKnocksAPaidOneDoesNotAndEveryOtherPressClicks) {
    using F = std::vector<std::int64_t>;
    e().monedas = 0;
    const auto abierto = en_un_frame([&] { m.pulsa("espacio4/espacio4"); });
    const auto rechazado = en_un_frame([&] { m.pulsa("botonera_espacio/comprar_arqueros"); });
    EXPECT_EQ(traza("sound error"), F{rechazado}) << "the rule's call";
    EXPECT_EQ(altavoz.cuando("rechazo"), F{rechazado});
    EXPECT_TRUE(altavoz.cuando("error").empty());
    EXPECT_TRUE(altavoz.cuando("campana").empty()) << "a refusal is no escape";
    EXPECT_EQ(altavoz.cuando("boton"), F{abierto}) << "the refused press knocks instead of clicking";

    const auto pausa = en_un_frame([&] { m.tree.find_as<engine::Button>("principal/pausa")->press(); });
    // cuando covers the whole test so far, so the first press is still in the list and the refused
    // one must be missing between the two.
    EXPECT_EQ(altavoz.cuando("boton"), (F{abierto, pausa})) << "the pause screen's presses click too";
}

TEST_F(Efectos, EachBountyRingsACoinAndADefeatHasItsSting) {
    using F = std::vector<std::int64_t>;
    auto& a = m.caminante(1, 0);
    // The walker's own pasta() is paid in directly, so the coin can be tied to one known frame
    // without a fight.
    const auto abatido = en_un_frame([&] { e().ponpasta(a.pasta()); });
    EXPECT_EQ(altavoz.cuando("moneda"), F{abatido});
    // With one life left, a single escape ends the battle, and the sting must fall in that very
    // frame.
    e().vidas = 1;
    m.caminante(2, 3000);
    ASSERT_TRUE(m.hasta([&] { return e().pongameover == 1; }));
    EXPECT_EQ(altavoz.cuando("derrota"), traza("escape"));
    EXPECT_TRUE(altavoz.cuando("victoria").empty());
}

TEST_F(Efectos, AVictoryHasItsFanfareOnceWhenItsPanelShows) {
    using F = std::vector<std::int64_t>;
    int ultima = 0;
    // The latest time is searched for, so the entries need not be sorted by tiempo.
    for (const auto& en : atalaya::ola(atalaya::kUltimaOla).entradas) ultima = std::max(ultima, en.tiempo);
    e().laola = atalaya::kUltimaOla;
    // multi turns tiempo into the units of waktu. With a last entry at 40 and a multi of 60, the
    // clock would be set to 2401, one past that entry, so the battle is won within the three
    // frames below.
    e().waktu = ultima * e().multi + 1;
    m.frames(3);
    ASSERT_EQ(traza("victory").size(), 1u);
    const auto panel = traza("victory")[0];
    const F fanfarria = altavoz.cuando("victoria");
    ASSERT_EQ(fanfarria.size(), 1u);
    // The fanfare may start in the panel's frame or the next: with the panel in frame 2, frames 2
    // and 3 pass and 1 and 4 fail.
    EXPECT_GE(fanfarria[0], panel);
    EXPECT_LE(fanfarria[0], panel + 1) << "at the latest in the frame after the panel's";
    EXPECT_TRUE(altavoz.cuando("derrota").empty());
}

TEST(EfectosDeLaIntro, TheSkipButtonClicksAndTheIntrosOwnEndDoesNot) {
    for (bool salta : {true, false}) {
        SCOPED_TRACE(salta ? "skipped" : "played to its end");
        // A new world for each pass, so that the click of the skipped run cannot be counted in the
        // other.
        Mundo m;
        Altavoz altavoz{m.tree};
        m.tree.set_audio(&altavoz);
        m.escena("eltejon");
        m.frames(2);
        if (salta) {
            prueba::pulsa(*m.tree.current_scene(), "saltar");
            m.frames(1);
        } else {
            // The intro is over once "splash" is the current scene; the wait gives up after 3000
            // frames.
            ASSERT_TRUE(m.hasta([&] { return m.tree.current_scene_name() == "splash"; }, 3000));
        }
        EXPECT_EQ(altavoz.cuando("boton").size(), salta ? 1u : 0u);
    }
}
