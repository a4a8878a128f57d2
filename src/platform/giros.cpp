/*
 * Turns textures in software and keeps the turned copies for reuse. CacheGiros::giro rounds the
 * angle to a step and looks for a copy with the same texture, step, mirroring and size. On a miss,
 * fuente reads the texture back as premultiplied pixels, nivel picks a halved version close to the
 * wanted size, and gira samples it into a buffer that becomes a new texture. Sources and copies
 * share one byte budget, and the copies used longest ago go first. Textures are known by their
 * address, so olvida must be called before an address can be reused for another picture.
 */
#include "platform/giros.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/math.hpp"

namespace platform {

namespace {

constexpr std::uint32_t kPar = 0x00ff00ffu;  // red and blue, or alpha and green shifted down

// a + (b - a) * t / 256 on each of the four channels.
std::uint32_t mezcla(std::uint32_t a, std::uint32_t b, std::uint32_t t) {
    // The weights add up to 256, so t = 0 gives a exactly, while b is never reached in full with t
    // at most 255.
    const std::uint32_t u = 256 - t;
    // Two channels are worked at once, each with 16 bits of room: 255 * 256 = 65280 does not spill
    // into its neighbour. Halfway between 100 and 200, (100 * 128 + 200 * 128) >> 8 = 150.
    const std::uint32_t rb = (((a & kPar) * u + (b & kPar) * t) >> 8) & kPar;
    const std::uint32_t ag = ((((a >> 8) & kPar) * u + ((b >> 8) & kPar) * t) >> 8) & kPar;
    return rb | (ag << 8);
}

// Weighs each colour by its alpha, so that transparent pixels add no colour when neighbours are
// mixed. A channel of 200 at alpha 128 becomes (25600 + 127) / 255 = 100.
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
        // Entry 0 stays 0, as there is no colour to recover there; a / 2 rounds to the nearest.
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
    // Undoes the premultiplying to within rounding: 100 at alpha 128 gives (100 * 130560 + 32768)
    // >> 16 = 199, from an original 200. The product fits 32 bits even at alpha 1, where 255 *
    // 16711680 = 4261478400.
    auto c = [k](std::uint32_t v) { return std::min<std::uint32_t>(255, (v * k + 0x8000) >> 16); };
    return (a << 24) | (c((p >> 16) & 0xff) << 16) | (c((p >> 8) & 0xff) << 8) | c(p & 0xff);
}

}  // namespace

// The box around the turned rectangle, plus one pixel on each side for the soft edge. For 100 x
// 50, a quarter turn gives 52 x 102.
void caja_girada(int w, int h, double grados, int& dw, int& dh) {
    const double r = grados * (engine::kPi / 180.0);
    const double c = std::abs(std::cos(r)), s = std::abs(std::sin(r));
    // A hair's tolerance, so that a quarter turn keeps the picture's own size.
    dw = static_cast<int>(std::ceil(w * c + h * s - 1e-6)) + 2;
    dh = static_cast<int>(std::ceil(w * s + h * c - 1e-6)) + 2;
}

// Works backwards: each target pixel's centre is turned back into the source and the four pixels
// around it are mixed. src must be premultiplied with a transparent border one pixel wide, w + 2
// pixels a row; dst receives dw * dh pixels of straight alpha. Positive angles turn clockwise with
// y pointing down.
void gira(const std::uint32_t* src, int w, int h, int ancho, int alto, double grados, bool espejo, std::uint32_t* dst,
          int dw, int dh) {
    const double r = grados * (engine::kPi / 180.0);
    const double c = std::cos(r), s = std::sin(r);
    const double kx = static_cast<double>(w) / ancho, ky = static_cast<double>(h) / alto;  // source pixels a screen pixel
    const int paso = w + 2;  // the source's row, border included
    // Sample positions in 16.16 fixed point, in the source's pixel indices (centres at i + 0.5).
    const double ex = espejo ? -1.0 : 1.0;
    // How far the sample moves in the source for one pixel to the right. The mirroring touches
    // only the source's horizontal axis, so the picture is mirrored before it is turned.
    const auto du = static_cast<std::int32_t>(std::lround(ex * c * kx * 65536.0));
    const auto dv = static_cast<std::int32_t>(std::lround(-s * ky * 65536.0));
    for (int y = 0; y < dh; ++y) {
        const double dx = 0.5 - dw * 0.5, dy = y + 0.5 - dh * 0.5;
        const double u = (c * dx + s * dy) * kx, v = (-s * dx + c * dy) * ky;
        // Each row starts from a fresh calculation, so the rounding of du and dv adds up along one
        // row only. Positions must stay within 32768 source pixels of zero to fit 16.16.
        auto fu = static_cast<std::int32_t>(std::lround((ex * u + w * 0.5 - 0.5) * 65536.0));
        auto fv = static_cast<std::int32_t>(std::lround((v + h * 0.5 - 0.5) * 65536.0));
        std::uint32_t* out = dst + static_cast<std::ptrdiff_t>(y) * dw;
        for (int x = 0; x < dw; ++x, fu += du, fv += dv) {
            // The shift rounds down for negatives too: -0.25 gives -1, the border column, where a
            // division would give 0.
            const std::int32_t x0 = fu >> 16, y0 = fv >> 16;
            // Index -1 and index w - 1 are allowed because their pairs reach into the border;
            // anything further would read outside the buffer.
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

// Reads the pixels by drawing the texture onto a temporary target, which works for textures that
// cannot be locked. px holds the picture only when this returns true, and the renderer must
// support target textures.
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
    // From here on a failure falls through to the restoring below instead of returning early.
    bool ok = SDL_SetRenderTarget(r, lienzo) == 0;
    if (ok) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_RenderClear(r);
        // Tint, alpha and blending are switched off so that the stored colours and alpha arrive
        // unchanged.
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
        px.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        ok = SDL_RenderCopy(r, tex, nullptr, nullptr) == 0 &&
             SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4) == 0;
    }
    // Done on failure too, and before lienzo is destroyed, so the caller's drawing goes on with
    // its own target, colours and modes.
    SDL_SetRenderTarget(r, antes);
    SDL_SetRenderDrawColor(r, cr, cg, cb, ca);
    SDL_SetRenderDrawBlendMode(r, modo_r);
    SDL_SetTextureColorMod(tex, mr, mg, mb);
    SDL_SetTextureAlphaMod(tex, ma);
    SDL_SetTextureBlendMode(tex, modo_t);
    SDL_DestroyTexture(lienzo);
    return ok;
}

// Destroying a renderer frees its textures as well, so the cache has to go before its renderer.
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

// Drops one copy, and its source with it when no copies are left. guarda names a source to keep
// even then, because the caller is still working with it.
void CacheGiros::echa(std::list<Copia>::iterator it, SDL_Texture* guarda) {
    // Taken out first, since erasing the list entry destroys the key.
    SDL_Texture* de = std::get<0>(it->clave);
    SDL_DestroyTexture(it->giro.tex);
    bytes_ -= it->bytes;
    copias_.erase(it->clave);
    lru_.erase(it);
    auto f = fuentes_.find(de);
    // The count goes down for the guarded source as well; only its release is held back.
    if (f != fuentes_.end() && --f->second.copias <= 0 && de != guarda) suelta(f);
}

void CacheGiros::suelta(std::map<SDL_Texture*, Fuente>::iterator f) {
    bytes_ -= f->second.bytes;
    fuentes_.erase(f);
}

// Can end with the list empty and the budget still exceeded, as sources are released only through
// their copies; callers test beforehand whether the new data can fit.
void CacheGiros::haz_sitio(std::size_t extra, SDL_Texture* guarda) {
    while (!lru_.empty() && bytes_ + extra > presupuesto_) echa(std::prev(lru_.end()), guarda);
}

void CacheGiros::olvida(SDL_Texture* tex) {
    for (auto it = lru_.begin(); it != lru_.end();) {
        // Taken before echa, which invalidates it.
        auto siguiente = std::next(it);
        if (std::get<0>(it->clave) == tex) echa(it, nullptr);
        it = siguiente;
    }
    // Usually echa has already released the source with its last copy; this covers one held
    // without copies.
    if (auto f = fuentes_.find(tex); f != fuentes_.end()) suelta(f);
}

CacheGiros::Fuente* CacheGiros::fuente(SDL_Texture* tex) {
    if (auto f = fuentes_.find(tex); f != fuentes_.end()) return &f->second;
    int w = 0, h = 0;
    if (SDL_QueryTexture(tex, nullptr, nullptr, &w, &h) != 0) return nullptr;
    const std::size_t bytes = static_cast<std::size_t>(w + 2) * static_cast<std::size_t>(h + 2) * sizeof(std::uint32_t);
    if (bytes > presupuesto_) return nullptr;
    // Room is made before reading, so that the old copies and the new pixels do not add up beyond
    // the budget.
    haz_sitio(bytes, tex);
    std::vector<std::uint32_t> leidos;
    if (!lee_textura(r_, tex, leidos, w, h)) return nullptr;
    Nivel n;
    n.w = w;
    n.h = h;
    // Starts all transparent; the loop fills only the inside, leaving the border that gira reads
    // at the edges.
    n.px.assign(static_cast<std::size_t>(w + 2) * static_cast<std::size_t>(h + 2), 0u);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* in = leidos.data() + static_cast<std::ptrdiff_t>(y) * w;
        std::uint32_t* out = n.px.data() + static_cast<std::ptrdiff_t>(y + 1) * (w + 2) + 1;
        for (int x = 0; x < w; ++x) out[x] = premultiplica(in[x]);
    }
    Fuente f;
    f.niveles.push_back(std::move(n));
    f.bytes = bytes;
    bytes_ += bytes;
    // A map does not move its elements, so the pointer stays good until this source is released.
    return &fuentes_.emplace(tex, std::move(f)).first->second;
}

// Finds the smallest level no smaller than the wanted size on either side, building halves as
// needed. For 90 x 60 from 400 x 300 it makes 200 x 150 and 100 x 75 and stops there, as 50 is
// less than 90. A source already smaller than the target is used as it is.
const CacheGiros::Nivel* CacheGiros::nivel(Fuente& f, int ancho, int alto) {
    std::size_t i = 0;
    for (;; ++i) {
        if (i + 1 == f.niveles.size()) {
            const Nivel& g = f.niveles[i];
            if (g.w / 2 < std::max(ancho, 1) || g.h / 2 < std::max(alto, 1)) break;
            // Half the size, each pixel the mean of four (premultiplied, so the edges stay clean).
            Nivel m;
            m.w = (g.w + 1) / 2;
            m.h = (g.h + 1) / 2;
            m.px.assign(static_cast<std::size_t>(m.w + 2) * static_cast<std::size_t>(m.h + 2), 0u);
            const int pg = g.w + 2;
            for (int y = 0; y < m.h; ++y) {
                // Indices count the border, hence the + 1. An odd size rounds up and repeats its
                // last line: 5 rows give 3, the last made from row 5 twice.
                const int y0 = 2 * y + 1, y1 = std::min(2 * y + 2, g.h);
                std::uint32_t* out = m.px.data() + static_cast<std::ptrdiff_t>(y + 1) * (m.w + 2) + 1;
                for (int x = 0; x < m.w; ++x) {
                    const int x0 = 2 * x + 1, x1 = std::min(2 * x + 2, g.w);
                    const std::uint32_t q[4] = {g.px[static_cast<std::size_t>(y0 * pg + x0)], g.px[static_cast<std::size_t>(y0 * pg + x1)],
                                                g.px[static_cast<std::size_t>(y1 * pg + x0)], g.px[static_cast<std::size_t>(y1 * pg + x1)]};
                    std::uint32_t v = 0;
                    for (int k = 0; k < 32; k += 8) {
                        const std::uint32_t sum = ((q[0] >> k) & 0xff) + ((q[1] >> k) & 0xff) + ((q[2] >> k) & 0xff) + ((q[3] >> k) & 0xff);
                        v |= ((sum + 2) / 4) << k;
                    }
                    out[x] = v;
                }
            }
            const std::size_t b = m.px.size() * sizeof(std::uint32_t);
            f.bytes += b;
            bytes_ += b;
            // May move the levels in memory, so g must not be used after this.
            f.niveles.push_back(std::move(m));
        }
        const Nivel& siguiente = f.niveles[i + 1];
        // Stops at levels that an earlier, smaller request built but that are too small for this
        // one.
        if (siguiente.w < ancho || siguiente.h < alto) break;
    }
    return &f.niveles[i];
}

// Returns null when the copy cannot fit the budget or SDL fails. The pointer is good only until
// that copy is evicted, which a later call may do.
const CacheGiros::Giro* CacheGiros::giro(SDL_Texture* tex, double grados, bool espejo, int ancho, int alto) {
    ancho = std::max(ancho, 1);
    alto = std::max(alto, 1);
    // Rounding comes before the remainder, so an angle just under 360 becomes step 0; negative
    // steps are wrapped up into range.
    int paso = static_cast<int>(std::lround(grados * kPasos / 360.0)) % kPasos;
    if (paso < 0) paso += kPasos;
    const Clave clave{tex, paso, espejo, ancho, alto};
    if (auto it = copias_.find(clave); it != copias_.end()) {
        // splice moves the entry to the front without invalidating the iterator stored in copias_.
        lru_.splice(lru_.begin(), lru_, it->second);
        ++aciertos_;
        return &it->second->giro;
    }
    // Turned by the step's angle, not the one asked for, so the copy suits all requests that share
    // its key.
    const double exacto = paso * 360.0 / kPasos;
    int tw = 0, th = 0;
    if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0) return nullptr;
    int dw = 0, dh = 0;
    caja_girada(ancho, alto, exacto, dw, dh);
    const std::size_t bytes = static_cast<std::size_t>(dw) * static_cast<std::size_t>(dh) * sizeof(std::uint32_t);
    const bool sin_fuente = fuentes_.find(tex) == fuentes_.end();
    // The source and its smaller levels take at most a third more than the source.
    const std::size_t fuente_bytes =
        sin_fuente ? static_cast<std::size_t>(tw + 2) * static_cast<std::size_t>(th + 2) * sizeof(std::uint32_t) * 4 / 3 : 0;
    if (bytes + fuente_bytes > presupuesto_) return nullptr;
    Fuente* f = fuente(tex);
    if (!f) return nullptr;
    const Nivel* n = nivel(*f, ancho, alto);
    // Comes after nivel, whose new levels already count in bytes_. Passing tex keeps alive the
    // source that f and n point into.
    haz_sitio(bytes, tex);
    lienzo_.resize(static_cast<std::size_t>(dw) * static_cast<std::size_t>(dh));
    gira(n->px.data(), n->w, n->h, ancho, alto, exacto, espejo, lienzo_.data(), dw, dh);
    SDL_Texture* t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, dw, dh);
    if (!t || SDL_UpdateTexture(t, nullptr, lienzo_.data(), dw * 4) != 0) {
        if (t) SDL_DestroyTexture(t);
        // Without a copy the source would be out of haz_sitio's reach and hold its bytes until
        // olvida or vacia.
        if (f->copias == 0) suelta(fuentes_.find(tex));
        return nullptr;
    }
    ++f->copias;
    ++fallos_;
    bytes_ += bytes;
    lru_.push_front(Copia{clave, Giro{t, dw, dh, exacto}, bytes});
    copias_[clave] = lru_.begin();
    return &lru_.front().giro;
}

}  // namespace platform
