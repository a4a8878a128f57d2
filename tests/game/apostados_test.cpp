// SPDX-License-Identifier: GPL-3.0-or-later
// A melee defender posted on the road holds it: the attackers that walk that lane past its
// post are engaged before they get past it, as barracks soldiers are in every game of the kind.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "support/mundo.hpp"

using atalaya::defensor;
using engine::NodeRef;
using engine::Vec2;
using prueba::Mundo;

namespace {

// How far along lane `carril` (from its entry) the point of the lane nearest to `p` lies.
double recorrido(int carril, Vec2 p) {
    const atalaya::Camino c = atalaya::caminito(carril);
    double hecho = 0, mejor = 0, cerca = std::numeric_limits<double>::max();
    for (std::size_t i = c.size() - 1; i > 0; --i) {
        const Vec2 a = c[i], b = c[i - 1];
        const Vec2 ab = b - a;
        const double largo = ab.length();
        double t = ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / (largo * largo);
        t = std::clamp(t, 0.0, 1.0);
        const double d = p.distance_to(a + ab * t);
        if (d < cerca) {
            cerca = d;
            mejor = hecho + t * largo;
        }
        hecho += largo;
    }
    return mejor;
}

// A point `avance` px along lane `carril` from its entry.
Vec2 punto(int carril, double avance) {
    const atalaya::Camino c = atalaya::caminito(carril);
    for (std::size_t i = c.size() - 1; i > 0; --i) {
        const Vec2 a = c[i], b = c[i - 1];
        const double largo = a.distance_to(b);
        if (avance <= largo) return a + (b - a) * (avance / largo);
        avance -= largo;
    }
    return c.front();
}

}  // namespace

TEST(Apostados, AMeleeDefenderOnTheRoadEngagesEveryWalkerBeforeItPassesThePost) {
    Mundo m;
    m.escena("principal");
    m.sin_oleadas();
    // The four that fight hand to hand; the troglodyte throws from where it stands.
    const char* defensores[] = {"plebello1", "saharaui", "caballero2", "caballero1"};
    // Not the wolf: by its rule it stops only for a defender that is not fighting yet.
    const char* atacantes[] = {"raso2", "orco", "ogro"};
    // Posts along the road that every lane takes, from the top of the long descent to the
    // last stretch before the gate (attackers walk down, left and up there), on lane 1's line
    // and 40 px off it, as a player's click on the road lands; attackers of every lane.
    const double avances[] = {1650, 1800, 2100, 2450, 2800};
    const Vec2 lados[] = {{0, 0}, {0, 40}, {0, -40}, {40, 0}, {-40, 0}};
    for (const char* d : defensores)
        for (double avance : avances)
            for (Vec2 lado : lados)
                for (int carril = 1; carril <= atalaya::kCarriles; ++carril)
                    for (const char* a : atacantes) {
                        SCOPED_TRACE(std::string(d) + " at " + std::to_string(int(avance)) + " px + (" +
                                     std::to_string(int(lado.x)) + ", " + std::to_string(int(lado.y)) +
                                     ") against " + a + " on lane " + std::to_string(carril));
                        m.despeja();
                        const Vec2 puesto = punto(1, avance) + lado;
                        defensor& def = m.pon(d, puesto);
                        NodeRef<defensor> rd(&def);
                        m.frames(130);  // settled at its post, its first re-examination past
                        atalaya::atacante& at = m.atacante(a, carril);
                        NodeRef<atalaya::atacante> ra(&at);
                        const double meta = recorrido(carril, puesto);
                        bool enfrentado = false;
                        double donde = 0;
                        for (int i = 0; i < 6000 && ra && rd && !enfrentado; ++i) {
                            m.frames(1);
                            if (ra && rd && def.pegandole_a.get() == &at && !at.caminante.move) {
                                enfrentado = true;
                                donde = recorrido(carril, at.position());
                            }
                        }
                        EXPECT_TRUE(enfrentado) << "it was never held";
                        if (enfrentado) {
                            EXPECT_LT(donde, meta + 10) << "it was held " << donde - meta << " px past the post";
                        }
                    }
}
