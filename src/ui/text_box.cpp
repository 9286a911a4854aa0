/*
 * Holds the engine's one text box and edits it as events arrive. route_text_box_event decides
 * whether an event belongs to the box and passes keys and typed text to text_box_key and
 * text_box_insert. Those two work on the box alone, so their caller must ask for the redraw; the
 * functions that open, close, fill or focus the box ask for it themselves. The caret has to stay
 * on a character boundary throughout, as the Shift-JIS helpers step from it.
 */
#include "ui/text_box.h"

#include <algorithm>

#include "common/sjis.h"
#include "core/engine.h"
#include "ui/ui_state.h"
#include "ui/window_records.h"

namespace mv {

namespace {

constexpr uint8_t kBack = 8;
constexpr uint8_t kEnd = 35;
constexpr uint8_t kHome = 36;
constexpr uint8_t kLeft = 37;
constexpr uint8_t kRight = 39;
constexpr uint8_t kDelete = 46;

void changed(Engine& engine) { engine.ui->menus.redraw = true; }

}  // namespace

void open_text_box(Engine& engine, int32_t x, int32_t y, int32_t width, int32_t height,
                   std::string_view text) {
  TextBox& box = engine.ui->text_box;
  // The focus is left alone, so a focused box that is moved keeps it.
  box.open = true;
  box.x = x;
  box.y = y;
  // Negative sizes become 0, and no click can fall inside a box with a zero side.
  box.width = std::max(0, width);
  box.height = std::max(0, height);
  box.text = std::string(sjis_prefix(text, kTextBoxMaxBytes));
  box.caret = box.text.size();
  changed(engine);
}

void close_text_box(Engine& engine) {
  engine.ui->text_box = TextBox{};
  changed(engine);
}

void set_text_box_text(Engine& engine, std::string_view text) {
  TextBox& box = engine.ui->text_box;
  box.text = std::string(sjis_prefix(text, kTextBoxMaxBytes));
  box.caret = box.text.size();
  changed(engine);
}

void focus_text_box(Engine& engine, bool focused) {
  TextBox& box = engine.ui->text_box;
  // A closed box cannot gain the focus.
  box.focused = box.open && focused;
  changed(engine);
}

void text_box_key(TextBox& box, uint8_t key) {
  switch (key) {
    case kBack:
      if (box.caret > 0) {
        // Whole characters are removed: with the caret at 4 behind two double-byte characters,
        // from is 2 and two bytes go.
        const size_t from = sjis_previous_char(box.text, box.caret);
        box.text.erase(from, box.caret - from);
        box.caret = from;
      }
      break;
    case kDelete:
      if (box.caret < box.text.size()) {
        box.text.erase(box.caret, sjis_char_size(box.text, box.caret));
      }
      break;
    case kLeft: box.caret = sjis_previous_char(box.text, box.caret); break;
    case kRight:
      if (box.caret < box.text.size()) box.caret += sjis_char_size(box.text, box.caret);
      break;
    case kHome: box.caret = 0; break;
    case kEnd: box.caret = box.text.size(); break;
    default: break;
  }
}

void text_box_insert(TextBox& box, std::string_view sjis) {
  // The subtraction needs a text within the limit, which opening and setting ensure by cutting it.
  // With 4094 bytes held, one byte is left and a double-byte character is not inserted.
  const std::string_view typed = sjis_prefix(sjis, kTextBoxMaxBytes - box.text.size());
  box.text.insert(box.caret, typed);
  box.caret += typed.size();
}

bool route_text_box_event(Engine& engine, const WindowRecord& record, const platform::Event& e) {
  TextBox& box = engine.ui->text_box;
  // The box lies over the main window, so events of other windows pass by.
  if (!box.open || record.index != 0) {
    return false;
  }
  using platform::EventType;
  switch (e.type) {
    case EventType::MouseButtonDown:
      if (e.x >= box.x && e.y >= box.y && e.x < box.x + box.width && e.y < box.y + box.height) {
        focus_text_box(engine, true);
        return true;
      }
      // A click outside goes to the game and leaves the focus as it was.
      return false;
    case EventType::KeyDown:
      if (!box.focused) return false;
      text_box_key(box, e.key);
      changed(engine);
      return true;
    case EventType::KeyUp:
      // Releases are taken along with presses, so the game does not see a key go up that it never
      // saw go down.
      return box.focused;
    case EventType::TextInput:
      if (!box.focused) return false;
      text_box_insert(box, e.text);
      changed(engine);
      return true;
    default:
      return false;
  }
}

}  // namespace mv
