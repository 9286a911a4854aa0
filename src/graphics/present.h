// Presentation: the composed root of each window handed to the window system, and the end of a
// frame's display work.
#pragma once

#include "platform/window_system.h"

namespace mv {

struct Engine;

// Shows window 0..3's composed root through GraphicsState::present_hook when anything in it
// changed, or blanks a window that is not shown once after it drew. Nothing is drawn once the
// engine has halted. 0, or -1 when
// the hook could not show the frame.
int present_window(Engine& engine, int window);

// The picture a window showed last (its root layer, unchanged until the next composition), or an
// empty view when it has not drawn: what a headless run dumps.
platform::FrameView presented_frame(const Engine& engine, int window);

// The end of a frame's display work, used by the frame tick and the tests: present_window for
// the four windows, then the dirty state of the whole display tree is reset. -1 at the first
// window that could not be shown, with the dirty state kept.
int present_windows(Engine& engine);

}  // namespace mv
