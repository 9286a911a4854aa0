/*
 * Asks the X server itself for positions, using the display and window handles SDL holds. Both
 * queries go through one shared check and return false before asking when the window is not on
 * X11.
 */
#include "platform/sdl/sdl_x11_query.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace mv::platform {

namespace {

bool x11_info(SDL_Window* window, SDL_SysWMinfo& info) {
  // SDL reads this version to know the layout of the caller's struct, so it must be set before the
  // call.
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11 &&
         info.info.x11.display != nullptr;
}

}  // namespace

bool x11_pointer_in_window(SDL_Window* window, int& x, int& y) {
  SDL_SysWMinfo info;
  if (!x11_info(window, info)) {
    return false;
  }
  ::Window root = 0, child = 0;
  int root_x = 0, root_y = 0;
  unsigned int buttons = 0;
  // False only when the pointer is on another screen of the display: no position then.
  return XQueryPointer(info.info.x11.display, info.info.x11.window, &root, &child, &root_x, &root_y,
                       &x, &y, &buttons) != 0;
}

bool x11_client_corner(SDL_Window* window, int& x, int& y) {
  SDL_SysWMinfo info;
  if (!x11_info(window, info)) {
    return false;
  }
  Display* display = info.info.x11.display;
  ::Window child = 0;
  // The window's own point (0, 0) in root-window coordinates is the corner's place on the desktop.
  return XTranslateCoordinates(display, info.info.x11.window, DefaultRootWindow(display), 0, 0, &x,
                               &y, &child) != 0;
}

}  // namespace mv::platform
