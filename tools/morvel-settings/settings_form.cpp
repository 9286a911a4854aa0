/*
 * Keeps the state of the settings window and changes it in answer to keys, letters and clicks,
 * with no drawing and no file access. start_form mends the file's words and picks the rows;
 * lay_out_form then places them, and form_click needs that same layout to find what was hit. Input
 * ends in step_value, which edits a word in the form's file, in press, which runs a button, or in
 * a move of the focus. The caller watches done, and writes the words only when accepted is set as
 * well.
 */
#include "settings_form.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

#include "platform/text_encoding.h"

namespace mv::settings {

namespace {

constexpr int kMargin = 12;
constexpr int kValueWidth = 260;
constexpr int kButtonWidth = 112;
constexpr int kMinWidth = 800;  // the longest help text on one line

std::string sjis(std::string_view utf8) {
  std::string out;
  platform::utf8_to_sjis(utf8, out);
  return out;
}

bool japanese(const SettingsForm& f) { return f.language == Language::Japanese; }

int row_count(const SettingsForm& f) { return static_cast<int>(f.rows.size()); }
int focus_count(const SettingsForm& f) { return row_count(f) + kFormButtons; }

// Gives a reference into the form's own file, so an assignment through it is the edit itself. The
// row must be below row_count.
uint32_t& word_of(SettingsForm& f, size_t row) {
  return f.file.words[static_cast<size_t>(f.rows[row]->word)];
}

// Steps the row's value by `step`; `wrap` goes from the last value back to the first.
void step_value(SettingsForm& f, size_t row, int step, bool wrap) {
  const Setting& s = *f.rows[row];
  uint32_t& w = word_of(f, row);
  if (s.choices.empty()) {
    // The sum is made in 64 bits so that 0 - 1 is -1 and fails the range test instead of becoming
    // a huge unsigned value. For workers (0 to 64) a wrapping step down from 0 then gives 64.
    const int64_t next = static_cast<int64_t>(w) + step;
    if (next < s.low || next > s.high) {
      if (wrap) w = step > 0 ? s.low : s.high;
      return;
    }
    w = static_cast<uint32_t>(next);
    return;
  }
  const int n = static_cast<int>(s.choices.size());
  // A word that matches no choice counts as the first one; start_form's mending keeps this from
  // arising for words read from the file.
  int at = 0;
  for (int i = 0; i < n; i++) {
    if (s.choices[static_cast<size_t>(i)].word_value == w) at = i;
  }
  int next = at + step;
  if (next < 0 || next >= n) {
    if (!wrap) return;
    // Adding n first keeps the remainder from being negative: with 3 choices, a step back from 0
    // is (-1 + 3) % 3 = 2.
    next = (next + n) % n;
  }
  w = s.choices[static_cast<size_t>(next)].word_value;
}

void press(SettingsForm& f, FormButton b) {
  switch (b) {
    case FormButton::Ok:
      f.done = true;
      f.accepted = true;
      break;
    case FormButton::Cancel:
      f.done = true;
      f.accepted = false;
      break;
    case FormButton::Defaults: {
      const SettingsFile defaults = built_in_file();
      // Copies only the words that settings name, those without a row included, so the other words
      // of the file survive. The form stays open, and Cancel still discards the change.
      for (const Setting& s : all_settings()) {
        f.file.words[static_cast<size_t>(s.word)] = defaults.words[static_cast<size_t>(s.word)];
      }
      break;
    }
  }
}

char letter_of(std::string_view label) {
  // Searching single bytes works in Shift-JIS too, since the second byte of a character is never
  // as low as '&'. A label without a mark, such as OK, gives 0.
  const size_t amp = label.find('&');
  if (amp == std::string_view::npos || amp + 1 >= label.size()) return 0;
  return static_cast<char>(std::tolower(static_cast<unsigned char>(label[amp + 1])));
}

}  // namespace

Language desktop_language() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    // The first variable that is set and not empty decides alone: LC_ALL=C with LANG=ja_JP.UTF-8
    // gives English.
    if (v != nullptr && *v != '\0') {
      return std::string_view(v).substr(0, 2) == "ja" ? Language::Japanese : Language::English;
    }
  }
  return Language::English;
}

SettingsForm start_form(const SettingsFile& file, Language language) {
  SettingsForm f;
  f.language = language;
  // Mending first means each row starts on a value its setting accepts, and OK also writes the
  // repaired words of settings that have no row.
  f.file = mended(file);
  for (const Setting& s : all_settings()) {
    // The pointers lead into the static settings table, so they stay good for the life of the
    // form.
    if (s.in_window) f.rows.push_back(&s);
  }
  return f;
}

std::string form_title(const SettingsForm& f, const std::string& folder) {
  return std::string(japanese(f) ? "MORVEL の設定 - " : "MORVEL settings - ") + folder;
}

std::string row_label(const SettingsForm& f, size_t row) {
  const Setting& s = *f.rows[row];
  return sjis(japanese(f) ? s.japanese_label : s.english_label);
}

std::string row_value(const SettingsForm& f, size_t row) {
  const Setting& s = *f.rows[row];
  const uint32_t w = f.file.words[static_cast<size_t>(s.word)];
  // Number settings have no choices, so find_choice gives null for them and the number itself is
  // shown below.
  if (const Choice* c = find_choice(s, w)) return sjis(japanese(f) ? c->japanese : c->english);
  if (s.name == "workers" && w == 0) return sjis(japanese(f) ? "既定 (2)" : "default (2)");
  return std::to_string(w);
}

std::string row_help(const SettingsForm& f, size_t row) {
  const Setting& s = *f.rows[row];
  return sjis(japanese(f) ? s.japanese_help : s.english_help);
}

std::string button_label(const SettingsForm& f, FormButton b) {
  switch (b) {
    case FormButton::Ok:
      return "OK";
    case FormButton::Cancel:
      return japanese(f) ? sjis("キャンセル(&C)") : "&Cancel";
    case FormButton::Defaults:
      return japanese(f) ? sjis("既定値(&D)") : "&Defaults";
  }
  return "";
}

FormLayout lay_out_form(const SettingsForm& f, int font_height) {
  FormLayout l;
  l.font_height = font_height;
  // A line takes the font height and a quarter more, 20 for a height of 16. paint_form works out
  // the same step for the help lines, so the two must change together.
  const int lh = font_height + font_height / 4;
  int label_width = 0;
  for (size_t i = 0; i < f.rows.size(); i++) {
    label_width = std::max(label_width, platform::text_width(row_label(f, i), font_height));
  }
  // The labels widen the window only when they need more than 800 in all, which takes a label over
  // 504 wide.
  l.width = std::max(kMinWidth, kMargin + label_width + kMargin + kValueWidth + kMargin);
  // The font height comes off because the help is drawn indented by that much from the label.
  const int help_width = l.width - 2 * kMargin - font_height;
  int y = kMargin;
  for (size_t i = 0; i < f.rows.size(); i++) {
    FormLayout::Row r;
    r.label = {kMargin, y + 3, label_width, lh};
    r.value = {l.width - kMargin - kValueWidth, y, kValueWidth, lh + 6};
    r.help = platform::wrap_text(row_help(f, i), help_width, font_height);
    r.help_y = y + lh + 7;
    // The next row starts below however many lines the help wrapped to. At font height 16 the
    // first row has y 12 and help_y 39, and one line of help puts the second row at 63.
    y = r.help_y + static_cast<int>(r.help.size()) * lh + 4;
    l.rows.push_back(std::move(r));
  }
  y += kMargin / 2;
  const int bh = lh + 10;
  // Counts back from the right margin: at width 800 the buttons start at 436, 556 and 676, and the
  // last ends at 788.
  int x = l.width - kMargin - kFormButtons * kButtonWidth - (kFormButtons - 1) * 8;
  for (int b = 0; b < kFormButtons; b++) {
    l.buttons[b] = {x, y, kButtonWidth, bh};
    x += kButtonWidth + 8;
  }
  l.height = y + bh + kMargin;
  return l;
}

void form_key(SettingsForm& f, FormKey key) {
  const int n = focus_count(f);
  // The focus numbers the rows first and then the buttons, so row below is an index into rows only
  // while on_row holds.
  const bool on_row = f.focus < row_count(f);
  const size_t row = static_cast<size_t>(f.focus);
  switch (key) {
    case FormKey::Tab:
    case FormKey::Down:
      f.focus = (f.focus + 1) % n;
      break;
    case FormKey::BackTab:
    case FormKey::Up:
      // n is added so that going back from focus 0 reaches the last button, not -1.
      f.focus = (f.focus + n - 1) % n;
      break;
    case FormKey::Left:
      // Left and Right change a row's value but stop at its ends; on the buttons they move the
      // focus and never leave the button line.
      if (on_row)
        step_value(f, row, -1, false);
      else
        f.focus = std::max(row_count(f), f.focus - 1);
      break;
    case FormKey::Right:
      if (on_row)
        step_value(f, row, 1, false);
      else
        f.focus = std::min(n - 1, f.focus + 1);
      break;
    case FormKey::Space:
      if (on_row)
        step_value(f, row, 1, true);
      else
        press(f, static_cast<FormButton>(f.focus - row_count(f)));
      break;
    case FormKey::Enter:
      // Enter on a row accepts the whole form, while on a button it presses that button, so Enter
      // on Cancel cancels.
      press(f, on_row ? FormButton::Ok : static_cast<FormButton>(f.focus - row_count(f)));
      break;
    case FormKey::Escape:
      press(f, FormButton::Cancel);
      break;
  }
}

void form_letter(SettingsForm& f, char letter) {
  const char want = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  for (int b = 0; b < kFormButtons; b++) {
    if (letter_of(button_label(f, static_cast<FormButton>(b))) == want) {
      // The focus stays, so Enter after Alt+D still means OK.
      press(f, static_cast<FormButton>(b));
      return;
    }
  }
}

void form_click(SettingsForm& f, const FormLayout& l, int x, int y) {
  for (size_t i = 0; i < l.rows.size(); i++) {
    if (l.rows[i].value.contains(x, y) || l.rows[i].label.contains(x, y)) {
      f.focus = static_cast<int>(i);
      // The left third steps back, the rest forward, as a spin box's arrows would.
      const platform::DialogRect& v = l.rows[i].value;
      // A value box 260 wide splits at 86 from its left edge. Clicks wrap around, so the mouse
      // alone can reach each value.
      step_value(f, i, x < v.x + v.w / 3 ? -1 : 1, true);
      return;
    }
  }
  for (int b = 0; b < kFormButtons; b++) {
    if (l.buttons[b].contains(x, y)) {
      f.focus = row_count(f) + b;
      press(f, static_cast<FormButton>(b));
      return;
    }
  }
}

void form_close(SettingsForm& f) { press(f, FormButton::Cancel); }

}  // namespace mv::settings
