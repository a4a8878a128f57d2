// SPDX-License-Identifier: GPL-3.0-or-later
// The music each screen asks for, through a sink that records every change of track or
// layer: the title theme on the intro and the title, the battle theme in battle with its tense
// layer while ten attackers or more are on the field or in the last three waves, and the cues
// at the end panels. The files it names are the committed ones, with their loop points.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "game/battlefield/oleadas.hpp"
#include "game/interfaz/musica.hpp"
#include "support/mundo.hpp"

using atalaya::Musica;
using prueba::Mundo;

namespace {

// Silent, and keeps "track/layer" for every change the screens ask for.
class Grabadora : public platform::SilentAudio {
public:
    std::vector<std::string> cambios;

protected:
    void change_music() override { cambios.push_back(track() + "/" + std::to_string(music_layer())); }
};

struct MusicaTest : ::testing::Test {
    Mundo m;
    Grabadora g;
    void SetUp() override { m.tree.set_audio(&g); }
    // Frames as the window runs them: each followed by the music it asks for.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            m.frames(1);
            atalaya::sigue_musica(m.tree);
        }
    }
    Musica ahora() const { return g.track().empty() ? Musica{} : Musica{g.track(), g.music_layer()}; }
    void batalla() {
        m.escena("principal");
        m.sin_oleadas();
        frames(1);
    }
};

// The text of a Vorbis comment `key` in an OGG file (the comments are not compressed).
std::string comentario(const std::string& ruta, const std::string& key) {
    std::ifstream f(ruta, std::ios::binary);
    const std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const auto at = s.find(key + "=");
    if (at == std::string::npos) return "";
    std::string v;
    for (auto i = at + key.size() + 1; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) v += s[i];
    return v;
}

}  // namespace

TEST_F(MusicaTest, TheTitleThemePlaysOnTheIntroAndTitleAndTheBattleThemeInBattle) {
    m.escena("eltejon");
    frames(2);
    EXPECT_EQ(g.cambios, std::vector<std::string>{"titulo/0"});
    m.tree.find_as<engine::Button>("eltejon/saltar")->press();
    frames(2);
    ASSERT_EQ(m.tree.current_scene_name(), "splash");
    EXPECT_EQ(g.cambios.size(), 1u) << "the title theme goes on from the intro";
    m.tree.find_as<engine::Button>("splash/empezar")->press();
    frames(70);
    ASSERT_EQ(m.tree.current_scene_name(), "principal");
    EXPECT_EQ(g.cambios, (std::vector<std::string>{"titulo/0", "batalla/0"}));
    frames(30);
    EXPECT_EQ(g.cambios.size(), 2u) << "nothing asked again while nothing changes";
}

TEST_F(MusicaTest, TheBattleTurnsTenseWithTenAttackersOnTheFieldOrInTheLastThreeWaves) {
    batalla();
    const struct {
        int atacantes, ola;
        int capa;
    } casos[] = {
        {0, atalaya::kPrimeraOla, 0}, {9, atalaya::kPrimeraOla, 0}, {10, atalaya::kPrimeraOla, 1},
        {14, 10, 1},                  {9, 10, 0},                   {0, atalaya::kUltimaOla - 3, 0},
        {0, atalaya::kUltimaOla - 2, 1}, {0, atalaya::kUltimaOla, 1}, {3, atalaya::kUltimaOla - 1, 1},
    };
    for (const auto& c : casos) {
        m.despeja();
        for (int i = 0; i < c.atacantes; ++i) m.quieto({600.0 + 40 * i, 300});
        m.esc().laola = c.ola;
        frames(1);
        EXPECT_EQ(ahora(), (Musica{"batalla", c.capa})) << c.atacantes << " attackers in wave " << c.ola;
    }
    // Every switch was asked for once, in order: calm, tense, calm, tense.
    EXPECT_EQ(g.cambios, (std::vector<std::string>{"batalla/0", "batalla/1", "batalla/0", "batalla/1"}));
}

TEST_F(MusicaTest, TheVictoryAndDefeatCuesPlayAtTheirPanelsAndABattleAgainBringsTheThemeBack) {
    batalla();
    m.esc().vidas = 1;
    m.esc().unomenos(&m.quieto({1000, 300}));
    frames(2);
    ASSERT_EQ(m.esc().pongameover, 1);
    EXPECT_EQ(ahora(), (Musica{"derrota", 0}));

    batalla();
    EXPECT_EQ(ahora(), (Musica{"batalla", 0}));
    m.esc().laola = atalaya::kUltimaOla;
    m.esc().waktu = 1'000'000'000;  // past the last wave's every entry
    frames(3);
    ASSERT_GT(m.esc().victoria, 0);
    EXPECT_EQ(ahora(), (Musica{"victoria", 0}));
    EXPECT_EQ(g.cambios, (std::vector<std::string>{"batalla/0", "derrota/0", "batalla/0", "victoria/0"}));
}

TEST(Musica, EveryTrackHasItsFileAndTheLoopingOnesTheirLoopPoints) {
    const struct {
        const char* pista;
        int capa;
        const char* ruta;
        bool repite;
    } casos[] = {
        {"titulo", 0, "music/titulo.ogg", true},
        {"batalla", 0, "music/batalla_calma.ogg", true},
        {"batalla", 1, "music/batalla_tensa.ogg", true},
        {"victoria", 0, "music/victoria.ogg", false},
        {"derrota", 0, "music/derrota.ogg", false},
    };
    EXPECT_EQ(atalaya::archivo_de_musica("", 0).ruta, "") << "no track, no file";
    for (const auto& c : casos) {
        const auto a = atalaya::archivo_de_musica(c.pista, c.capa);
        EXPECT_EQ(a.ruta, c.ruta);
        EXPECT_EQ(a.repite, c.repite) << c.pista;
        const std::string ruta = std::string(prueba::assets()) + "/" + a.ruta;
        const std::string largo = comentario(ruta, "LOOPLENGTH");
        EXPECT_EQ(!largo.empty(), c.repite) << ruta;
        if (!c.repite) continue;
        // 40 to 60 s a loop, at 44,100 samples a second
        EXPECT_GE(std::stol(largo), 40L * 44100) << ruta;
        EXPECT_LE(std::stol(largo), 60L * 44100) << ruta;
        EXPECT_FALSE(comentario(ruta, "LOOPSTART").empty()) << ruta;
    }
    // The battle's two layers have the same bars, so that one takes over where the other is.
    const std::string calma = std::string(prueba::assets()) + "/music/batalla_calma.ogg";
    const std::string tensa = std::string(prueba::assets()) + "/music/batalla_tensa.ogg";
    EXPECT_EQ(comentario(calma, "LOOPLENGTH"), comentario(tensa, "LOOPLENGTH"));
    EXPECT_EQ(comentario(calma, "LOOPSTART"), comentario(tensa, "LOOPSTART"));
}

TEST(Musica, TheSinkKeepsItsMusicVolumeFrom0To10AndMuteSilencesTheMusicToo) {
    platform::SilentAudio a;
    EXPECT_EQ(a.music_volume(), 7);
    const struct {
        int pedido, queda;
    } casos[] = {{0, 0}, {10, 10}, {11, 10}, {-3, 0}, {5, 5}};
    for (const auto& c : casos) {
        a.set_music_volume(c.pedido);
        EXPECT_EQ(a.music_volume(), c.queda) << c.pedido;
        EXPECT_DOUBLE_EQ(a.music_gain(), c.queda / 10.0);
    }
    a.set_muted(true);
    EXPECT_DOUBLE_EQ(a.music_gain(), 0.0);
    EXPECT_EQ(a.music_volume(), 5) << "mute leaves the volume as it was";
}
