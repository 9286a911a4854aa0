// The owner window of a dialog in the desktop's terms, kept apart because the window system's
// headers define names that clash with the engine's.
#pragma once

#include <SDL.h>

#include <string>

namespace mv::platform {

// "x11:XID" for an X11 window; empty when there is none or the desktop has no such name.
std::string portal_parent_of(SDL_Window* window);

// Tells the window manager that `dialog` is a modal dialog of `owner`: kept above it, given the
// focus when the owner is clicked, and offered neither minimise nor maximise. Call before the
// dialog is shown (the manager reads these once, when the window is mapped). X11 only; on other
// desktops the dialog is only made modal for its owner as SDL can.
void make_owned_dialog(SDL_Window* dialog, SDL_Window* owner);

}  // namespace mv::platform
