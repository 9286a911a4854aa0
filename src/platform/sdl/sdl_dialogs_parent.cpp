#include "platform/sdl/sdl_dialogs_parent.h"

#include <SDL_syswm.h>

#include <cstdio>

namespace mv::platform {

std::string portal_parent_of(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11) {
    return "";
  }
  char parent[32];
  std::snprintf(parent, sizeof parent, "x11:%lx", static_cast<unsigned long>(info.info.x11.window));
  return parent;
}

}  // namespace mv::platform
