#pragma once
// The command line.

#include <optional>
#include <string>
#include <vector>

namespace app {

struct Captura {
    long long frame = 0;
    std::string file;
};

struct Opciones {
    bool headless = false;
    long long frames = 0;  // headless: how many frames to run
    std::string scene = "eltejon";
    std::string script, report, trace;
    std::vector<Captura> screenshots;
    bool help = false;
};

extern const char* const kUso;

// Parses argv; on a wrong option returns nothing and sets `error`.
std::optional<Opciones> parse_opciones(const std::vector<std::string>& args, std::string& error);

}  // namespace app
