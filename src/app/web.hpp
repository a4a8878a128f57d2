// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game in a browser page (the WebAssembly build, tools/web/): the window's loop gives the
// browser its turn at the end of every frame shown, and goes on at the browser's next frame
// callback (requestAnimationFrame), which paces it as the display refreshes.

namespace app::web {

// Returns at the browser's next frame callback; the page draws and handles its input meanwhile.
void next_frame();

}  // namespace app::web
