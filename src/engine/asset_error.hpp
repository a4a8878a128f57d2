// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a broken asset raises: a template, picture or sound that is missing, malformed or not
// what the game needs of it. The message names the file (or the node) and what is wrong.

#include <stdexcept>

namespace engine {

class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
