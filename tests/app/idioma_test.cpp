// SPDX-License-Identifier: GPL-3.0-or-later
// The game in two languages: sentences with blanks filled in either, labels that keep the
// game's own text for the battle and show the player's, lines broken to a width, the
// language the system asks for, and the real English catalogue on the real screens.

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/language.hpp"
#include "engine/message.hpp"
#include "support/mundo.hpp"

using engine::_;
using engine::Label;
using engine::Message;

namespace {

const std::string kLocale = std::string(ATALAYA_BUILD_DIR) + "/locale";

// A catalogue of two sentences, one with its blanks turned round.
void habla_prueba() {
    engine::language::set("xx", [](const std::string& s) -> std::string {
        if (s == "Oleada {} / {}") return "{1} waves, this is {0}";
        if (s == "Mejora: {}") return "Upgrade: {}";
        if (s == "Casucha") return "Hut";
        return s;
    });
}

class Idioma : public ::testing::Test {
protected:
    void TearDown() override { engine::language::set("", {}); }
};

}  // namespace

TEST_F(Idioma, BlanksAreFilledInTurnOrByPlace) {
    struct Caso {
        const char* frase;
        std::vector<std::string> valores;
        const char* sale;
    } casos[] = {
        {"Oleada {} / {}", {"3", "20"}, "Oleada 3 / 20"},
        {"{1} de {0}", {"a", "b"}, "b de a"},
        {"{0}{0}", {"x"}, "xx"},
        {"sin valor {} ni {}", {"uno"}, "sin valor uno ni {}"},
        {"{5} fuera", {"a"}, "{5} fuera"},
        {"llaves {x} {", {"a"}, "llaves {x} {"},
        {"", {"a"}, ""},
    };
    for (const auto& c : casos) EXPECT_EQ(engine::fill(c.frase, c.valores), c.sale) << c.frase;
}

TEST_F(Idioma, AMessageIsTheGamesOwnTextForTheBattleAndThePlayersOnScreen) {
    const Message m = _("Oleada {} / {}", 3, 20) + " · " + _("Mejora: {}", Message::said("Casucha"));
    EXPECT_EQ(m.source(), "Oleada 3 / 20 · Mejora: Casucha");
    EXPECT_EQ(m.shown(), m.source()) << "without a catalogue every text is as written";
    habla_prueba();
    EXPECT_EQ(m.source(), "Oleada 3 / 20 · Mejora: Casucha");
    EXPECT_EQ(m.shown(), "20 waves, this is 3 · Upgrade: Hut");
    EXPECT_EQ(Message("Casucha").shown(), "Casucha") << "a literal is never looked up";
    EXPECT_TRUE(Message().empty());
    EXPECT_TRUE(Message("").empty());

    // A label follows a change of language at once, and its text stays the game's.
    Label l("l");
    l.set_text("Casucha");
    engine::language::set("", {});
    EXPECT_EQ(l.shown(), "Casucha");
    habla_prueba();
    EXPECT_EQ(l.shown(), "Hut");
    EXPECT_EQ(l.text(), "Casucha");
    l.set_text(m);
    EXPECT_EQ(l.shown(), "20 waves, this is 3 · Upgrade: Hut");
    EXPECT_EQ(l.text(), "Oleada 3 / 20 · Mejora: Casucha");

    // The same text said again, or as a literal of the same letters, or as a sentence again:
    // each shows as what it is, whatever it said before.
    const struct {
        Message dice;
        const char* se_ve;
    } pasos[] = {{Message::said("Casucha"), "Hut"}, {Message::said("Casucha"), "Hut"}, {Message("Casucha"), "Casucha"},
                 {Message::said("Casucha"), "Hut"}, {m, "20 waves, this is 3 · Upgrade: Hut"}, {m, "20 waves, this is 3 · Upgrade: Hut"}};
    for (const auto& p : pasos) {
        if (p.dice == Message::said("Casucha")) l.set_text("Casucha");
        else l.set_text(p.dice);
        EXPECT_EQ(l.shown(), p.se_ve);
        EXPECT_EQ(l.message(), p.dice);
        EXPECT_EQ(l.text(), p.dice.source());
    }
}

TEST_F(Idioma, LinesBreakBetweenWordsAtTheirWidth) {
    // Every letter and space one pixel wide.
    const auto ancho = [](std::string_view s) { return static_cast<double>(s.size()); };
    using L = std::vector<std::string>;
    struct Caso {
        const char* texto;
        int wrap;
        L lineas;
    } casos[] = {
        {"uno dos tres", 0, {"uno dos tres"}},
        {"uno dos tres", 12, {"uno dos tres"}},
        {"uno dos tres", 7, {"uno dos", "tres"}},
        {"uno dos tres", 3, {"uno", "dos", "tres"}},
        {"larguísima palabra", 4, {"larguísima", "palabra"}},
        {"a\nb c", 0, {"a", "b c"}},
        {"a\n\nb", 10, {"a", "", "b"}},
        {"", 5, {""}},
    };
    for (const auto& c : casos) EXPECT_EQ(engine::break_lines(c.texto, c.wrap, ancho), c.lineas) << c.texto << " at " << c.wrap;
    // The estimate of a broken text is as tall as its lines.
    engine::TextStyle st;
    st.size = 20;
    const double una = engine::estimate_text_size("uno dos tres", st).y;
    st.wrap = 60;
    EXPECT_DOUBLE_EQ(engine::estimate_text_size("uno dos tres", st).y, 3 * una);
}

TEST_F(Idioma, TheSystemsLanguageIsTheFirstTheGameSpeaks) {
    struct Caso {
        const char* language;
        const char* elegido;
        const char* habla;
    } casos[] = {
        {"en_GB:es", "", "en"}, {"fr:es_ES.UTF-8", "", "es"}, {"de:en", "", "en"},
        {"en", "es", "es"},     {"es", "en", "en"},           {"en", "fr", "en"},
    };
    const char* antes = std::getenv("LANGUAGE");
    const std::string guardado = antes ? antes : "";
    for (const auto& c : casos) {
        ::setenv("LANGUAGE", c.language, 1);
        EXPECT_EQ(app::language_to_speak(c.elegido, app::system_language()), c.habla) << "LANGUAGE=" << c.language << ", chosen '" << c.elegido << "'";
    }
    if (antes) ::setenv("LANGUAGE", guardado.c_str(), 1);
    else ::unsetenv("LANGUAGE");
}

TEST_F(Idioma, TheRealCatalogueTurnsTheScreensIntoEnglishAndLeavesTheBattleAsItIs) {
    prueba::Mundo es, en;
    for (prueba::Mundo* m : {&es, &en}) {
        m->escena("splash");
        m->frames(2);
    }
    const std::uint64_t digest = es.tree.state_hash();
    ASSERT_TRUE(app::speak("en", kLocale));
    EXPECT_EQ(engine::language::code(), "en");
    const auto* lema = en.tree.root().find_as<Label>("splash/lema");
    ASSERT_NE(lema, nullptr);
    EXPECT_EQ(lema->text(), "Defiende la aldea de las hordas");
    EXPECT_EQ(lema->shown(), "Defend the village from the hordes");
    EXPECT_EQ(en.tree.state_hash(), digest) << "the digest is the same in every language";
    EXPECT_EQ(_("Faltan {} monedas", 165).shown(), "165 coins short");

    // A catalogue that is not there leaves the game's own texts, and says so.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(app::speak("en", "/nonexistent"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no catalogue for the language 'en'"), std::string::npos);
    EXPECT_EQ(lema->shown(), "Defiende la aldea de las hordas");
    EXPECT_TRUE(app::speak("es", "/nonexistent")) << "Spanish needs none";
}
