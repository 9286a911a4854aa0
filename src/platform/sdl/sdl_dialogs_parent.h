// The portal's name for a window (its handle in the desktop's terms), kept apart because the
// window system's headers define names that clash with the engine's.
#pragma once

#include <SDL.h>

#include <string>

namespace mv::platform {

// "x11:XID" for an X11 window; empty when there is none or the desktop has no such name.
std::string portal_parent_of(SDL_Window* window);

}  // namespace mv::platform
