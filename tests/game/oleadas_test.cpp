// SPDX-License-Identifier: GPL-3.0-or-later
// The wave timetable and the wave clock.

#include <gtest/gtest.h>

#include "game/battlefield/oleadas.hpp"
#include "support/mundo.hpp"

using prueba::Mundo;

namespace {

// The spawns traced so far, as "FRAME KIND LANE".
std::vector<std::string> spawns(const Mundo& m) {
    std::vector<std::string> out;
    // trace and trace_frames are read as parallel lists: entry i of one was logged in the frame
    // held at i of the other.
    for (std::size_t i = 0; i < m.trace.size(); ++i) {
        // rfind with position 0 is a prefix test. Dropping the six characters of "spawn " turns
        // "spawn raso2 1" traced in frame 101 into "101 raso2 1".
        if (m.trace[i].rfind("spawn ", 0) == 0) out.push_back(std::to_string(m.trace_frames[i]) + " " + m.trace[i].substr(6));
    }
    return out;
}

// Unlike a battle set up with sin_oleadas(), this one keeps its waves running, so the frame counts
// below start from a fresh wave 2 with its clock at 0.
struct Olas : ::testing::Test {
    Mundo m;
    void SetUp() override { m.escena("principal"); }
    atalaya::escenario& e() { return m.esc(); }
};

}  // namespace

TEST(Timetable, HoldsEveryWaveAndItsSpawnsByKind) {
    std::map<std::string, int> porclase;
    int total = 0;
    for (int ola = atalaya::kPrimeraOla; ola <= atalaya::kUltimaOla; ++ola) {
        const auto& o = atalaya::ola(ola);
        EXPECT_EQ(o.boton.has_value(), ola != 20) << ola;
        // Starts below 0 so that an entry at time 0 passes. Equal times pass too, since entries
        // may share a moment.
        int antes = -1;
        for (const auto& e : o.entradas) {
            ++porclase[e.clase];
            ++total;
            EXPECT_GE(e.tiempo, antes) << "wave " << ola << " fires in time order";
            EXPECT_TRUE(e.carril >= 1 && e.carril <= 4);
            antes = e.tiempo;
        }
    }
    EXPECT_EQ(total, 279);
    const std::map<std::string, int> esperado{
        {"esqueleto", 37}, {"raso2", 31}, {"goblin", 18}, {"minotauro", 18}, {"raso1", 18}, {"enano", 17}, {"ogro", 17},
        {"demonio", 15},   {"pajarraco", 15}, {"rinoceronte", 15}, {"murcielago", 14}, {"orco", 14}, {"hechicero", 10},
        {"libelula", 9},   {"lobo", 9},    {"pirata2", 9}, {"duende", 7},   {"avestruz", 5}, {"pirata1", 1}};
    // Comparing whole maps also fails on a kind that is missing or new, which the total alone
    // could hide if another count made up for it.
    EXPECT_EQ(porclase, esperado);
    EXPECT_EQ(atalaya::ola(2).entradas.size(), 8u);
    EXPECT_EQ(atalaya::ola(20).entradas.size(), 49u);
    // One past the last wave is a valid question and gives an empty list.
    EXPECT_TRUE(atalaya::ola(21).entradas.empty());
}

TEST_F(Olas, TheFirstSoldiersComeInThe101stFrameAndTheButtonInThe1001st) {
    // An entry at time t is due when the clock reaches t * multi, and frame n sees the clock at n
    // - 1. With multi at 10, time 10 is due at 100 and fires in frame 101.
    m.frames(1001);
    const auto s = spawns(m);
    ASSERT_GE(s.size(), 6u);
    EXPECT_EQ(s[0], "101 raso2 1");
    EXPECT_EQ(s[1], "101 raso2 1");
    EXPECT_EQ(s[2], "251 raso2 2");
    EXPECT_EQ(s[3], "401 raso2 1");
    EXPECT_EQ(s[4], "981 raso2 3");
    EXPECT_EQ(s[5], "1001 raso1 4");
    EXPECT_TRUE(e().siguiente()->visible());
    EXPECT_EQ(m.tree.find_as<engine::Label>("principal/escenario/siguiente/queola")->text(), "2");
}

TEST_F(Olas, APressEndsTheWavesListAndTheNextWaveStartsAtOnce) {
    // Wave 2's entries at 105 and 145 would fire in frames 1051 and 1451. Pressing after 1001
    // frames loses both, after 1060 only the second, after 1460 neither.
    const struct {
        int frames_antes;  // frames run before the press
        int tardios;       // of wave 2's entries at 105 and 145, how many came
    } casos[] = {{1001, 0}, {1060, 1}, {1460, 2}};
    for (const auto& c : casos) {
        Mundo w;
        w.escena("principal");
        w.frames(c.frames_antes);
        w.esc().siguiente()->press();
        // Counted before another frame runs, so only what wave 2 itself brought out is seen.
        int tardios = 0;
        for (const auto& s : spawns(w)) tardios += s == "1051 raso2 1" || s == "1451 raso2 4";
        EXPECT_EQ(tardios, c.tardios) << c.frames_antes;
        w.frames(1);
        const auto s = spawns(w);
        EXPECT_EQ(s.back(), std::to_string(c.frames_antes + 1) + " raso2 3") << "wave 3 starts with an entry at time 0";
        EXPECT_EQ(w.tree.find_as<engine::Label>("principal/escenario/siguiente/queola")->text(), "3");
    }
}

TEST_F(Olas, TheTimetableIsReadFromItsStartAgainOnceTheClockGoesBackOrThePaceChanges) {
    m.frames(300);
    e().waktu = 0;  // the wave's entries at 100, 100 and 250 come again
    m.frames(300);
    // The entry at 10 would now be due at 200, which the clock has passed, so it stays silent. The
    // one at 25 had already fired, and comes again when the clock goes from 300 to 500, in frame
    // 600 + 201.
    e().multi = 2 * atalaya::escenario::MULTI;  // at 300 of 10, now 20 frames a time unit: the entry at 25 is due at 500
    m.frames(201);
    EXPECT_EQ(spawns(m), (std::vector<std::string>{"101 raso2 1", "101 raso2 1", "251 raso2 2", "401 raso2 1", "401 raso2 1",
                                                   "551 raso2 2", "801 raso2 2"}));
}

TEST_F(Olas, EntriesOfOneTimeFireTogetherInTheirOrder) {
    // Thirteen presses lead from wave 2 to wave 15 with no frame run, so frame numbers still match
    // the wave's clock: time 195 is frame 1951.
    for (int ola = 3; ola <= 15; ++ola) e().pulsa_siguiente();
    // Both lists are emptied together, or spawns() would pair lines with the wrong frames.
    m.trace.clear();
    m.trace_frames.clear();
    m.frames(1951 + 1);
    std::vector<std::string> minotauros;
    for (const auto& s : spawns(m)) {
        if (s.find("minotauro") != std::string::npos) minotauros.push_back(s);
    }
    EXPECT_EQ(minotauros, (std::vector<std::string>{"1801 minotauro 1", "1951 minotauro 1", "1951 minotauro 3"}));
}

TEST_F(Olas, TheWholeTimetableBringsOutEveryAttackerWhenEachWaveRunsToItsEnd) {
    std::map<std::string, int> vistos;
    for (int ola = 2; ola <= 20; ++ola) {
        const auto& o = atalaya::ola(ola);
        // The entries are in time order, so back() is the latest. The button may come later still,
        // and wave 20 has none, hence the 0. The loop runs while the clock equals fin, because
        // what is due at fin fires in that frame.
        const int fin = std::max(o.entradas.back().tiempo, o.boton.value_or(0)) * e().multi;
        while (e().waktu <= fin) m.frames(1);
        if (ola < 20) {
            ASSERT_TRUE(e().siguiente()->visible()) << ola;
            e().siguiente()->press();
        }
    }
    // Takes the word between the first and the last space: in "101 raso2 1" these are at 3 and 9,
    // which leaves five characters, "raso2".
    for (const auto& s : spawns(m)) ++vistos[s.substr(s.find(' ') + 1, s.rfind(' ') - s.find(' ') - 1)];
    int total = 0;
    for (const auto& [k, n] : vistos) total += n;
    EXPECT_EQ(total, 279);
    EXPECT_EQ(vistos["esqueleto"], 37);
    EXPECT_EQ(vistos["pirata1"], 1);
    EXPECT_EQ(e().laola, 20);
    m.frames(3000);
    EXPECT_FALSE(e().siguiente()->visible()) << "wave 20 shows no button";
}
