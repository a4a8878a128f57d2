#include "game/registro.hpp"

#include "game/attackers/avestruz.hpp"
#include "game/attackers/demonio.hpp"
#include "game/attackers/duende.hpp"
#include "game/attackers/enano.hpp"
#include "game/attackers/esqueleto.hpp"
#include "game/attackers/goblin.hpp"
#include "game/attackers/hechicero.hpp"
#include "game/attackers/libelula.hpp"
#include "game/attackers/lobo.hpp"
#include "game/attackers/minotauro.hpp"
#include "game/attackers/murcielago.hpp"
#include "game/attackers/ogro.hpp"
#include "game/attackers/orco.hpp"
#include "game/attackers/pajarraco.hpp"
#include "game/attackers/pirata1.hpp"
#include "game/attackers/pirata2.hpp"
#include "game/attackers/raso1.hpp"
#include "game/attackers/raso2.hpp"
#include "game/attackers/rinoceronte.hpp"
#include "game/battlefield/escenario.hpp"
#include "game/projectiles/bolamagia.hpp"
#include "game/projectiles/bolamagia_h.hpp"
#include "game/projectiles/flecha.hpp"
#include "game/projectiles/macheta.hpp"
#include "game/screens/eltejon.hpp"
#include "game/screens/splash.hpp"

namespace atalaya {

using engine::NodeType;

void registra_clases(engine::LogicRegistry& r) {
    r.add<escenario>("escenario", NodeType::Sprite);
    r.add<eltejon>("eltejon", NodeType::Node);
    r.add<splash>("splash", NodeType::Node);

    r.add<avestruz>("avestruz", NodeType::Body);
    r.add<demonio>("demonio", NodeType::Body);
    r.add<duende>("duende", NodeType::Body);
    r.add<enano>("enano", NodeType::Body);
    r.add<esqueleto>("esqueleto", NodeType::Body);
    r.add<goblin>("goblin", NodeType::Body);
    r.add<hechicero>("hechicero", NodeType::Body);
    r.add<libelula>("libelula", NodeType::Body);
    r.add<lobo>("lobo", NodeType::Body);
    r.add<minotauro>("minotauro", NodeType::Body);
    r.add<murcielago>("murcielago", NodeType::Body);
    r.add<ogro>("ogro", NodeType::Body);
    r.add<orco>("orco", NodeType::Body);
    r.add<pajarraco>("pajarraco", NodeType::Body);
    r.add<pirata1>("pirata1", NodeType::Body);
    r.add<pirata2>("pirata2", NodeType::Body);
    r.add<raso1>("raso1", NodeType::Body);
    r.add<raso2>("raso2", NodeType::Body);
    r.add<rinoceronte>("rinoceronte", NodeType::Body);

    r.add<flecha>("flecha", NodeType::Body);
    r.add<bolamagia>("bolamagia", NodeType::Body);
    r.add<bolamagia_h>("bolamagia_h", NodeType::Body);
    r.add<macheta>("macheta", NodeType::Body);
}

}  // namespace atalaya
