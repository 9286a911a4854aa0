// The message window: the one engine-wide record that collects a message's characters and
// control codes, and reveals them over the following frames on its target sprite
// (message_step.cpp). Commands append to it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/sjis.h"

namespace mv {

struct Engine;

// The style a message item was appended with.
struct MessageItemStyle {
  uint16_t font_size = 0;
  uint16_t line_size = 0;
  uint16_t delay = 0;
  int32_t top_colour = 0;
  int32_t bottom_colour = 0;
  uint8_t bold = 0;
};

struct MessageWindow {
  static constexpr size_t kBufferSize = 8192;
  // Items (characters and control codes) a message holds at most.
  static constexpr size_t kItemLimit = 8192;
  // Characters must stay below this many bytes (the buffer keeps room for its terminator).
  static constexpr size_t kCharacterLimit = 8189;

  // A key number that is never pressed.
  static constexpr int32_t kNoKey = 1023;

  int32_t char_delay = 0;
  int32_t end_newline = 0, end_page = 0, end_click = 0;
  int32_t pen_x = 0, pen_y = 0;
  int32_t mode = 1;
  int32_t font_size = 24;
  int32_t line_size = 24;
  int32_t top_colour = 0xFFFFFF;
  int32_t bottom_colour = -1;
  uint8_t bold = 0, blend = 0, smooth = 1;
  uint8_t waiting = 0, reset_pending = 0, restart_timer = 0;
  uint8_t fast_forward = 0;
  uint32_t last_shown = 0;  // frame time the character timer counts from
  std::array<int32_t, 4> advance_keys{kNoKey, kNoKey, kNoKey, kNoKey};
  std::array<int32_t, 4> skip_keys{kNoKey, kNoKey, kNoKey, kNoKey};

  std::string characters;               // the message text
  std::string stream;                   // one code per item: '1', '2', 'C', 'E', 'P', 'p', 'R', 'r'
  std::vector<MessageItemStyle> styles;  // one per item
  int32_t next_item = 0;
  int32_t next_character = 0;

  // The hold counter of a key number (input, installed by the ui); null: no key is ever held.
  int64_t (*key_hold)(Engine& engine, int64_t key_number) = nullptr;

  MessageItemStyle current_style(uint16_t delay) const {
    return {static_cast<uint16_t>(font_size), static_cast<uint16_t>(line_size), delay, top_colour,
            bottom_colour, bold};
  }
};

// Appends one character (one byte, or two for a double-byte character) with the current style.
// False, with nothing appended, when the message already holds kItemLimit items.
inline bool append_message_character(MessageWindow& w, std::string_view character) {
  if (w.stream.size() >= MessageWindow::kItemLimit) {
    return false;
  }
  bool wide = character.size() == 2;
  w.characters.append(character);
  w.stream += wide ? '2' : '1';
  w.styles.push_back(w.current_style(static_cast<uint16_t>(wide ? w.char_delay : w.char_delay / 2)));
  return true;
}

// Whether every character of text fits among the items still free.
inline bool message_items_fit(const MessageWindow& w, std::string_view text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); i += sjis_char_size(text, i)) {
    count++;
  }
  return w.stream.size() + count <= MessageWindow::kItemLimit;
}

// Appends a control item ('C', 'E', 'P', 'p', 'R', 'r') with the current style; false as above.
inline bool append_message_control(MessageWindow& w, char code) {
  if (w.stream.size() >= MessageWindow::kItemLimit) {
    return false;
  }
  w.stream += code;
  w.styles.push_back(w.current_style(0));
  return true;
}

// Clears the message when a reset is pending; the target (GraphicsState::message_target) stays.
void reset_message(MessageWindow& w);

// A clean page: the target's pixels cleared to transparent black, the pen at its top-left.
void new_message_page(Engine& engine, MessageWindow& w);

int8_t command_message_end(Engine& engine);     // 63
int8_t command_message_set(Engine& engine);     // 79
int8_t command_message_get(Engine& engine);     // 80
int8_t command_message_print(Engine& engine);   // 85
int8_t command_message_append(Engine& engine);  // 90

}  // namespace mv
