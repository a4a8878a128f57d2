// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/template_assets.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include "engine/asset_error.hpp"

namespace engine {

// Resolves the root's real path once and hands the work to asset_file_problem_in without a `rest`,
// so the file's own real path is then computed in full. If the root cannot be resolved, the file
// is still probed with an empty folder path, and a fault of the file itself is reported before the
// root's error.
std::string asset_file_problem(const std::filesystem::path& root, const std::filesystem::path& file) {
    std::error_code ec;
    const std::filesystem::path inside = std::filesystem::canonical(root, ec);
    if (ec) {
        // As the file is probed first: a file missing or not regular says so.
        const std::string e = asset_file_problem_in({}, file);
        return e.empty() ? "unreadable: " + ec.message() : e;
    }
    return asset_file_problem_in(inside, file);
}

namespace {

// Whether some part of `rest`, the last parts of `file`, is a link (or cannot be looked at):
// one look at each part instead of a walk of the whole path.
bool links_in(const std::filesystem::path& rest, const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    fs::path at = file;
    // The parts only count how many levels to climb: for `ui/icon.svg` this looks at the file,
    // then at `ui`, and stops. Folders above need no look, since the caller's folder path is
    // already real.
    for (auto part = rest.begin(); part != rest.end(); ++part) {
        std::error_code ec;
        const fs::file_status st = fs::symlink_status(at, ec);
        if (ec || st.type() == fs::file_type::symlink) return true;
        at = at.parent_path();
    }
    return false;
}

}  // namespace

// Checks run from cheap to costly, and the first fault found is the one reported. When `rest` is
// given, `file` must be the folder followed by `rest`; this is relied on, not verified.
std::string asset_file_problem_in(const std::filesystem::path& inside, const std::filesystem::path& file, const std::filesystem::path& rest) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::status(file, ec);
    // A missing file may also set `ec`, so the type is tested with it to keep that case for
    // "missing" below.
    if (ec && st.type() != fs::file_type::not_found) return "unreadable: " + ec.message();
    if (st.type() == fs::file_type::not_found) return "missing";
    if (st.type() != fs::file_type::regular) return "not a regular file";
    const auto bytes = fs::file_size(file, ec);
    if (ec) return "unreadable: " + ec.message();
    if (bytes > kMaxAssetBytes) return "larger than " + std::to_string(kMaxAssetBytes >> 20) + " MiB, the most an asset file may take";
    if (inside.empty()) return {};  // the caller says what keeps the folder from being read
    // A file at `rest` below the folder, none of whose parts is a link, has for its real path
    // the folder's followed by those parts: inside.
    const bool below = !rest.empty() && rest.is_relative() &&
                       std::none_of(rest.begin(), rest.end(), [](const fs::path& part) { return part == ".." || part == "." || part.empty(); });
    // The shortcut needs plain part names: with "..", "." or an empty part, the count of parts
    // would no longer match the folders climbed. Such paths, and those with links, take the full
    // resolution below.
    if (below && !links_in(rest, file)) return {};
    const fs::path real = fs::canonical(file, ec);
    if (ec) return "unreadable: " + ec.message();
    const fs::path rel = real.lexically_relative(inside);
    // The comparison goes part by part, so with the folder `/a/assets` a file in `/a/assets2`
    // yields `../assets2/...` and is refused, where a plain prefix test would accept it.
    if (rel.empty() || *rel.begin() == "..") return "outside the assets folder " + inside.string();
    return {};
}

// When opening fails `out` keeps its old content; when a read fails midway it holds the bytes read
// so far, so use it only on true.
bool read_whole(const std::filesystem::path& file, std::string& out) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    out.clear();
    bool ok = true;
    for (char buf[16384];;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // A read interrupted by a signal has failed at nothing and is retried; 0 is the end of the
        // file.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) { ok = n == 0; break; }
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ok;
}

// Purely textual, without touching the disk: `a/../b` is refused although it ends up inside, while
// `a..b` passes because only a whole part equal to ".." counts.
bool stays_inside(const std::string& name) {
    // Read as the string it is: paths here have no root name, and a root directory is a
    // leading '/'.
    if (name.empty() || name.front() == '/') return false;
    for (std::size_t from = 0;;) {
        const std::size_t slash = name.find('/', from);
        if (name.compare(from, slash == std::string::npos ? std::string::npos : slash - from, "..") == 0) return false;
        if (slash == std::string::npos) return true;
        from = slash + 1;
    }
}

// Searches the text for the first `<svg` tag rather than parsing XML. Width and height attributes
// come first, with the viewBox as fallback.
Vec2 svg_size(const std::filesystem::path& file) {
    std::string s;
    if (!read_whole(file, s)) throw AssetError(file.string() + ": missing or unreadable picture");
    const auto open = s.find("<svg");
    const auto close = open == std::string::npos ? open : s.find('>', open);
    if (close == std::string::npos) throw AssetError(file.string() + ": not an SVG picture (no <svg> element)");
    const std::string tag = s.substr(open, close - open);
    auto attr = [&](const std::string& name) -> std::string {
        for (std::size_t at = tag.find(name + "="); at != std::string::npos; at = tag.find(name + "=", at + 1)) {
            // Whitespace must precede the name, or `stroke-width="2"` would be taken for `width`.
            if (at > 0 && !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
            const std::size_t q = at + name.size() + 1;
            if (q >= tag.size() || (tag[q] != '"' && tag[q] != '\'')) continue;
            const auto end = tag.find(tag[q], q + 1);
            if (end != std::string::npos) return tag.substr(q + 1, end - q - 1);
        }
        return {};
    };
    if (s.find("</svg>", close) == std::string::npos && s.compare(close - 1, 2, "/>") != 0) {
        throw AssetError(file.string() + ": the <svg> element is never closed");
    }
    double w = std::atof(attr("width").c_str()), h = std::atof(attr("height").c_str());
    // A missing attribute reads as 0, so one absent side is enough to take both from the viewBox:
    // `0 0 64 32` gives 64 by 32, even if a width was given.
    if (w <= 0 || h <= 0) {
        std::istringstream vb(attr("viewBox"));
        double x = 0, y = 0;
        vb >> x >> y >> w >> h;
    }
    // Written as `!(w > 0)` so that NaN, which passes the `<= 0` test above, is caught too.
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) {
        throw AssetError(file.string() + ": the <svg> element gives no finite width and height");
    }
    return {w, h};
}

// Walks the chunks in file order, each an 8-byte header (name, little-endian size) and its
// content, until the data chunk decides the result.
std::string wav_problem(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    char h[12] = {};
    f.read(h, 12);
    if (f.gcount() != 12 || std::string(h, 4) != "RIFF" || std::string(h + 8, 4) != "WAVE") return "not a WAV file";
    auto le32 = [](const unsigned char* b) { return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24; };
    // Stays 0 until a format chunk is read, which is how sound data arriving first is noticed.
    std::uint32_t bloque = 0;  // bytes of one sample frame, from the format chunk
    for (;;) {
        unsigned char c[8];
        f.read(reinterpret_cast<char*>(c), 8);
        if (f.gcount() != 8) return "a WAV file without sound data";
        const std::uint32_t size = le32(c + 4);
        if (std::memcmp(c, "fmt ", 4) == 0) {
            unsigned char fmt[16] = {};
            f.read(reinterpret_cast<char*>(fmt), 16);
            if (f.gcount() != 16 || size < 16) return "a WAV file with a broken format chunk";
            bloque = std::uint32_t(fmt[12]) | std::uint32_t(fmt[13]) << 8;
            const std::uint32_t rate = le32(fmt + 4);
            const std::uint32_t channels = std::uint32_t(fmt[2]) | std::uint32_t(fmt[3]) << 8;
            if (rate == 0 || rate > kMaxSampleRate) return "a WAV file whose sample rate is not between 1 and " + std::to_string(kMaxSampleRate) + " Hz";
            if (channels == 0) return "a WAV file with no channels";
            // Skips what remains of the chunk, plus the pad byte that follows an odd size: 18
            // skips 2 bytes, 17 skips 1 and the pad. The size check above keeps the subtraction
            // from wrapping.
            f.seekg(static_cast<std::streamoff>(size - 16 + (size & 1)), std::ios::cur);
        } else if (std::memcmp(c, "data", 4) == 0) {
            if (bloque == 0) return "a WAV file whose sound data comes without a format";
            const auto start = f.tellg();
            f.seekg(0, std::ios::end);
            const auto have = static_cast<std::uint64_t>(f.tellg() - start);
            // The declared size may exceed what the file holds, so the smaller of the two counts:
            // with 4-byte frames, 1000 declared but 2 present is refused, while 400 present is
            // enough.
            if (std::min<std::uint64_t>(size, have) < bloque) return "a WAV file with no sound in it";
            return {};
        } else {
            f.seekg(static_cast<std::streamoff>(size + (size & 1)), std::ios::cur);
        }
        if (!f) return "a WAV file without sound data";
    }
}

}  // namespace engine
