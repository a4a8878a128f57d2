// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A band of rows of an SVG picture as a document of its own: the same document with its root
// element's viewBox cut to the band, so that several workers can rasterise one large picture at
// once, each a band. Only a root whose size the band can be cut from plainly is taken: a width
// and height in user units or px, or a viewBox, or both of the same proportions, and no
// preserveAspectRatio. What the picture draws in % of its viewport would change with the band:
// the game's large pictures give their lengths in user units.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct SvgRoot {
    double width = 0, height = 0;              // the picture's size
    double view_x = 0, view_y = 0, view_w = 0, view_h = 0;  // its viewBox
    std::size_t begin = 0, end = 0;            // where the root's start tag is, '<' to after '>'
    std::string others;                        // its other attributes, as written, each after a space
};

// The root's size and viewBox, or nothing when the document cannot be cut into bands.
std::optional<SvgRoot> svg_root(std::string_view svg);

// Rows [top, bottom) of the picture rasterised `rows` rows high, as a document of its own,
// (bottom - top) / rows of its height: rasterised at the whole one's width, it gives those rows.
std::string svg_band(std::string_view svg, const SvgRoot& root, int top, int bottom, int rows);

}  // namespace platform
