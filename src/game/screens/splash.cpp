// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/screens/splash.hpp"

#include <string>

#include "engine/templates.hpp"

namespace atalaya {

engine::Requirements splash::requisitos(const Nombre&) {
    engine::Requirements r;
    r.parts = {{"loading"}, {"cargando"}};
    r.templates = {"principal", efectos::BANCO};  // the screen it hands over to, its click
    return r;
}

const splash::Methods& splash::methods() {
    static const Methods m{{"empezar", &splash::empezar}};
    return m;
}

void splash::ready() {
    loading_ = &require<engine::Node>("loading");
    caption_ = &require<engine::Node>("cargando");
    // Both stay hidden until empezar shows them.
    loading_->hide();
    caption_->hide();
    auto t = std::make_unique<engine::Timer>("espera");
    t->wait_time = ESPERA;
    t->one_shot = true;
    // The lambda runs on the timeout, not here; empezar starts the wait.
    t->on_timeout.push_back([this] { tree()->change_scene("principal"); });
    // add takes over the timer, and timer_ is a plain pointer kept so that empezar can start it.
    timer_ = add(std::move(t));
    efectos_.pon_banco(*this);
}

// May be called again while the wait is running; it then clicks and starts the timer once more.
void splash::empezar() {
    efectos_.suena(efectos::BOTON);
    loading_->show();
    caption_->show();
    timer_->start();
}

}  // namespace atalaya
