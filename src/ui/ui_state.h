// The state of windows and input held by the engine.
#pragma once

#include "ui/input.h"
#include "ui/menu_state.h"
#include "ui/text_box.h"
#include "ui/watch_list.h"
#include "ui/window_records.h"

namespace mv {

struct UiState {
  WindowState windows;
  InputState input;
  WatchList watches;
  MenuState menus;
  TextBox text_box;
};

}  // namespace mv
