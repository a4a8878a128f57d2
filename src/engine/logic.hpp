#pragma once
// Glue between a game class and the templates: a class lists the methods that templates may
// call by name (button presses, animation call keys, area reports) once, and Logic<> turns
// that list into invoke() and into the names the template loader checks.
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
        Bind(std::string_view n, Plain m) : name(n), plain(m) {}
        Bind(std::string_view n, WithArg m) : name(n), with_arg(m) {}
        std::string_view name;
        Plain plain = nullptr;
        WithArg with_arg = nullptr;
    };
    using Methods = std::vector<Bind>;

    static std::vector<std::string> method_names() {
        std::vector<std::string> out;
        for (const auto& b : Self::methods()) out.emplace_back(b.name);
        if constexpr (requires { Base::method_names(); }) {
            for (auto& n : Base::method_names()) out.push_back(std::move(n));
        }
        return out;
    }

    bool invoke(std::string_view method, Node* arg = nullptr) override {
        Self* self = static_cast<Self*>(this);
        for (const auto& b : Self::methods()) {
            if (b.name != method) continue;
            if (b.plain) (self->*b.plain)();
            else (self->*b.with_arg)(arg);
            return true;
        }
        return Base::invoke(method, arg);
    }
};

}  // namespace engine
