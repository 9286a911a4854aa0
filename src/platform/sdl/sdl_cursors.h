// The cursor shapes as SDL cursors: system cursors where SDL has one, small drawn ones for the
// up arrow and the help cursor it lacks.
#pragma once

#include <SDL.h>

#include "platform/input_device.h"

namespace mv::platform {

// A new cursor (the caller frees it with SDL_FreeCursor), or null when the system cannot make it.
SDL_Cursor* create_cursor(CursorShape shape);

}  // namespace mv::platform
