/*
 * Writes the X11 window properties that make a dialog modal and limit its frame, and turns a
 * window into an identifier string. Both entry points first ask x11_info for the native handles.
 * Under another video driver one returns an empty string and the other stops after SDL's own modal
 * call.
 */
#include "platform/sdl/sdl_dialogs_parent.h"

#include <SDL_syswm.h>

#include <cstdio>

namespace mv::platform {

namespace {

bool x11_info(SDL_Window* window, SDL_SysWMinfo& info) {
  // SDL_GetWindowWMInfo reads this version to learn which struct layout the caller was built with,
  // and fails if it is not filled in.
  SDL_VERSION(&info.version);
  return window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
         info.subsystem == SDL_SYSWM_X11;
}

// The motif hints' layout and the bits window managers read from it.
struct MotifHints {
  unsigned long flags;
  unsigned long functions;
  unsigned long decorations;
  long input_mode;
  unsigned long status;
};
constexpr unsigned long kMotifFunctions = 1;
constexpr unsigned long kMotifDecorations = 2;
constexpr unsigned long kMotifFunctionMove = 4;
constexpr unsigned long kMotifFunctionClose = 32;
constexpr unsigned long kMotifDecorBorder = 2;
constexpr unsigned long kMotifDecorTitle = 8;
constexpr unsigned long kMotifDecorMenu = 16;

}  // namespace

std::string portal_parent_of(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!x11_info(window, info)) {
    return "";
  }
  char parent[32];
  std::snprintf(parent, sizeof parent, "x11:%lx", static_cast<unsigned long>(info.info.x11.window));
  return parent;
}

void make_owned_dialog(SDL_Window* dialog, SDL_Window* owner) {
  if (owner != nullptr) {
    SDL_SetWindowModalFor(dialog, owner);  // WM_TRANSIENT_FOR on X11
  }
  SDL_SysWMinfo info;
  if (!x11_info(dialog, info)) {
    return;
  }
  Display* display = info.info.x11.display;
  const Window xwindow = info.info.x11.window;
  // Replaces what SDL wrote for a window made hidden: a mapped window marked hidden would be
  // taken as minimised.
  if (owner != nullptr) {
    Atom modal = XInternAtom(display, "_NET_WM_STATE_MODAL", False);
    XChangeProperty(display, xwindow, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&modal), 1);
  } else {
    XDeleteProperty(display, xwindow, XInternAtom(display, "_NET_WM_STATE", False));
  }
  // The flags, 1 | 2 = 3, declare the next two fields valid. Functions become 4 | 32 = 36 (move,
  // close) and decorations 2 | 8 | 16 = 26.
  MotifHints hints{kMotifFunctions | kMotifDecorations, kMotifFunctionMove | kMotifFunctionClose,
                   kMotifDecorBorder | kMotifDecorTitle | kMotifDecorMenu, 0, 0};
  const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  // Format 32 means an array of C longs to Xlib, even where a long has 64 bits, so the count of 5
  // must match the fields of MotifHints.
  XChangeProperty(display, xwindow, motif, motif, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&hints), 5);
  XFlush(display);
}

}  // namespace mv::platform
