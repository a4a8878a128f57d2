// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mo_file.hpp"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace app {

std::map<std::string, std::string> read_mo(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot read the catalogue");
    const std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto bad = [&](const char* why) { return std::runtime_error(file.string() + ": not a gettext catalogue (" + why + ")"); };
    // The .mo header is seven 32-bit words, so the words read at 8, 12 and 16 lie within these 28
    // bytes.
    if (data.size() < 28) throw bad("too short");
    // The magic number tells the byte order the rest is written in.
    auto word_at = [&](std::size_t at, bool swap) {
        if (at + 4 > data.size()) throw bad("a table runs past the end");
        std::uint32_t w = 0;
        for (int i = 0; i < 4; ++i) {
            // Builds the word from its lowest byte up, whatever the host's own order; swap takes
            // the bytes from the far end. The cast through unsigned char keeps bytes from 0x80 up
            // from being sign-extended.
            const auto b = static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + static_cast<std::size_t>(swap ? 3 - i : i)]));
            w |= b << (8 * i);
        }
        return w;
    };
    bool swap = false;
    if (word_at(0, false) != 0x950412deu) {
        if (word_at(0, true) != 0x950412deu) throw bad("wrong magic number");
        swap = true;
    }
    auto word = [&](std::size_t at) { return word_at(at, swap); };
    const std::uint32_t count = word(8), originals = word(12), translations = word(16);
    auto text = [&](std::uint32_t table, std::uint32_t i) {
        // An entry is two words, length then offset: entry 3 of a table at 28 starts at 28 + 24 =
        // 52.
        const std::size_t entry = table + std::size_t{8} * i;
        const std::uint32_t length = word(entry), offset = word(entry + 4);
        // substr would quietly shorten a string that runs past the end, so it is refused first.
        if (std::size_t{offset} + length > data.size()) throw bad("a string runs past the end");
        return data.substr(offset, length);
    };
    std::map<std::string, std::string> sentences;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string original = text(originals, i);
        if (original.empty()) continue;  // the header
        // emplace keeps the first of two equal originals.
        sentences.emplace(std::move(original), text(translations, i));
    }
    return sentences;
}

}  // namespace app
