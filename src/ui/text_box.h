// The one-line text input box a game places over its main window (SYSTEM 10102 to 10105, 20005,
// 20006): the engine keeps its text and caret, gives it the keys and the input method's text
// while it has the focus, and draws it over the window's frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/window_system.h"

namespace mv {

struct Engine;
struct WindowRecord;

// A text longer than this takes no more characters.
inline constexpr size_t kTextBoxMaxBytes = 4095;

struct TextBox {
  bool open = false;
  bool focused = false;
  int32_t x = 0;  // in the main window's picture
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  std::string text;  // Shift-JIS
  size_t caret = 0;  // a byte offset on a character boundary
};

// Opens the box (or moves an open one) with its text; the caret goes to the end. It takes the
// focus only when asked to or clicked.
void open_text_box(Engine& engine, int32_t x, int32_t y, int32_t width, int32_t height,
                   std::string_view text);
void close_text_box(Engine& engine);
void set_text_box_text(Engine& engine, std::string_view text);
void focus_text_box(Engine& engine, bool focused);

// Window procedure: true when the event went to the box (the game does not see it): a click
// inside gives it the focus; with the focus it takes every key and the typed text.
bool route_text_box_event(Engine& engine, const WindowRecord& record, const platform::Event& e);

// Edits the box as a key would: Backspace, Delete, Left, Right, Home, End; other keys do nothing.
void text_box_key(TextBox& box, uint8_t key);
// Inserts typed text at the caret: whole characters, as many as fit in kTextBoxMaxBytes.
void text_box_insert(TextBox& box, std::string_view sjis);

}  // namespace mv
