#include "game/registro.hpp"

#include "game/battlefield/escenario.hpp"
#include "game/screens/eltejon.hpp"
#include "game/screens/splash.hpp"

namespace atalaya {

using engine::NodeType;

void registra_clases(engine::LogicRegistry& r) {
    r.add<escenario>("escenario", NodeType::Sprite);
    r.add<eltejon>("eltejon", NodeType::Node);
    r.add<splash>("splash", NodeType::Node);
}

}  // namespace atalaya
