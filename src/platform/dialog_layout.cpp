/*
 * Turns a request for a message, error or input box into a DialogSpec, places its text, icon,
 * field and buttons in pixels, and moves a DialogState on with each key, click or typed text.
 * Nothing is drawn here: the caller passes spec, layout and state in again with the events and
 * finds the outcome in state.activated and state.done. A button has the same index in all three,
 * and focus -1 stands for the edit field. Text is held as Shift-JIS, so carets and cuts have to
 * fall between whole characters.
 */
#include "platform/dialog_layout.h"

#include <algorithm>

#include "common/sjis.h"
#include "platform/text_encoding.h"

namespace mv::platform {

namespace {

// Japanese labels, the engine's own language; English ones for a game whose box is all ASCII.
// "はい(&Y)", "いいえ(&N)", "キャンセル", "編集(&E)", "終了(&X)"
constexpr const char* kJapaneseYes = "\x82\xCD\x82\xA2(&Y)";
constexpr const char* kJapaneseNo = "\x82\xA2\x82\xA2\x82\xA6(&N)";
constexpr const char* kJapaneseCancel = "\x83L\x83\x83\x83\x93\x83Z\x83\x8B";
constexpr const char* kEdit = "\x95\xD2\x8FW(&E)";
constexpr const char* kClose = "\x8FI\x97\xB9(&X)";
constexpr const char* kCopy = "\x83R\x83s\x81[(&C)";  // "コピー(&C)"

constexpr size_t kEditBytes = 4095;  // what the result buffer holds besides its terminator

bool all_ascii(std::string_view a, std::string_view b) {
  auto ascii = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  };
  return ascii(a) && ascii(b);
}


// Used for measuring: "&Yes" is as wide as "Yes", because the mark itself takes no room on the
// button.
std::string without_accelerator(std::string_view label) {
  std::string out;
  for (char c : label) {
    if (c != '&') out.push_back(c);
  }
  return out;
}

// The one place where a button takes effect, whether by key, letter or mouse. An index out of
// range or a disabled button is ignored, so callers may pass -1 for a button the box lacks. A
// button without the ends flag is recorded in activated while the box stays open.
void press(const DialogSpec& spec, DialogState& state, int index) {
  if (index < 0 || static_cast<size_t>(index) >= spec.buttons.size() ||
      !spec.buttons[static_cast<size_t>(index)].enabled) {
    return;
  }
  state.activated = index;
  if (spec.buttons[static_cast<size_t>(index)].ends) {
    state.done = true;
  }
}

// The next place the focus goes from `from` in direction `step` (+1 or -1): the enabled buttons
// and, in the input dialog, the edit field (-1) before them.
int next_focus(const DialogSpec& spec, int from, int step) {
  const int first = spec.edit ? -1 : 0;
  const int count = static_cast<int>(spec.buttons.size()) - first;
  if (count <= 0) return from;
  int at = from;
  for (int i = 0; i < count; i++) {
    // Shifts the range to start at 0, steps, and shifts back; adding count keeps the left side of
    // the remainder from being negative. With a field and one button, -1 steps to 0 and 0 back to
    // -1. After count tries the search has come round to where it began.
    at = (at - first + step + count) % count + first;
    if (at == -1 || spec.buttons[static_cast<size_t>(at)].enabled) return at;
  }
  return from;
}

// The character boundary of a Shift-JIS text nearest to `target` pixels from its left.
size_t boundary_at(std::string_view text, int target, int font_height) {
  size_t at = 0;
  int left = 0;
  while (at < text.size()) {
    const size_t n = sjis_char_size(text, at);
    const int w = n == 2 ? font_height : font_height / 2;
    // A character is passed once the target reaches its middle. At a font height of 16 a one-byte
    // character is 8 wide, so target 3 stays before it and target 4 goes behind it.
    if (left + w / 2 > target) break;
    left += w;
    at += n;
  }
  return at;
}

// The place in the text under a point, held to the lines there are.
DialogState::TextPoint text_point(const DialogLayout& layout, const DialogState& state, int x,
                                  int y) {
  DialogState::TextPoint p;
  if (layout.lines.empty() || layout.line_height <= 0) {
    return p;
  }
  // Above the area the row is set to -1 by hand, because integer division would round a small
  // negative distance to row 0. A drag above a scrolled text thus reaches the line just out of
  // view.
  const int row = y < layout.text_area.y ? -1 : (y - layout.text_area.y) / layout.line_height;
  const int line = state.scroll + row;
  if (line < 0) {
    return p;
  }
  if (line >= static_cast<int>(layout.lines.size())) {
    p.line = static_cast<int>(layout.lines.size()) - 1;
    p.at = layout.lines.back().size();
    return p;
  }
  p.line = line;
  p.at = boundary_at(layout.lines[static_cast<size_t>(line)], x - layout.text_area.x,
                     layout.font_height);
  return p;
}

bool before(const DialogState::TextPoint& a, const DialogState::TextPoint& b) {
  return a.line < b.line || (a.line == b.line && a.at < b.at);
}

void keep_caret_visible(const DialogLayout& layout, DialogState& state) {
  // The 8 pixels are an inset of 4 on either side, the same 4 that dialog_mouse_down takes off a
  // click. With 100 pixels inside and the caret at 130, text_scroll becomes 30.
  const int inner = std::max(1, layout.edit.w - 8);
  const int x = text_width(std::string_view(state.text).substr(0, state.caret), layout.font_height);
  if (x - state.text_scroll > inner) state.text_scroll = x - inner;
  if (x < state.text_scroll) state.text_scroll = x;
}

void scroll_by(const DialogLayout& layout, DialogState& state, int lines) {
  // With 30 lines of which 20 are visible, scroll runs from 0 to 10; a text that fits cannot
  // scroll.
  const int most = std::max(0, static_cast<int>(layout.lines.size()) - layout.visible_lines);
  state.scroll = std::clamp(state.scroll + lines, 0, most);
}

// Inserts one character at the caret when the field's limits allow it.
void insert_char(const DialogSpec& spec, DialogState& state, std::string_view ch) {
  if (static_cast<unsigned char>(ch[0]) < 0x20 || ch[0] == 0x7F) return;
  if (state.text.size() + ch.size() > kEditBytes) return;
  // This limit counts characters while the one above counts bytes; a max_length of 0 sets none.
  if (spec.max_length > 0 && sjis_character_count(state.text) >= static_cast<size_t>(spec.max_length)) return;
  state.text.insert(state.caret, ch);
  state.caret += ch.size();
}

}  // namespace

BoxAnswer message_box_answer(BoxButtons buttons, int index) {
  // Rows follow the values of BoxButtons and columns the button's index, so the enum's order and
  // this table must change together. Shorter boxes repeat their last answer to fill the row.
  static constexpr BoxAnswer kAnswers[4][3] = {
      {BoxAnswer::Ok, BoxAnswer::Ok, BoxAnswer::Ok},
      {BoxAnswer::Ok, BoxAnswer::Cancel, BoxAnswer::Cancel},
      {BoxAnswer::Yes, BoxAnswer::No, BoxAnswer::No},
      {BoxAnswer::Yes, BoxAnswer::No, BoxAnswer::Cancel}};
  return kAnswers[static_cast<int>(buttons)][std::clamp(index, 0, 2)];
}

DialogSpec message_box_spec(const MessageBoxRequest& request) {
  const bool english = all_ascii(request.caption, request.text);
  const char* yes = english ? "&Yes" : kJapaneseYes;
  const char* no = english ? "&No" : kJapaneseNo;
  const char* cancel = english ? "Cancel" : kJapaneseCancel;
  DialogSpec spec;
  spec.title = request.caption;
  spec.text = request.text;
  spec.icon = request.icon;
  spec.close_after_ms = request.close_after_ms;
  // A box that closes by itself has no buttons, so keys and clicks find nothing to press and the
  // layout leaves out the button row.
  if (request.close_after_ms > 0) {
    return spec;
  }
  // Escape closes a box as its Cancel button would; OK alone is its own cancel; Yes and No
  // boxes must be answered.
  switch (request.buttons) {
    case BoxButtons::Ok:
      spec.buttons = {{"OK"}};
      spec.cancel_button = 0;
      break;
    case BoxButtons::OkCancel:
      spec.buttons = {{"OK"}, {cancel}};
      spec.cancel_button = 1;
      break;
    case BoxButtons::YesNo:
      spec.buttons = {{yes}, {no}};
      break;
    case BoxButtons::YesNoCancel:
      spec.buttons = {{yes}, {no}, {cancel}};
      spec.cancel_button = 2;
      break;
  }
  const int count = static_cast<int>(spec.buttons.size());
  spec.default_button = request.default_button >= 0 && request.default_button < count
                            ? request.default_button
                            : 0;
  return spec;
}

DialogSpec error_dialog_spec(const ErrorDialogRequest& request) {
  DialogSpec spec;
  spec.title = request.title;
  spec.text = request.message;
  spec.scrolls = true;
  if (request.edit != EditButton::Absent) {
    spec.buttons.push_back({request.edit_label.empty() ? kEdit : request.edit_label,
                            request.edit == EditButton::Enabled, false});
  }
  // Taken from the size because the Edit button may be absent: with it, enabled or not, Copy is 1
  // and Close 2; without it they are 0 and 1. An index here also lets the mouse select text.
  spec.copy_button = static_cast<int>(spec.buttons.size());
  spec.buttons.push_back({request.copy_label.empty() ? kCopy : request.copy_label, true, false});
  spec.buttons.push_back({request.close_label.empty() ? kClose : request.close_label});
  spec.cancel_button = static_cast<int>(spec.buttons.size()) - 1;
  spec.default_button = request.edit == EditButton::Enabled ? 0 : spec.cancel_button;
  return spec;
}

DialogSpec input_box_spec(const InputBoxRequest& request) {
  DialogSpec spec;
  spec.title = request.title;
  spec.text = request.prompt;
  spec.buttons = {{"OK"}};
  spec.edit = true;
  spec.initial = request.initial;
  spec.max_length = request.max_length;
  return spec;  // no cancel button: Escape and the close box do nothing
}

// One-byte characters are half as wide as two-byte ones: two of the first and one of the second
// come to 32 at a font height of 16. wrap_text and boundary_at use the same widths, and clicks
// would miss their characters if these differed.
int text_width(std::string_view sjis, int font_height) {
  int width = 0;
  for (size_t i = 0; i < sjis.size(); i += sjis_char_size(sjis, i)) {
    width += sjis_char_size(sjis, i) == 2 ? font_height : font_height / 2;
  }
  return width;
}

// Breaks text into lines by adding whole characters until the next would pass the width. CR LF
// counts as one line end. An empty text still gives one empty line, while a line end at the very
// end of the text adds none.
std::vector<std::string> wrap_text(std::string_view sjis, int width, int font_height) {
  std::vector<std::string> lines;
  std::string line;
  int line_width = 0;
  size_t blank = std::string::npos;  // just after the line's last blank
  auto end_line = [&] {
    lines.push_back(line);
    line.clear();
    line_width = 0;
    blank = std::string::npos;
  };
  for (size_t i = 0; i < sjis.size();) {
    const char c = sjis[i];
    if (c == '\r' || c == '\n') {
      end_line();
      i += c == '\r' && i + 1 < sjis.size() && sjis[i + 1] == '\n' ? 2 : 1;
      continue;
    }
    const size_t n = sjis_char_size(sjis, i);
    const int w = n == 2 ? font_height : font_height / 2;
    // An empty line takes its character even when that is wider than the line, or the text could
    // never be finished.
    if (line_width + w > width && !line.empty()) {
      // Breaks after the last blank if there is one, else between any two characters, as Japanese
      // text needs. With room for six characters, "ab cdef" overflows at f: "ab " is closed, "cde"
      // moves down and f joins it.
      if (blank != std::string::npos && blank < line.size() && c != ' ') {
        std::string rest = line.substr(blank);
        line.resize(blank);
        end_line();
        line = rest;
        line_width = text_width(line, font_height);
      } else {
        end_line();
      }
      if (c == ' ') {  // a blank at a break is not carried to the next line
        i++;
        continue;
      }
    }
    line.append(sjis.substr(i, n));
    line_width += w;
    if (c == ' ') blank = line.size();
    i += n;
  }
  if (!line.empty() || lines.empty()) {
    lines.push_back(line);
  }
  return lines;
}

// All sizes grow from the font height: at 16 the margin is 12, a line at least 20 and a button at
// least 28 high. A taller line_cell raises lines, field and buttons so that its glyphs fit; 0
// means the font height.
DialogLayout lay_out_dialog(const DialogSpec& spec, int font_height, int line_cell) {
  const int h = font_height;
  const int cell = line_cell > 0 ? line_cell : h;
  const int margin = h * 3 / 4;
  const int lh = std::max(h + h / 4, cell);
  DialogLayout l;
  l.font_height = h;
  const int button_h = std::max(h + h / 2 + 4, cell + 6);
  int buttons_w = 0;
  for (const DialogButton& b : spec.buttons) {
    const int w = std::max(h * 5, text_width(without_accelerator(b.label), h) + h * 2);
    // Only the size is known yet; the position is filled in at the end, once the box's width and
    // the height of its content are settled.
    l.buttons.push_back({0, 0, w, button_h});
    buttons_w += w + (buttons_w > 0 ? h / 2 : 0);
  }
  int top = margin;
  int content_w = 0;
  if (spec.edit) {
    // The input dialog keeps the proportions of its resource: prompt, field, centred OK.
    content_w = h * 18;
    l.lines = wrap_text(spec.text, content_w, h);
    l.visible_lines = static_cast<int>(l.lines.size());
    l.centred = true;
    l.text_area = {margin, top, content_w, std::max(lh * 2, lh * l.visible_lines)};
    l.line_height = lh;
    top = l.text_area.y + l.text_area.h + margin / 2;
    l.edit = {margin, top, content_w, std::max(h + 10, cell + 6)};
    top = l.edit.y + l.edit.h + margin;
  } else {
    if (spec.icon != BoxIcon::None) {
      l.icon = {margin, margin, h * 2, h * 2};
    }
    const int left = l.icon.w > 0 ? l.icon.x + l.icon.w + margin : margin;
    const int wrap_w = spec.scrolls ? h * 32 : h * 30;
    l.lines = wrap_text(spec.text, wrap_w, h);
    int text_w = 0;
    for (const std::string& line : l.lines) text_w = std::max(text_w, text_width(line, h));
    // Caps the height of the box; lines beyond it are reached by scrolling.
    const int most_lines = spec.scrolls ? 20 : 40;
    l.visible_lines = std::min(static_cast<int>(l.lines.size()), most_lines);
    if (spec.scrolls) text_w = wrap_w;
    const int text_h = lh * l.visible_lines;
    // One line of text stands level with the middle of the icon.
    const int text_top = l.icon.w > 0 && text_h < l.icon.h ? margin + (l.icon.h - text_h) / 2 : margin;
    l.text_area = {left, text_top, text_w, text_h};
    l.line_height = lh;
    content_w = left - margin + text_w;
    top = std::max(l.text_area.y + l.text_area.h, l.icon.y + l.icon.h) + margin;
  }
  l.width = std::max({content_w + margin * 2, buttons_w + margin * 2, h * 12});
  if (spec.edit) {
    l.edit.w = l.width - margin * 2;
    l.text_area.w = l.edit.w;
  }
  int x = (l.width - buttons_w) / 2;
  for (DialogRect& r : l.buttons) {
    r.x = x;
    r.y = top;
    x += r.w + h / 2;
  }
  // top already includes the margin below the content, so a box without buttons ends there.
  l.height = spec.buttons.empty() ? top : top + button_h + margin;
  return l;
}

DialogState start_dialog(const DialogSpec& spec) {
  DialogState s;
  if (spec.edit) {
    s.focus = -1;
    for (size_t i = 0; i < spec.initial.size(); i += sjis_char_size(spec.initial, i)) {
      // The initial text goes in character by character, as if typed, so the length limits and the
      // ban on control characters hold for it too, and the caret ends up behind it.
      insert_char(spec, s, std::string_view(spec.initial).substr(i, sjis_char_size(spec.initial, i)));
    }
  } else {
    s.focus = spec.default_button;
    if (s.focus < 0 || static_cast<size_t>(s.focus) >= spec.buttons.size() ||
        !spec.buttons[static_cast<size_t>(s.focus)].enabled) {
      // Focus has to begin on a button that can be pressed, so a disabled default passes it to the
      // next enabled one.
      s.focus = next_focus(spec, s.focus, 1);
    }
  }
  return s;
}

void dialog_key(const DialogSpec& spec, const DialogLayout& layout, DialogState& state,
                DialogKey key) {
  const bool editing = spec.edit && state.focus == -1;
  switch (key) {
    case DialogKey::Enter:
      // In the field there is no focused button, so Enter goes to the default one.
      press(spec, state, editing ? spec.default_button : state.focus);
      return;
    case DialogKey::Escape:
      dialog_close_request(spec, state);
      return;
    case DialogKey::Copy:
      press(spec, state, spec.copy_button);
      return;
    case DialogKey::Tab:
      state.focus = next_focus(spec, state.focus, 1);
      return;
    case DialogKey::BackTab:
      state.focus = next_focus(spec, state.focus, -1);
      return;
    case DialogKey::Up:
    case DialogKey::Down:
      if (spec.scrolls) {
        scroll_by(layout, state, key == DialogKey::Up ? -1 : 1);
      } else if (!editing) {
        state.focus = next_focus(spec, state.focus, key == DialogKey::Up ? -1 : 1);
      }
      return;
    case DialogKey::PageUp:
    case DialogKey::PageDown:
      // A page is one line less than the view: with 20 visible lines it moves 19, and one known
      // line stays in sight.
      scroll_by(layout, state, (key == DialogKey::PageUp ? -1 : 1) * std::max(1, layout.visible_lines - 1));
      return;
    default:
      break;
  }
  if (!editing) {
    if (key == DialogKey::Left || key == DialogKey::Right) {
      state.focus = next_focus(spec, state.focus, key == DialogKey::Left ? -1 : 1);
    }
    return;
  }
  switch (key) {
    case DialogKey::Left:
      // The caret moves by whole characters here and below, because the second byte of a Shift-JIS
      // character can look like an ASCII letter and a caret between the two would split it.
      state.caret = sjis_previous_char(state.text, state.caret);
      break;
    case DialogKey::Right:
      if (state.caret < state.text.size()) state.caret += sjis_char_size(state.text, state.caret);
      break;
    case DialogKey::Home:
      state.caret = 0;
      break;
    case DialogKey::End:
      state.caret = state.text.size();
      break;
    case DialogKey::Backspace:
      if (state.caret > 0) {
        const size_t from = sjis_previous_char(state.text, state.caret);
        state.text.erase(from, state.caret - from);
        state.caret = from;
      }
      break;
    case DialogKey::Delete:
      if (state.caret < state.text.size()) {
        state.text.erase(state.caret, sjis_char_size(state.text, state.caret));
      }
      break;
    default:
      break;
  }
  // Each case above may have moved the caret or shortened the text, so the field's scroll is
  // brought up to date once for all of them.
  keep_caret_visible(layout, state);
}

void dialog_letter(const DialogSpec& spec, DialogState& state, char letter) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (size_t i = 0; i < spec.buttons.size(); i++) {
    const std::string& label = spec.buttons[i].label;
    const size_t amp = label.find('&');
    // Compares the letter after the mark without regard to ASCII case, so n and N both find "&No";
    // the first label that matches wins.
    if (amp != std::string::npos && amp + 1 < label.size() && lower(label[amp + 1]) == lower(letter)) {
      state.focus = static_cast<int>(i);
      press(spec, state, static_cast<int>(i));
      return;
    }
  }
}

void dialog_text(const DialogSpec& spec, const DialogLayout& layout, DialogState& state,
                 std::string_view utf8) {
  if (!spec.edit || state.focus != -1) {
    return;
  }
  std::string sjis;
  utf8_to_sjis(utf8, sjis);  // a character code page 932 lacks arrives as '?'
  for (size_t i = 0; i < sjis.size(); i += sjis_char_size(sjis, i)) {
    // Each character is tested against the limits by itself, so a paste that is too long is cut
    // between characters and not refused as a whole.
    insert_char(spec, state, std::string_view(sjis).substr(i, sjis_char_size(sjis, i)));
  }
  keep_caret_visible(layout, state);
}

void dialog_mouse_down(const DialogSpec& spec, const DialogLayout& layout, DialogState& state,
                       int x, int y) {
  for (size_t i = 0; i < layout.buttons.size(); i++) {
    if (layout.buttons[i].contains(x, y) && spec.buttons[i].enabled) {
      // Pressing only arms the button; dialog_mouse_up fires it if the pointer is still on it, so
      // sliding off before letting go cancels the click.
      state.armed = static_cast<int>(i);
      state.focus = static_cast<int>(i);
      return;
    }
  }
  if (spec.edit && layout.edit.contains(x, y)) {
    state.focus = -1;
    // The caret goes to the character boundary nearest the click.
    state.caret = boundary_at(state.text, x - layout.edit.x - 4 + state.text_scroll,
                              layout.font_height);
  }
  // Text can be selected only in a box with a Copy button. Anchor and end start out equal, so a
  // click without a drag selects nothing.
  if (spec.copy_button >= 0 && layout.text_area.contains(x, y)) {
    state.select_anchor = text_point(layout, state, x, y);
    state.select_end = state.select_anchor;
    state.selecting = true;
  }
}

void dialog_mouse_move(const DialogLayout& layout, DialogState& state, int x, int y) {
  if (state.selecting) {
    state.select_end = text_point(layout, state, x, y);
  }
}

std::string dialog_selection(const DialogLayout& layout, const DialogState& state) {
  DialogState::TextPoint from = state.select_anchor;
  DialogState::TextPoint to = state.select_end;
  // A drag upwards or to the left leaves the end before the anchor. From byte 1 of "abc" to byte 2
  // of "def" on the next line, either way round, the result is "bc", a line feed and "de".
  if (before(to, from)) std::swap(from, to);
  std::string out;
  const int lines = static_cast<int>(layout.lines.size());
  for (int i = std::max(0, from.line); i <= to.line && i < lines; i++) {
    const std::string& line = layout.lines[static_cast<size_t>(i)];
    const size_t start = i == from.line ? std::min(from.at, line.size()) : 0;
    const size_t end = i == to.line ? std::min(to.at, line.size()) : line.size();
    if (i > from.line) out.push_back('\n');
    if (end > start) out.append(line, start, end - start);
  }
  return out;
}

void dialog_mouse_up(const DialogSpec& spec, const DialogLayout& layout, DialogState& state, int x,
                     int y) {
  const int armed = state.armed;
  // Cleared wherever the button is let go, so a later release cannot fire a press that was given
  // up.
  state.armed = -1;
  if (state.selecting) {
    state.select_end = text_point(layout, state, x, y);
    state.selecting = false;
  }
  if (armed >= 0 && layout.buttons[static_cast<size_t>(armed)].contains(x, y)) {
    press(spec, state, armed);
  }
}

void dialog_wheel(const DialogLayout& layout, DialogState& state, int lines) {
  scroll_by(layout, state, lines);
}

void dialog_close_request(const DialogSpec& spec, DialogState& state) {
  // Escape and a request to close the window are answered as the cancel button; without one the
  // box stays open until a button is pressed.
  if (spec.cancel_button >= 0) {
    press(spec, state, spec.cancel_button);
  }
}

}  // namespace mv::platform
