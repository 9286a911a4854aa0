// The text subsystem's state: the installed fonts (the platform's list), the current font and
// the cache of rendered glyphs.
#pragma once

#include <cstdint>

#include "graphics/glyph_cache.h"
#include "platform/fonts/font_system.h"

namespace mv {

struct TextState {
  platform::fonts::FontSystem* fonts = nullptr;  // the platform's; null until the font list is built
  int32_t current_font = 0;                      // index into fonts->faces()
  GlyphCache cache;
};

}  // namespace mv
