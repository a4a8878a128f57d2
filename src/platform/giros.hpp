#pragma once
// Turned and mirrored copies of textures, for SDL's software renderer. There every
// SDL_RenderCopyEx scales and turns a new surface (about half a millisecond a sprite), while a
// battle draws a thousand sprites turned by their walk or mirrored by their heading each frame.
// Here each texture is turned once per whole degree, side and size on screen, bilinearly on
// premultiplied alpha (from a half or quarter size of it when drawn smaller than that), and kept
// as a texture of its own that SDL copies pixel for pixel; the least recently drawn copies go
// when the memory they take passes a budget.

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <tuple>
#include <vector>

namespace platform {

class CacheGiros {
public:
    static constexpr std::size_t kPresupuesto = 48u << 20;  // bytes of pixels, copies and sources
    static constexpr int kPasos = 360;                       // angles a turn is rounded to

    // A texture turned: its size in screen pixels (the turned picture's bounding box, centred on
    // the picture's centre).
    struct Giro {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        double grados = 0.0;  // the angle it was turned by, clockwise, after rounding
    };

    explicit CacheGiros(SDL_Renderer* r, std::size_t presupuesto = kPresupuesto) : r_(r), presupuesto_(presupuesto) {}
    ~CacheGiros();
    CacheGiros(const CacheGiros&) = delete;
    CacheGiros& operator=(const CacheGiros&) = delete;

    // `tex` scaled to ancho x alto pixels, mirrored left to right when `espejo`, then turned
    // clockwise by `grados` rounded to the nearest step; nullptr when it cannot be made or alone
    // would not fit in the budget. The copy stays valid until the next call or olvida(tex).
    const Giro* giro(SDL_Texture* tex, double grados, bool espejo, int ancho, int alto);
    // Drops every copy of a texture about to be destroyed.
    void olvida(SDL_Texture* tex);
    void vacia();

    std::size_t bytes() const { return bytes_; }
    std::size_t presupuesto() const { return presupuesto_; }
    void set_presupuesto(std::size_t b);
    std::size_t copias() const { return lru_.size(); }
    // Draws served from a copy made before, and copies made.
    std::uint64_t aciertos() const { return aciertos_; }
    std::uint64_t fallos() const { return fallos_; }

private:
    // A texture's pixels, premultiplied, with a transparent border of one pixel; then the same
    // at half the size, a quarter... as far as drawing small asks for.
    struct Nivel {
        std::vector<std::uint32_t> px;
        int w = 0, h = 0;  // without the border
    };
    struct Fuente {
        std::vector<Nivel> niveles;
        int copias = 0;
        std::size_t bytes = 0;
    };
    using Clave = std::tuple<SDL_Texture*, int, bool, int, int>;
    struct Copia {
        Clave clave;
        Giro giro;
        std::size_t bytes = 0;
    };

    Fuente* fuente(SDL_Texture* tex);
    // The level to draw `f` from at ancho x alto: the smallest still at least that large.
    const Nivel* nivel(Fuente& f, int ancho, int alto);
    // Frees a copy, and its texture's source with its last copy unless that texture is `guarda`.
    void echa(std::list<Copia>::iterator it, SDL_Texture* guarda);
    void suelta(std::map<SDL_Texture*, Fuente>::iterator f);
    // Frees the least recently drawn copies until `extra` more bytes fit; never `guarda`'s source.
    void haz_sitio(std::size_t extra, SDL_Texture* guarda);

    SDL_Renderer* r_;
    std::size_t presupuesto_;
    std::size_t bytes_ = 0;
    std::list<Copia> lru_;  // most recently drawn first
    std::map<Clave, std::list<Copia>::iterator> copias_;
    std::map<SDL_Texture*, Fuente> fuentes_;
    std::uint64_t aciertos_ = 0, fallos_ = 0;
    std::vector<std::uint32_t> lienzo_;  // reused for each new copy
};

// Reads a texture's pixels back as ARGB8888, straight alpha, row after row; false when the
// renderer cannot draw into a texture.
bool lee_textura(SDL_Renderer* r, SDL_Texture* tex, std::vector<std::uint32_t>& px, int& w, int& h);

// The picture `src` (w x h, premultiplied ARGB) scaled to ancho x alto, mirrored if asked and
// turned clockwise by `grados` about its centre, sampled bilinearly, into `dst` (dw x dh,
// straight alpha), centred. `src` has a transparent border of one pixel around its w x h.
void gira(const std::uint32_t* src, int w, int h, int ancho, int alto, double grados, bool espejo, std::uint32_t* dst,
          int dw, int dh);

// The bounding box of a w x h picture turned by `grados`, with a pixel to spare on each side
// for the soft edge.
void caja_girada(int w, int h, double grados, int& dw, int& dh);

}  // namespace platform
