// Drawing the engine's own controls over a window's frame: the menu bar (in the window, or the
// full-screen strip), every open menu panel and the text box, in a light desktop theme, text through the font layer. The only place that
// knows colours and glyphs; everything it draws stands where menu_layout put it.
#pragma once

#include <cstdint>

#include "platform/window_system.h"
#include "ui/menu_layout.h"

namespace mv {

struct Engine;

// Widths of menu text in the menu font; without fonts a fixed half-width cell per byte.
TextMeasure menu_text_measure(Engine& engine);

// The frame with the menus and the text box of window `window` drawn over it, or the frame
// itself when that window shows neither. The view stays valid until the next call.
platform::FrameView frame_with_menus(Engine& engine, int window, const platform::FrameView& frame);

// Full screen: the strip with the bar's open menus, as wide as the screen, as tall as they
// reach and transparent around them, to be shown at the screen's resolution; no pixels while
// the strip is hidden.
// The view stays valid until the next call.
platform::FrameView strip_with_menus(Engine& engine);

}  // namespace mv
