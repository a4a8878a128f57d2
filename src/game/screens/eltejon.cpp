// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/screens/eltejon.hpp"

#include <string>

#include "engine/templates.hpp"

namespace atalaya {

namespace {

// Takes a relative turn in degrees, while the node keeps its rotation in radians.
void gira_grados(engine::Node* n, double grados) { n->set_rotation(n->rotation() + engine::deg_to_rad(grados)); }

// Adds k to both axes instead of multiplying, so the growth is the same amount at each call.
void crece(engine::Node* n, double k) { n->set_scale(n->scale() + engine::Vec2{k, k}); }

}  // namespace

engine::Requirements eltejon::requisitos(const Nombre&) {
    engine::Requirements r;
    r.parts = {{"espiral1"}, {"espiral2"}, {"f1"}, {"f2"}, {"f3"}, {"f4"}, {"tejon"}, {"eltejonsube"}, {"sello"}};
    r.templates = {"splash", efectos::BANCO};  // the screen it hands over to, its click
    return r;
}

const eltejon::Methods& eltejon::methods() {
    static const Methods m{{"saltar", &eltejon::saltar}};
    return m;
}

void eltejon::ready() {
    espiral1_ = &require<engine::Node>("espiral1");
    espiral2_ = &require<engine::Node>("espiral2");
    const char* fs[4] = {"f1", "f2", "f3", "f4"};
    for (int i = 0; i < 4; ++i) f_[i] = &require<engine::Node>(fs[i]);
    tejon_ = &require<engine::Node>("tejon");
    eltejonsube_ = &require<engine::Node>("eltejonsube");
    sello_ = &require<engine::Node>("sello");
    efectos_.pon_banco(*this);
    // Comes last, because frame_update uses the node pointers set above without checking them.
    set_frame_update_enabled(true);
}

// The elapsed time is unused, so the speeds below are per call. The tests on paso are not chained
// with else: the call that raises it also runs the next phase's step.
void eltejon::frame_update(double) {
    if (paso == 0) {
        crece(espiral1_, 0.05);
        if (espiral1_->scale().x > 3) paso = 1;
    }
    if (paso == 1) {
        crece(espiral2_, 0.02);
        if (espiral2_->scale().x > 3) paso = 2;
    }
    if (paso > 0) {
        gira_grados(espiral1_, 0.2);
        gira_grados(espiral2_, -0.4);
        for (engine::Node* f : f_) gira_grados(f, 0.9);
        // The step grows with acc: 0.5, 1.0, 1.5 and so on. The limit is tested before the move,
        // so the last step can go past 730.
        if (eltejonsube_->position().y > 730) eltejonsube_->set_position(eltejonsube_->position() - engine::Vec2{0, 0.5 + acc});
        // Waits until eltejonsube_, already moved in this call, is above 850.
        if (sello_->position().y > 870 && eltejonsube_->position().y < 850) sello_->set_position(sello_->position() - engine::Vec2{0, 0.5 + acc});
        acc += 0.5;
    }
    if (acc > 180) {
        for (engine::Node* n : {tejon_, eltejonsube_, sello_}) n->set_opacity(n->opacity() - 0.02);
    }
    // The exact comparison holds because multiples of 0.5 have no rounding error in a double: 440
    // additions give 220, the next 220.5, so it matches once.
    if (acc == 220) saltar();
}

void eltejon::saltar() {
    // The skip button clicks; the intro's own end, when it has turned its whole time, does not.
    if (acc < 220) efectos_.suena(efectos::BOTON);
    tree()->change_scene("splash");
}

void eltejon::hash_state(engine::Hasher& h) const {
    Node::hash_state(h);
    h.add(paso);
    h.add(acc);
}

}  // namespace atalaya
