// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/web.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The loop's stack is kept while the page runs (Asyncify), so the window's loop stays as it is
// on the desktop: the frame clock, the fixed steps and the scripted window's one step a frame.
// The page hears of each frame shown (Module.onFrame), for its first-frame and frame-time figures.
EM_ASYNC_JS(void, atalaya_next_frame, (), {
    if (Module.onFrame) Module.onFrame();
    await new Promise(function(resolve) { requestAnimationFrame(resolve); });
});

namespace app::web {

void next_frame() { atalaya_next_frame(); }

}  // namespace app::web

#else

namespace app::web {

void next_frame() {}

}  // namespace app::web

#endif
