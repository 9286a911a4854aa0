// Presentation: the composed root of each window handed to the window system, and the end of a
// frame's display work.
#pragma once

namespace mv {

struct Engine;

// Shows window 0..3's composed root through GraphicsState::present_hook when anything in it
// changed, or blanks a window that is not shown once after it drew. Window 0's picture is also
// kept in GraphicsState::last_frame. Nothing is drawn once the engine has halted. 0, or -1 when
// the hook could not show the frame.
int present_window(Engine& engine, int window);

// The end of a frame: present_window for the four windows, then the dirty state of the whole
// display tree is reset. The first failure is returned.
int present_windows(Engine& engine);

}  // namespace mv
