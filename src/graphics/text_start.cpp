/*
 * Prepares text for the engine: it hooks the message step and variables into the script side, then
 * obtains a font list and chooses the current font. The text state borrows the font system that
 * engine.platform owns, so that object has to outlive it. A set pointer also marks the work as
 * done, and a later call leaves the chosen font alone. Looking up a font by name tries the exact
 * face first and a substitute after it.
 */
#include "graphics/text_start.h"

#include <string>

#include "core/engine.h"
#include "core/logs.h"
#include "graphics/message_step.h"
#include "graphics/message_variables.h"
#include "graphics/text_state.h"
#include "script/command_loop.h"
#include "script/script_state.h"

namespace mv {

namespace {

// Tried in this order; games are written against these faces.
constexpr const char* kDefaultFaces[] = {
    "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E",      // ＭＳ ゴシック
    "\x95\x57\x8F\x80\x83\x53\x83\x56\x83\x62\x83\x4E",          // 標準ゴシック
    "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E",  // ＭＳ Ｐゴシック
    "\x82\x6C\x82\x72\x20\x96\xBE\x92\xA9",                      // ＭＳ 明朝
    "\x95\x57\x8F\x80\x96\xBE\x92\xA9",                          // 標準明朝
};

// Compares raw bytes, so the name must be in the same encoding as the face list; the first of
// equal names wins. Callers make sure fonts is not null.
int32_t exact_font(const TextState& text, std::string_view name) {
  const auto& faces = text.fonts->faces();
  for (size_t i = 0; i < faces.size(); i++) {
    if (faces[i].name == name) {
      return static_cast<int32_t>(i);
    }
  }
  return -1;
}

int32_t default_font(const TextState& text) {
  for (const char* name : kDefaultFaces) {
    if (int32_t i = exact_font(text, name); i >= 0) {
      return i;
    }
  }
  for (const char* name : kDefaultFaces) {
    if (int32_t i = text.fonts->substitute(name); i >= 0) {
      return i;
    }
  }
  // Also reached with an empty list, where measure_glyph's range check rejects index 0.
  return 0;
}

}  // namespace

int32_t find_font(const TextState& text, std::string_view name) {
  if (text.fonts == nullptr) {
    return -1;
  }
  int32_t i = exact_font(text, name);
  return i >= 0 ? i : text.fonts->substitute(name);
}

void start_text(Engine& engine) {
  // Installed ahead of the early returns, so the script hooks exist even when no font can be
  // loaded.
  engine.script->loop.hooks.message_step = message_step;
  install_message_variables(engine);
  TextState& text = *engine.text;
  if (text.fonts != nullptr) {
    return;
  }
  if (!engine.platform.fonts) {
    std::string error;
    engine.platform.fonts = platform::fonts::make_font_system(engine.platform.font_files, error);
    if (!engine.platform.fonts) {
      write_info_line(engine, "", "fonts: %s; text is not drawn (install the fonts-ipafont packages)",
                      error.c_str());
      return;
    }
  }
  text.fonts = engine.platform.fonts.get();
  if (text.fonts->faces().empty()) {
    write_info_line(engine, "", "fonts: no font is installed; text is not drawn (install the "
                    "fonts-ipafont packages)");
  }
  text.current_font = default_font(text);
}

}  // namespace mv
