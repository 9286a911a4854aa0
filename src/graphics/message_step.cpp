// Revealing a message: once per frame for the task that waits for it, characters come out on
// the character timer, line-broken onto the target sprite, until a click wait stops them or the
// message is complete; advance and skip keys hurry it on.
#include <algorithm>

#include "core/engine.h"
#include "core/errors.h"
#include "graphics/display_object.h"
#include "graphics/graphics_state.h"
#include "graphics/line_breaking.h"
#include "graphics/message_step.h"
#include "graphics/message_window.h"
#include "graphics/text_draw.h"
#include "graphics/text_state.h"
#include "script/task.h"

namespace mv {

namespace {

constexpr int32_t kErrUnknownCode = 900010;

int64_t hold_of(Engine& engine, const MessageWindow& w, int32_t key) {
  return w.key_hold != nullptr ? w.key_hold(engine, key) : 0;
}

bool any_held(Engine& engine, const MessageWindow& w, const std::array<int32_t, 4>& keys) {
  return std::any_of(keys.begin(), keys.end(),
                     [&](int32_t k) { return hold_of(engine, w, k) > 0; });
}

bool any_pressed_now(Engine& engine, const MessageWindow& w, const std::array<int32_t, 4>& keys) {
  return std::any_of(keys.begin(), keys.end(),
                     [&](int32_t k) { return hold_of(engine, w, k) == 1; });
}

void pass_click_wait(MessageWindow& w) {
  w.waiting = 0;
  w.restart_timer = 1;
  if (static_cast<size_t>(w.next_item) < w.stream.size()) {
    w.next_item++;  // a reset while waiting leaves no click-wait item to pass
  }
}

bool is_character(char code) { return code == '1' || code == '2'; }

// The character of a character item at byte `at`, as the glyph cache keys it; 0 past the text.
uint16_t code_at(const MessageWindow& w, char item, size_t at) {
  const size_t n = item == '2' ? 2 : 1;
  if (at + n > w.characters.size()) {
    return 0;
  }
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(w.characters[k]); };
  return static_cast<uint16_t>(n == 2 ? byte(at) << 8 | byte(at + 1) : byte(at));
}

struct Target {
  Node* node = nullptr;
  DisplayObject* object = nullptr;
  int32_t width = 0;
  int32_t height = 0;
};

// Draws one character item at the pen and moves the pen on. False after reporting.
bool draw_item(Engine& engine, MessageWindow& w, const Target& target, size_t item) {
  const MessageItemStyle& s = w.styles[item];
  const size_t n = w.stream[item] == '2' ? 2 : 1;
  const std::string_view character(w.characters.data() + w.next_character, n);
  int32_t advance = 0;
  if (target.object != nullptr) {
    GlyphStyle style{s.top_colour, s.bottom_colour, s.font_size, s.line_size, s.bold != 0,
                     w.smooth != 0, w.blend, 0};
    if (int32_t error = draw_text_char(*engine.text, character, style, w.pen_x, w.pen_y,
                                       *target.object, target.node, advance);
        error != 0) {
      report_in_script(engine, error, 1);
      return false;
    }
  }
  w.pen_x += advance;
  w.next_character += static_cast<int32_t>(n);
  w.next_item++;
  return true;
}

// Shows items until a click wait, the character timer or the end of the message stops it.
void show_items(Engine& engine, MessageWindow& w) {
  Target target;
  target.node = engine.graphics->message_target;
  target.object = display_object(target.node);
  if (target.object != nullptr) {
    target.width = target.object->width;
    target.height = target.object->height;
  }
  const uint32_t now = engine.frame_clock.frame_time;
  while (w.waiting == 0 && static_cast<size_t>(w.next_item) < w.stream.size()) {
    const size_t i = static_cast<size_t>(w.next_item);
    const char code = w.stream[i];
    const MessageItemStyle& s = w.styles[i];
    if (is_character(code)) {
      const uint16_t character = code_at(w, code, static_cast<size_t>(w.next_character));
      if (character == 0) {
        w.next_item++;  // dropped when the page filled up
        continue;
      }
      if (w.restart_timer != 0) {
        w.last_shown = now;
        w.restart_timer = 0;
      }
      if (w.fast_forward == 0 && w.next_character != 0) {
        if (now - w.last_shown < s.delay) {
          return;
        }
        w.last_shown += s.delay;  // a late frame catches up by several characters
      } else {
        w.last_shown = now;
      }
      const bool has_next = i + 1 < w.stream.size();
      const size_t n = code == '2' ? 2 : 1;
      LineBreakInput in;
      in.code = character;
      in.next_code = has_next && is_character(w.stream[i + 1])
                         ? code_at(w, w.stream[i + 1], static_cast<size_t>(w.next_character) + n)
                         : 0;
      in.size = s.font_size;
      in.line_size = s.line_size;
      in.next_line_size = has_next ? w.styles[i + 1].line_size : s.line_size;
      in.width = target.width;
      in.height = target.height;
      const BreakAction action = break_line(in, w.pen_x, w.pen_y);
      if (action == BreakAction::page_full) {
        w.characters.resize(static_cast<size_t>(w.next_character));
        w.next_item++;
        continue;
      }
      if (!draw_item(engine, w, target, i) ||
          (action == BreakAction::draw_pair && !draw_item(engine, w, target, i + 1))) {
        return;
      }
      continue;
    }
    switch (code) {
      case 'C':
        w.waiting = 1;
        w.fast_forward = 0;
        return;
      case 'E': break;
      case 'P':
      case 'p':
        new_message_page(engine, w);
        break;
      case 'R':
      case 'r':
        w.pen_x = 0;
        w.pen_y += s.line_size;
        break;
      default:
        w.next_item++;
        report_in_script(engine, kErrUnknownCode, 1);
        return;
    }
    w.next_item++;
  }
  if (static_cast<size_t>(w.next_item) >= w.stream.size()) {
    w.fast_forward = 0;
  }
}

}  // namespace

void message_step(Engine& engine, TaskRecord& task) {
  MessageWindow& w = *engine.message;
  if (w.mode == 0) {
    reset_message(w);
    task.message_wait = 0;
    return;
  }
  const bool skip = any_held(engine, w, w.skip_keys);
  if (skip) {
    if (w.waiting != 0) {
      pass_click_wait(w);
    } else {
      w.fast_forward = 1;
    }
  }
  show_items(engine, w);
  if (!w.stream.empty() && (skip || any_pressed_now(engine, w, w.advance_keys))) {
    if (w.waiting != 0) {
      pass_click_wait(w);
    } else if (static_cast<size_t>(w.next_item) < w.stream.size()) {
      w.fast_forward = 1;
    }
  }
  if (static_cast<size_t>(w.next_item) >= w.stream.size()) {
    if (!w.stream.empty()) {
      w.reset_pending = 1;
    }
    reset_message(w);
    task.message_wait = 0;
  }
}

}  // namespace mv
