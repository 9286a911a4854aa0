// The engine's own dialogs without a display: what a box holds, where each part of it lies, and
// how keys, typed text and clicks move it on. The SDL backend draws and feeds this; tests drive it
// directly. Texts are Shift-JIS; a button label marks its keyboard letter with '&'.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialogs.h"

namespace mv::platform {

struct DialogButton {
  std::string label;
  bool enabled = true;
  bool ends = true;  // pressing it closes the dialog (the error dialog's edit button does not)
};

struct DialogSpec {
  std::string title;
  std::string text;  // the message, or the input dialog's prompt
  BoxIcon icon = BoxIcon::None;
  std::vector<DialogButton> buttons;  // left to right
  int default_button = 0;             // index; focused at the start
  int cancel_button = -1;             // pressed by Escape and the close box; -1: neither closes
  bool edit = false;                  // a one-line edit field (the input dialog)
  std::string initial;
  int32_t max_length = 0;    // characters in the edit field; 0: no limit
  uint32_t close_after_ms = 0;  // a box without buttons that closes itself
  bool scrolls = false;      // long text scrolls inside a fixed area (the error dialog)
  int copy_button = -1;      // copies the text, as Ctrl+C does; -1: the text is not copied
};

DialogSpec message_box_spec(const MessageBoxRequest& request);
DialogSpec error_dialog_spec(const ErrorDialogRequest& request);
DialogSpec input_box_spec(const InputBoxRequest& request);
// The answer of a message box's button.
BoxAnswer message_box_answer(BoxButtons buttons, int index);

struct DialogRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

struct DialogLayout {
  int width = 0, height = 0;
  int font_height = 0;
  std::vector<std::string> lines;  // the text wrapped to the text area
  DialogRect text_area;
  int line_height = 0;    // from one line's top to the next
  int visible_lines = 0;  // below lines.size() when the text scrolls
  bool centred = false;   // lines centred in the text area (the prompt)
  DialogRect icon;        // w = 0 without one
  DialogRect edit;        // w = 0 without one
  std::vector<DialogRect> buttons;
};

// Pixel width of a Shift-JIS text: a double-byte character is a full cell, a single byte a half.
int text_width(std::string_view sjis, int font_height);
// The text in lines no wider than `width`: CR LF, CR and LF end a line; a long line breaks after
// its last blank when it has one, else between characters (never inside one).
std::vector<std::string> wrap_text(std::string_view sjis, int width, int font_height);
// The text height the SDL backend draws dialogs at.
inline constexpr int kDialogFontHeight = 16;

// `line_cell`: the rows a line of text takes in the font drawn with (its ascent and descent);
// 0 for a cell of the font's height.
DialogLayout lay_out_dialog(const DialogSpec& spec, int font_height, int line_cell = 0);

// Copy is Ctrl+C.
enum class DialogKey { Enter, Escape, Left, Right, Up, Down, Tab, BackTab, Backspace, Delete,
                       Home, End, PageUp, PageDown, Copy };

struct DialogState {
  int focus = 0;        // button index, or -1 for the edit field
  int armed = -1;       // button under a mouse press not yet released
  int activated = -1;   // button pressed since the caller last looked; the caller resets it
  bool done = false;    // a button that ends the dialog was pressed (or the box timed out)
  std::string text;     // the edit field, Shift-JIS
  size_t caret = 0;     // byte offset, on a character boundary
  std::string composing;  // the input method's text not yet committed, UTF-8
  int scroll = 0;       // first line shown
  int text_scroll = 0;  // pixels of the edit field scrolled off to the left
  // Text selected with the mouse in a dialog whose text is copied: from where the button went
  // down to where it is, as a line and a byte offset in it; the same place when nothing is.
  struct TextPoint {
    int line = 0;
    size_t at = 0;
  };
  TextPoint select_anchor, select_end;
  bool selecting = false;  // the button is down in the text
};

DialogState start_dialog(const DialogSpec& spec);
void dialog_key(const DialogSpec& spec, const DialogLayout& layout, DialogState& state,
                DialogKey key);
// A letter typed outside the edit field (or with Alt): presses the button it underlines.
void dialog_letter(const DialogSpec& spec, DialogState& state, char letter);
// Committed text from the keyboard or the input method (UTF-8), typed at the caret.
void dialog_text(const DialogSpec& spec, const DialogLayout& layout, DialogState& state,
                 std::string_view utf8);
void dialog_mouse_down(const DialogSpec& spec, const DialogLayout& layout, DialogState& state,
                       int x, int y);
void dialog_mouse_up(const DialogSpec& spec, const DialogLayout& layout, DialogState& state, int x,
                     int y);
// The mouse moved, a button held or not; a selection in the text follows it.
void dialog_mouse_move(const DialogLayout& layout, DialogState& state, int x, int y);
// The selected text, its lines joined by LF; empty when nothing is selected.
std::string dialog_selection(const DialogLayout& layout, const DialogState& state);
void dialog_wheel(const DialogLayout& layout, DialogState& state, int lines);
// The title bar's close box; Escape does the same.
void dialog_close_request(const DialogSpec& spec, DialogState& state);

}  // namespace mv::platform
