// SPDX-License-Identifier: GPL-3.0-or-later
// The game's icon for the desktop, made from one of the game's own pictures at build time:
// the picture's SVG made square (its view box widened about its centre, nothing else in the
// drawing touched), and that square drawn through SDL2_image, exactly as the game draws its
// pictures, into a PNG of each size asked for. Below 48 px the picture's planks and banner
// blur into a brown blob, so 16, 22, 24 and 32 px get a tower drawn for them pixel by pixel
// instead: the same watchtower (palisade, deck, wooden trunk, green banner, door, stone footing)
// in the game's ink and colours, with as much detail as each size holds. The same input gives
// the same bytes.
//
//   build/atalaya_icono IN.svg OUT SIZE...    writes OUT.svg and OUT-SIZE.png for each SIZE

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string lee(const std::string& file) {
    std::ifstream f(file, std::ios::binary);
    if (!f) throw std::runtime_error(file + ": cannot read");
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

std::string numero(double v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Where attribute NAME stands inside the opening tag: the span from the space before its name
// to its closing quote, and its value; npos when it has none.
struct Atributo {
    std::size_t desde = std::string::npos, hasta = 0;
    std::string valor;
};

Atributo busca(const std::string& tag, const std::string& name) {
    for (std::size_t at = tag.find(name); at != std::string::npos; at = tag.find(name, at + 1)) {
        if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
        std::size_t i = at + name.size();
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || tag[i] != '"') continue;
        const std::size_t fin = tag.find('"', i + 1);
        if (fin == std::string::npos) continue;
        return {at - 1, fin + 1, tag.substr(i + 1, fin - i - 1)};
    }
    return {};
}

// The value of attribute NAME inside the opening tag, if it has one.
std::optional<std::string> atributo(const std::string& tag, const std::string& name) {
    const Atributo a = busca(tag, name);
    if (a.desde == std::string::npos) return std::nullopt;
    return a.valor;
}

std::string sin_atributo(std::string tag, const std::string& name) {
    for (Atributo a = busca(tag, name); a.desde != std::string::npos; a = busca(tag, name)) tag.erase(a.desde, a.hasta - a.desde);
    return tag;
}

double longitud(const std::string& file, const std::string& v) {
    double out = 0;
    const auto r = std::from_chars(v.data(), v.data() + v.size(), out);
    const std::string rest(r.ptr, v.data() + v.size());
    if (r.ec != std::errc() || !(rest.empty() || rest == "px") || out <= 0) {
        throw std::runtime_error(file + ": the svg element's width or height '" + v + "' is not a length in pixels");
    }
    return out;
}

// A picture's SVG made square. SIDE > 0 sets the square's width and height in pixels;
// otherwise they are the picture's longer side at its own scale.
struct Cuadrado {
    std::string before, tag, after;  // the text around the svg element's opening tag, and the tag
    double x = 0, y = 0, w = 0, h = 0, pixels_per_unit = 1;

    static Cuadrado de(const std::string& file, const std::string& text) {
        Cuadrado c;
        const auto start = text.find("<svg");
        const auto end = start == std::string::npos ? start : text.find('>', start);
        if (end == std::string::npos) throw std::runtime_error(file + ": no svg element");
        c.before = text.substr(0, start);
        c.tag = text.substr(start, end - start);
        c.after = text.substr(end);
        const auto width = atributo(c.tag, "width"), height = atributo(c.tag, "height");
        if (const auto vb = atributo(c.tag, "viewBox")) {
            std::string espacios = *vb;
            std::replace(espacios.begin(), espacios.end(), ',', ' ');
            std::istringstream in(espacios);
            if (!(in >> c.x >> c.y >> c.w >> c.h) || c.w <= 0 || c.h <= 0) {
                throw std::runtime_error(file + ": malformed viewBox '" + *vb + "'");
            }
            if (width) c.pixels_per_unit = longitud(file, *width) / c.w;
        } else {
            if (!width || !height) throw std::runtime_error(file + ": the svg element needs a viewBox or a width and height");
            c.w = longitud(file, *width);
            c.h = longitud(file, *height);
        }
        return c;
    }

    std::string texto(double side) const {
        const double s = std::max(w, h);
        if (side <= 0) side = s * pixels_per_unit;
        std::string t = sin_atributo(sin_atributo(sin_atributo(tag, "viewBox"), "width"), "height");
        t += " width=\"" + numero(side) + "\" height=\"" + numero(side) + "\" viewBox=\"" + numero(x - (s - w) / 2) + ' ' +
             numero(y - (s - h) / 2) + ' ' + numero(s) + ' ' + numero(s) + '"';
        return before + t + after;
    }
};

// The small towers, one character a pixel: k ink (the outline of every piece, as in the game's
// pictures), l lit wood, w wood, d dark wood, t deck, g banner, y its arrow or chevron,
// p door, s stone, j its joints, and . clear.
constexpr const char* TORRE_16[] = {
    ".kkk........kkk.",
    ".kwk.k.kk.k.kwk.",
    ".kwkklkllklkkwk.",
    ".kwkklkllklkkwk.",
    "kkkkkkkkkkkkkkkk",
    "kllllllllllllllk",
    "kttttttttttttttk",
    "kkkkkkkkkkkkkkkk",
    "..klwkgyygkwdk..",
    "..klwkyggykwdk..",
    "..klwkggggkwdk..",
    "..klwkkggkkwdk..",
    "..klwwwkkwwwdk..",
    ".kklwwkppkwwdkk.",
    ".kssjssssssjssk.",
    ".kkkkkkkkkkkkkk.",
};
// 24 px with a clear pixel all round; without it, the 22 px one.
constexpr const char* TORRE_24[] = {
    "........................",
    "..kkk..............kkk..",
    "..kwkkk.kk.kk.kk.kkkwk..",
    "..kwklwklwklwklwklwkwk..",
    "..kwklwklwklwklwklwkwk..",
    "..kwklwklwklwklwklwkwk..",
    ".kkkkkkkkkkkkkkkkkkkkkk.",
    ".kllllllllllllllllllllk.",
    ".kttdttttttttttttttdttk.",
    ".kttdttttttttttttttdttk.",
    ".kkkkkkkkkkkkkkkkkkkkkk.",
    "...klwdwkggyyggkwdwdk...",
    "...klwdwkgyyyygkwdwdk...",
    "...klwdwkyyggyykwdwdk...",
    "...klwdwkyggggykwdwdk...",
    "...klwdwkkggggkkwdwdk...",
    "...klwdwwkkggkkwwdwdk...",
    "...klwdwwwkkkkwwwdwdk...",
    "...klwdwwwwwwwwwwdwdk...",
    "...klwdwwwkkkkwwwdwdk...",
    "..kklwdwwwkppkwwwdwdkk..",
    "..kssjsssssssssssjsssk..",
    "..kkkkkkkkkkkkkkkkkkkk..",
    "........................",
};
constexpr const char* TORRE_32[] = {
    "................................",
    "...kk......................kk...",
    "..klwk....................klwk..",
    "..klwkkk.kk.kk.kk.kk.kk.kkklwk..",
    "..klwklwklwklwklwklwklwklwklwk..",
    "..klwklwklwklwklwklwklwklwklwk..",
    "..klwklwklwklwklwklwklwklwklwk..",
    "..klwklwklwklwklwklwklwklwklwk..",
    ".kkkkkkkkkkkkkkkkkkkkkkkkkkkkkk.",
    ".kllllllllllllllllllllllllllllk.",
    ".kttttttttttttttttttttttttttttk.",
    ".ktttdtttttdttttttttdtttttdtttk.",
    ".kddddddddddddddddddddddddddddk.",
    ".kkkkkkkkkkkkkkkkkkkkkkkkkkkkkk.",
    "..kwk.kldwwkgggyygggkwwwdk.kwk..",
    "...kwkkldwwkggyyyyggkwwwdkkwk...",
    "....kwkldwwkgyyyyyygkwwwdkwk....",
    ".....kkldwwkyyyyyyyykwwwdkk.....",
    "......kldwwkgggyygggkwwwdk......",
    ".....klwdwwkgggyygggkwwwdwk.....",
    ".....klwdwwkkggyyggkkwwwdwk.....",
    ".....klwdwwwkkggggkkdwwwdwk.....",
    ".....klwdwwwdkkggkkwdwwwdwk.....",
    "....klwwdwwwdwkkkkwwdwwwdwwk....",
    "....klwwdwwwdwwwdwwwdwwwdwwk....",
    "....klwwdwwwdkkkkkkwdwwwdwwk....",
    "....klwwdwwwdkppppkwdwwwdwwk....",
    "..kkklwwdwwwdkppppkwdwwwdwwkkk..",
    "..ksssjsssssjsssssjsssssjssssk..",
    "..kjsssssjsssssjsssssjsssssjsk..",
    "..kkkkkkkkkkkkkkkkkkkkkkkkkkkk..",
    "................................",
};

// Every drawing square, of the side its name says.
template <std::size_t N>
constexpr bool cuadrada(const char* const (&filas)[N]) {
    for (const char* f : filas) {
        if (std::string_view(f).size() != N) return false;
    }
    return true;
}
static_assert(std::size(TORRE_16) == 16 && cuadrada(TORRE_16));
static_assert(std::size(TORRE_24) == 24 && cuadrada(TORRE_24));
static_assert(std::size(TORRE_32) == 32 && cuadrada(TORRE_32));

SDL_Color color_de(char c) {
    switch (c) {
        case 'k': return {0x2b, 0x23, 0x20, 255};
        case 'l': return {0xc8, 0x93, 0x5a, 255};
        case 'w': return {0xa8, 0x74, 0x3f, 255};
        case 'd': return {0x7a, 0x4e, 0x2a, 255};
        case 't': return {0x8a, 0x5a, 0x32, 255};
        case 'g': return {0x3f, 0x9a, 0x3a, 255};
        case 'y': return {0xf2, 0xc0, 0x4e, 255};
        case 'p': return {0x5a, 0x3a, 0x1e, 255};
        case 's': return {0xa5, 0x9d, 0x92, 255};
        case 'j': return {0x6f, 0x67, 0x5d, 255};
        default: return {0, 0, 0, 0};
    }
}

// The drawing for a small SIDE, as its rows and the margin cut from each edge; none for the
// sizes the picture itself serves.
struct Pixeles {
    const char* const* filas = nullptr;
    int margen = 0;
};

Pixeles pixeles(int side) {
    switch (side) {
        case 16: return {TORRE_16, 0};
        case 22: return {TORRE_24, 1};
        case 24: return {TORRE_24, 0};
        case 32: return {TORRE_32, 0};
        default: return {};
    }
}

void pinta(const Pixeles& p, int side, const std::string& out) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) throw std::runtime_error(out + ": cannot draw the icon: " + SDL_GetError());
    for (int y = 0; y < side; ++y) {
        auto* fila = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < side; ++x) {
            const SDL_Color c = color_de(p.filas[y + p.margen][x + p.margen]);
            fila[x] = SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a);
        }
    }
    const int saved = IMG_SavePNG(s, out.c_str());
    SDL_FreeSurface(s);
    if (saved != 0) throw std::runtime_error(out + ": cannot save: " + IMG_GetError());
}

void escribe(const std::string& file, const std::string& text) {
    std::ofstream f(file, std::ios::binary);
    if (!(f << text) || !f.flush()) throw std::runtime_error(file + ": cannot write");
}

void rasteriza(const std::string& svg, int side, const std::string& out) {
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, side, side) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!s) throw std::runtime_error(out + ": cannot draw the icon: " + IMG_GetError());
    const bool size_ok = s->w == side && s->h == side;
    const int saved = size_ok ? IMG_SavePNG(s, out.c_str()) : -1;
    const int w = s->w, h = s->h;
    SDL_FreeSurface(s);
    if (!size_ok) {
        throw std::runtime_error(out + ": drawn at " + std::to_string(w) + "x" + std::to_string(h) + ", not " +
                                 std::to_string(side) + "x" + std::to_string(side));
    }
    if (saved != 0) throw std::runtime_error(out + ": cannot save: " + IMG_GetError());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: atalaya_icono IN.svg OUT SIZE...   (writes OUT.svg and OUT-SIZE.png)\n";
        return 2;
    }
    const std::string in = argv[1], out = argv[2];
    std::vector<int> sides;
    for (int i = 3; i < argc; ++i) {
        const std::string a = argv[i];
        int n = 0;
        const auto r = std::from_chars(a.data(), a.data() + a.size(), n);
        if (r.ec != std::errc() || r.ptr != a.data() + a.size() || n < 1 || n > 4096) {
            std::cerr << "atalaya_icono: a size is a whole number of pixels from 1 to 4096, not '" << a << "'\n";
            return 2;
        }
        sides.push_back(n);
    }
    int code = 0;
    IMG_Init(IMG_INIT_PNG);
    try {
        const Cuadrado c = Cuadrado::de(in, lee(in));
        escribe(out + ".svg", c.texto(0));
        for (int n : sides) {
            const std::string png = out + "-" + std::to_string(n) + ".png";
            if (const Pixeles p = pixeles(n); p.filas) {
                pinta(p, n, png);
            } else {
                rasteriza(c.texto(n), n, png);
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "atalaya_icono: " << e.what() << '\n';
        code = 2;
    }
    IMG_Quit();
    return code;
}
