// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Glue between a game class and the templates: a class lists the methods that templates may
// call by name (button presses, animation call keys, area reports) once, and Logic<> turns
// that list into invoke() and into the names the template loader checks.
//
// A method takes nothing, the body of an area report (Node*), or a text that the template
// binds to the call (std::string_view): a button wired as ["buy", "tower"] calls
// buy("tower"). The loader refuses a text bound to a method that takes none, and
// a method that takes one wired without it.
//
//   class escenario : public engine::Logic<escenario, engine::Node> {
//   public:
//       static const Methods& methods() {
//           static const Methods m{{"pausa", &escenario::pausa}, {"continuar", &escenario::continuar}};
//           return m;
//       }
//   };

#include <string>
#include <string_view>
#include <vector>

#include "engine/node.hpp"

namespace engine {

template <class Self, class Base>
class Logic : public Base {
public:
    using Base::Base;

    struct Bind {
        using Plain = void (Self::*)();
        using WithArg = void (Self::*)(Node*);
        using WithText = void (Self::*)(std::string_view);
        Bind(std::string_view n, Plain m) : name(n), plain(m) {}
        Bind(std::string_view n, WithArg m) : name(n), with_arg(m) {}
        Bind(std::string_view n, WithText m) : name(n), with_text(m) {}
        std::string_view name;
        Plain plain = nullptr;
        WithArg with_arg = nullptr;
        WithText with_text = nullptr;
    };
    using Methods = std::vector<Bind>;

    // Every method a template may call, this class's and its bases'.
    static std::vector<std::string> method_names() {
        std::vector<std::string> out;
        for (const auto& b : Self::methods()) out.emplace_back(b.name);
        if constexpr (requires { Base::method_names(); }) {
            for (auto& n : Base::method_names()) out.push_back(std::move(n));
        }
        return out;
    }
    // Those of them that take a bound text (a base's, unless this class's list names it too).
    static std::vector<std::string> text_method_names() {
        std::vector<std::string> out;
        for (const auto& b : Self::methods()) {
            if (b.with_text) out.emplace_back(b.name);
        }
        if constexpr (requires { Base::text_method_names(); }) {
            for (auto& n : Base::text_method_names()) {
                if (!own(n)) out.push_back(std::move(n));
            }
        }
        return out;
    }

    bool invoke(std::string_view method, Node* arg = nullptr, std::string_view text = {}) override {
        Self* self = static_cast<Self*>(this);
        for (const auto& b : Self::methods()) {
            if (b.name != method) continue;
            if (b.plain) (self->*b.plain)();
            else if (b.with_arg) (self->*b.with_arg)(arg);
            else (self->*b.with_text)(text);
            return true;
        }
        return Base::invoke(method, arg, text);
    }

private:
    static bool own(std::string_view method) {
        for (const auto& b : Self::methods()) {
            if (b.name == method) return true;
        }
        return false;
    }
};

}  // namespace engine
