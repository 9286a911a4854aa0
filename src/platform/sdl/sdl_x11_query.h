// The pointer and the window as the X server knows them now, for windows on X11. SDL caches the
// desktop position between its own motion events, which stop while the pointer is outside the
// window and which synthetic input (XTEST, warps) may never send; the server's answer moves with
// every move.
#pragma once

#include <SDL.h>

namespace mv::platform {

// The pointer relative to the window's top-left corner, in points; false when the window is not
// an X11 one or the server does not answer (the caller falls back on SDL's state).
bool x11_pointer_in_window(SDL_Window* window, int& x, int& y);

// Where the window's client area's top-left corner is on the desktop now, as the server says
// (SDL's own figure lags behind a window manager's move); false as above.
bool x11_client_corner(SDL_Window* window, int& x, int& y);

}  // namespace mv::platform
