#include "platform/giros.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform {

namespace {

constexpr std::uint32_t kPar = 0x00ff00ffu;  // red and blue, or alpha and green shifted down

// a + (b - a) * t / 256 on each of the four channels.
std::uint32_t mezcla(std::uint32_t a, std::uint32_t b, std::uint32_t t) {
    const std::uint32_t u = 256 - t;
    const std::uint32_t rb = (((a & kPar) * u + (b & kPar) * t) >> 8) & kPar;
    const std::uint32_t ag = ((((a >> 8) & kPar) * u + ((b >> 8) & kPar) * t) >> 8) & kPar;
    return rb | (ag << 8);
}

std::uint32_t premultiplica(std::uint32_t p) {
    const std::uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    auto c = [a](std::uint32_t v) { return (v * a + 127) / 255; };
    return (a << 24) | (c((p >> 16) & 0xff) << 16) | (c((p >> 8) & 0xff) << 8) | c(p & 0xff);
}

// 255 * 65536 / a, to take the alpha back out of a premultiplied colour.
const std::array<std::uint32_t, 256>& inversos() {
    static const std::array<std::uint32_t, 256> t = [] {
        std::array<std::uint32_t, 256> v{};
        for (std::uint32_t a = 1; a < 256; ++a) v[a] = (255u * 65536u + a / 2) / a;
        return v;
    }();
    return t;
}

std::uint32_t despremultiplica(std::uint32_t p) {
    const std::uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    const std::uint32_t k = inversos()[a];
    auto c = [k](std::uint32_t v) { return std::min<std::uint32_t>(255, (v * k + 0x8000) >> 16); };
    return (a << 24) | (c((p >> 16) & 0xff) << 16) | (c((p >> 8) & 0xff) << 8) | c(p & 0xff);
}

}  // namespace

void caja_girada(int w, int h, double grados, int& dw, int& dh) {
    const double r = grados * (3.14159265358979323846 / 180.0);
    const double c = std::abs(std::cos(r)), s = std::abs(std::sin(r));
    // A hair's tolerance, so that a quarter turn keeps the picture's own size.
    dw = static_cast<int>(std::ceil(w * c + h * s - 1e-6)) + 2;
    dh = static_cast<int>(std::ceil(w * s + h * c - 1e-6)) + 2;
}

void gira(const std::uint32_t* src, int w, int h, double grados, bool espejo, std::uint32_t* dst, int dw, int dh) {
    const double r = grados * (3.14159265358979323846 / 180.0);
    const double c = std::cos(r), s = std::sin(r);
    const int paso = w + 2;  // the source's row, border included
    // Sample positions in 16.16 fixed point, in the source's pixel indices (centres at i + 0.5).
    const double ex = espejo ? -1.0 : 1.0;
    const auto du = static_cast<std::int32_t>(std::lround(ex * c * 65536.0));
    const auto dv = static_cast<std::int32_t>(std::lround(-s * 65536.0));
    for (int y = 0; y < dh; ++y) {
        const double dx = 0.5 - dw * 0.5, dy = y + 0.5 - dh * 0.5;
        double u = c * dx + s * dy, v = -s * dx + c * dy;
        u = espejo ? w * 0.5 - u : u + w * 0.5;
        auto fu = static_cast<std::int32_t>(std::lround((u - 0.5) * 65536.0));
        auto fv = static_cast<std::int32_t>(std::lround((v + h * 0.5 - 0.5) * 65536.0));
        std::uint32_t* out = dst + static_cast<std::ptrdiff_t>(y) * dw;
        for (int x = 0; x < dw; ++x, fu += du, fv += dv) {
            const std::int32_t x0 = fu >> 16, y0 = fv >> 16;
            if (x0 < -1 || x0 >= w || y0 < -1 || y0 >= h) {
                out[x] = 0;
                continue;
            }
            const std::uint32_t tx = (static_cast<std::uint32_t>(fu) >> 8) & 0xff;
            const std::uint32_t ty = (static_cast<std::uint32_t>(fv) >> 8) & 0xff;
            const std::uint32_t* p = src + static_cast<std::ptrdiff_t>(y0 + 1) * paso + (x0 + 1);
            const std::uint32_t arriba = mezcla(p[0], p[1], tx);
            const std::uint32_t abajo = mezcla(p[paso], p[paso + 1], tx);
            out[x] = despremultiplica(mezcla(arriba, abajo, ty));
        }
    }
}

bool lee_textura(SDL_Renderer* r, SDL_Texture* tex, std::vector<std::uint32_t>& px, int& w, int& h) {
    if (SDL_QueryTexture(tex, nullptr, nullptr, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    SDL_Texture* lienzo = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!lienzo) return false;
    SDL_Texture* antes = SDL_GetRenderTarget(r);
    Uint8 cr = 0, cg = 0, cb = 0, ca = 0, mr = 0, mg = 0, mb = 0, ma = 0;
    SDL_BlendMode modo_r = SDL_BLENDMODE_NONE, modo_t = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawColor(r, &cr, &cg, &cb, &ca);
    SDL_GetRenderDrawBlendMode(r, &modo_r);
    SDL_GetTextureColorMod(tex, &mr, &mg, &mb);
    SDL_GetTextureAlphaMod(tex, &ma);
    SDL_GetTextureBlendMode(tex, &modo_t);
    bool ok = SDL_SetRenderTarget(r, lienzo) == 0;
    if (ok) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_RenderClear(r);
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
        px.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        ok = SDL_RenderCopy(r, tex, nullptr, nullptr) == 0 &&
             SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4) == 0;
    }
    SDL_SetRenderTarget(r, antes);
    SDL_SetRenderDrawColor(r, cr, cg, cb, ca);
    SDL_SetRenderDrawBlendMode(r, modo_r);
    SDL_SetTextureColorMod(tex, mr, mg, mb);
    SDL_SetTextureAlphaMod(tex, ma);
    SDL_SetTextureBlendMode(tex, modo_t);
    SDL_DestroyTexture(lienzo);
    return ok;
}

CacheGiros::~CacheGiros() { vacia(); }

void CacheGiros::vacia() {
    for (Copia& c : lru_) SDL_DestroyTexture(c.giro.tex);
    lru_.clear();
    copias_.clear();
    fuentes_.clear();
    bytes_ = 0;
}

void CacheGiros::set_presupuesto(std::size_t b) {
    presupuesto_ = b;
    haz_sitio(0, nullptr);
}

void CacheGiros::echa(std::list<Copia>::iterator it, SDL_Texture* guarda) {
    SDL_Texture* de = std::get<0>(it->clave);
    SDL_DestroyTexture(it->giro.tex);
    bytes_ -= it->bytes;
    copias_.erase(it->clave);
    lru_.erase(it);
    auto f = fuentes_.find(de);
    if (f != fuentes_.end() && --f->second.copias <= 0 && de != guarda) suelta(f);
}

void CacheGiros::suelta(std::map<SDL_Texture*, Fuente>::iterator f) {
    bytes_ -= f->second.px.size() * sizeof(std::uint32_t);
    fuentes_.erase(f);
}

void CacheGiros::haz_sitio(std::size_t extra, SDL_Texture* guarda) {
    while (!lru_.empty() && bytes_ + extra > presupuesto_) echa(std::prev(lru_.end()), guarda);
}

void CacheGiros::olvida(SDL_Texture* tex) {
    for (auto it = lru_.begin(); it != lru_.end();) {
        auto siguiente = std::next(it);
        if (std::get<0>(it->clave) == tex) echa(it, nullptr);
        it = siguiente;
    }
    if (auto f = fuentes_.find(tex); f != fuentes_.end()) suelta(f);
}

CacheGiros::Fuente* CacheGiros::fuente(SDL_Texture* tex) {
    if (auto f = fuentes_.find(tex); f != fuentes_.end()) return &f->second;
    int w = 0, h = 0;
    if (SDL_QueryTexture(tex, nullptr, nullptr, &w, &h) != 0) return nullptr;
    const std::size_t bytes = static_cast<std::size_t>(w + 2) * static_cast<std::size_t>(h + 2) * sizeof(std::uint32_t);
    if (bytes > presupuesto_) return nullptr;
    haz_sitio(bytes, tex);
    std::vector<std::uint32_t> leidos;
    if (!lee_textura(r_, tex, leidos, w, h)) return nullptr;
    Fuente f;
    f.w = w;
    f.h = h;
    f.px.assign(static_cast<std::size_t>(w + 2) * static_cast<std::size_t>(h + 2), 0u);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* in = leidos.data() + static_cast<std::ptrdiff_t>(y) * w;
        std::uint32_t* out = f.px.data() + static_cast<std::ptrdiff_t>(y + 1) * (w + 2) + 1;
        for (int x = 0; x < w; ++x) out[x] = premultiplica(in[x]);
    }
    bytes_ += bytes;
    return &fuentes_.emplace(tex, std::move(f)).first->second;
}

const CacheGiros::Giro* CacheGiros::giro(SDL_Texture* tex, double grados, bool espejo) {
    int paso = static_cast<int>(std::lround(grados * kPasos / 360.0)) % kPasos;
    if (paso < 0) paso += kPasos;
    const Clave clave{tex, paso, espejo};
    if (auto it = copias_.find(clave); it != copias_.end()) {
        lru_.splice(lru_.begin(), lru_, it->second);
        return &it->second->giro;
    }
    const double exacto = paso * 360.0 / kPasos;
    int tw = 0, th = 0;
    if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0) return nullptr;
    int dw = 0, dh = 0;
    caja_girada(tw, th, exacto, dw, dh);
    const std::size_t bytes = static_cast<std::size_t>(dw) * static_cast<std::size_t>(dh) * sizeof(std::uint32_t);
    const bool sin_fuente = fuentes_.find(tex) == fuentes_.end();
    const std::size_t fuente_bytes =
        sin_fuente ? static_cast<std::size_t>(tw + 2) * static_cast<std::size_t>(th + 2) * sizeof(std::uint32_t) : 0;
    if (bytes + fuente_bytes > presupuesto_) return nullptr;
    Fuente* f = fuente(tex);
    if (!f) return nullptr;
    haz_sitio(bytes, tex);
    lienzo_.resize(static_cast<std::size_t>(dw) * static_cast<std::size_t>(dh));
    gira(f->px.data(), f->w, f->h, exacto, espejo, lienzo_.data(), dw, dh);
    SDL_Texture* t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, dw, dh);
    if (!t || SDL_UpdateTexture(t, nullptr, lienzo_.data(), dw * 4) != 0) {
        if (t) SDL_DestroyTexture(t);
        if (f->copias == 0) suelta(fuentes_.find(tex));
        return nullptr;
    }
    ++f->copias;
    bytes_ += bytes;
    lru_.push_front(Copia{clave, Giro{t, dw, dh, exacto}, bytes});
    copias_[clave] = lru_.begin();
    return &lru_.front().giro;
}

}  // namespace platform
