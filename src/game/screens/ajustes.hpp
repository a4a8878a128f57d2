// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings panel, over the title or over the paused battle: the music's and the effects'
// volumes on sliders (click or drag along them, or their - and + buttons), sound on or off,
// fullscreen, the window's size, pausing when the window loses the focus, the language, and
// whether the first steps' hints are shown again. What is set takes effect at once and goes
// to the tree's settings, which the window keeps; display only, outside the battle's digest.

#include <string>
#include <string_view>

#include "engine/logic.hpp"
#include "engine/nodes.hpp"
#include "engine/scene_tree.hpp"
#include "game/battlefield/catalogo.hpp"

namespace atalaya {

// Puts `s` in effect in the game (the effects' and the music's volume, mute, the battle's
// pause on focus loss) and hands it to whoever keeps the settings.
void cambia_ajustes(engine::SceneTree& tree, const engine::Settings& s);

class ajustes : public engine::Logic<ajustes, engine::Node> {
public:
    static constexpr Nombre CLASE{"ajustes"};
    static constexpr engine::NodeType TIPO = engine::NodeType::Node;
    static engine::Requirements requisitos(const Nombre&);
    static constexpr double PISTA = 340;  // a slider's length, px

    // The window sizes the panel offers, in turn.
    struct Tamano {
        int ancho, alto;
    };
    static constexpr Tamano TAMANOS[] = {{960, 540}, {1280, 720}, {1600, 900}, {1920, 1080}};

    static const Methods& methods();
    void ready() override;
    void frame_update(double dt) override;
    void key_input(std::string_view key) override;
    bool in_digest() const override { return false; }

    void abre();
    void cierra();
    bool abierto() const { return visible(); }
    void menos(std::string_view barra);   // "musica" or "efectos": one step down
    void mas(std::string_view barra);     // one step up
    void alterna(std::string_view que);   // "silencio", "completa", "foco", "pistas"
    void ventana();                        // the next window size
    void idioma();                         // the next language
    // A press on a slider's track at screen x `x` sets its volume there.
    void pon_volumen(std::string_view barra, double x);

private:
    void escribe();
    void cambia(const engine::Settings& s);
    int& volumen_de(engine::Settings& s, std::string_view barra) const;

    engine::ClickZone* pistas_[2] = {nullptr, nullptr};
    std::string arrastra_;  // the slider whose track is held, while it is
};

}  // namespace atalaya
