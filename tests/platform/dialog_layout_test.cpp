// The engine-drawn dialogs without a display: their buttons, layout, keyboard and mouse handling,
// the input field's editing, and the picture they are drawn as.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialog_layout.h"
#include "platform/dialog_paint.h"

namespace mv::platform {
namespace {

// Drives the dialogs as plain data, with no window. A request becomes a spec (texts, buttons,
// default), the spec and a font height become a layout of rectangles, and start_dialog makes the
// state that the key, letter, mouse and text functions change. Tests feed input through these
// functions and read done, activated, focus, scroll and text from the state; the paint tests turn
// the same three parts into a picture and count its black pixels. At this height of 16, a
// single-byte character is 8 pixels wide and a double-byte one 16, which the expected numbers rely
// on.
constexpr int kH = 16;
// "はい(&Y)", "キャンセル", "あ", "漢字"
constexpr const char* kJapaneseYes = "\x82\xCD\x82\xA2(&Y)";
// In Shift-JIS the second byte of a character can be an ASCII letter: the L and Z here are the
// second halves of キ and セ. Code that scans for letters byte by byte would misread them.
constexpr const char* kJapaneseCancel = "\x83L\x83\x83\x83\x93\x83Z\x83\x8B";
constexpr const char* kA = "\x82\xA0";
constexpr const char* kKanji = "\x8A\xBF\x8E\x9A";

// One input event. kind decides which other field counts: key is read for Key, letter for Letter,
// and neither for Close.
struct Step {
  enum Kind { Key, Letter, Close } kind;
  DialogKey key = DialogKey::Enter;
  char letter = 0;
};
Step key(DialogKey k) { return {Step::Key, k}; }
Step letter(char c) { return {Step::Letter, DialogKey::Enter, c}; }
Step close_box() { return {Step::Close}; }

struct Running {
  DialogSpec spec;
  DialogLayout layout;
  DialogState state;
  // Members are initialised in the order they are declared, and layout and state are both computed
  // from the member spec, so spec must stay the first field.
  explicit Running(DialogSpec s) : spec(std::move(s)), layout(lay_out_dialog(spec, kH)), state(start_dialog(spec)) {}
  void apply(const Step& s) {
    switch (s.kind) {
      case Step::Key: dialog_key(spec, layout, state, s.key); break;
      case Step::Letter: dialog_letter(spec, state, s.letter); break;
      case Step::Close: dialog_close_request(spec, state); break;
    }
  }
  // Presses and releases one pixel inside the top-left corner. Both halves are needed, as a button
  // is activated by the release and not by the press.
  void click(const DialogRect& r) {
    dialog_mouse_down(spec, layout, state, r.x + 1, r.y + 1);
    dialog_mouse_up(spec, layout, state, r.x + 1, r.y + 1);
  }
};

MessageBoxRequest box(BoxButtons buttons, int default_button = 0, std::string text = "text") {
  MessageBoxRequest r;
  r.caption = "caption";
  r.text = std::move(text);
  r.buttons = buttons;
  r.default_button = default_button;
  return r;
}

TEST(DialogSpec, ButtonSetsDefaultsAndLabels) {
  // Buttons are numbered from the left, and -1 as cancel_button means that nothing cancels, as
  // with Yes and No. A lone OK is its own cancel button, 0. The message text picks the label
  // language: kA brings Japanese labels.
  struct Case {
    MessageBoxRequest request;
    size_t buttons;
    int default_button, cancel_button;
    std::string first_label;
  } cases[] = {
      {box(BoxButtons::Ok), 1, 0, 0, "OK"},
      {box(BoxButtons::OkCancel, 1), 2, 1, 1, "OK"},
      {box(BoxButtons::YesNo), 2, 0, -1, "&Yes"},
      {box(BoxButtons::YesNoCancel, 2), 3, 2, 2, "&Yes"},
      {box(BoxButtons::YesNoCancel, 7), 3, 0, 2, "&Yes"},  // out of range: the first
      {box(BoxButtons::YesNo, 0, kA), 2, 0, -1, kJapaneseYes},  // a Japanese game's labels
  };
  for (const Case& c : cases) {
    const DialogSpec spec = message_box_spec(c.request);
    ASSERT_EQ(spec.buttons.size(), c.buttons) << c.first_label;
    EXPECT_EQ(spec.default_button, c.default_button) << c.first_label;
    EXPECT_EQ(spec.cancel_button, c.cancel_button) << c.first_label;
    EXPECT_EQ(spec.buttons[0].label, c.first_label);
  }
  EXPECT_EQ(message_box_spec(box(BoxButtons::OkCancel, 0, kA)).buttons[1].label, kJapaneseCancel);
  // A box that closes by itself after a time offers no buttons at all, even though Ok was asked
  // for.
  MessageBoxRequest timed = box(BoxButtons::Ok);
  timed.close_after_ms = 1000;
  EXPECT_TRUE(message_box_spec(timed).buttons.empty());
}

TEST(DialogKeys, MessageBoxesAreAnsweredFromTheKeyboard) {
  using K = DialogKey;
  // answer is compared only when done is true. Focus starts on the default button and moves in a
  // ring: with Yes, No, Cancel as 0, 1, 2, Left from 0 goes to 2, and two Tabs from 0 also reach
  // 2, so Enter then gives Cancel.
  struct Case {
    const char* name;
    MessageBoxRequest request;
    std::vector<Step> steps;
    bool done;
    BoxAnswer answer;
  } cases[] = {
      {"Enter takes the default", box(BoxButtons::YesNoCancel, 1), {key(K::Enter)}, true, BoxAnswer::No},
      {"Right then Enter", box(BoxButtons::YesNoCancel), {key(K::Right), key(K::Enter)}, true, BoxAnswer::No},
      {"Left wraps to the last", box(BoxButtons::YesNoCancel), {key(K::Left), key(K::Enter)}, true, BoxAnswer::Cancel},
      {"Tab twice", box(BoxButtons::YesNoCancel), {key(K::Tab), key(K::Tab), key(K::Enter)}, true, BoxAnswer::Cancel},
      {"Shift-Tab", box(BoxButtons::OkCancel, 1), {key(K::BackTab), key(K::Enter)}, true, BoxAnswer::Ok},
      {"Escape is Cancel", box(BoxButtons::YesNoCancel), {key(K::Escape)}, true, BoxAnswer::Cancel},
      {"Escape on OK alone", box(BoxButtons::Ok), {key(K::Escape)}, true, BoxAnswer::Ok},
      {"the close box is Cancel", box(BoxButtons::OkCancel), {close_box()}, true, BoxAnswer::Cancel},
      {"the underlined letter", box(BoxButtons::YesNoCancel), {letter('N')}, true, BoxAnswer::No},
      {"a letter no button has", box(BoxButtons::YesNo), {letter('q')}, false, BoxAnswer::Yes},
      {"Yes and No must be answered", box(BoxButtons::YesNo), {key(K::Escape), close_box()}, false, BoxAnswer::Yes},
  };
  for (const Case& c : cases) {
    Running r(message_box_spec(c.request));
    for (const Step& s : c.steps) r.apply(s);
    EXPECT_EQ(r.state.done, c.done) << c.name;
    // activated is a button's index, and its meaning depends on the button set, so it has to be
    // translated before it can be compared with an answer.
    if (c.done) {
      EXPECT_EQ(message_box_answer(c.request.buttons, r.state.activated), c.answer) << c.name;
    }
  }
}

TEST(DialogMouse, AButtonIsPressedWhenReleasedOverIt) {
  Running r(message_box_spec(box(BoxButtons::YesNoCancel)));
  const DialogRect no = r.layout.buttons[1];
  dialog_mouse_down(r.spec, r.layout, r.state, no.x + 2, no.y + 2);
  EXPECT_EQ(r.state.armed, 1);
  // The press armed button 1, but the release 40 pixels past its right edge must not activate it.
  // The same state then has to accept a fresh click on Cancel.
  dialog_mouse_up(r.spec, r.layout, r.state, no.x + no.w + 40, no.y + 2);  // dragged off
  EXPECT_FALSE(r.state.done);
  r.click(r.layout.buttons[2]);
  EXPECT_TRUE(r.state.done);
  EXPECT_EQ(r.state.activated, 2);
  // Between the buttons nothing happens.
  Running gap(message_box_spec(box(BoxButtons::YesNo)));
  const DialogRect yes = gap.layout.buttons[0];
  dialog_mouse_down(gap.spec, gap.layout, gap.state, yes.x + yes.w + 1, yes.y + 2);
  dialog_mouse_up(gap.spec, gap.layout, gap.state, yes.x + yes.w + 1, yes.y + 2);
  EXPECT_FALSE(gap.state.done);
}

TEST(DialogLayout, PartsLieInsideTheBoxWithoutOverlapping) {
  const std::string long_text(400, 'x');
  const DialogSpec specs[] = {
      message_box_spec(box(BoxButtons::YesNoCancel)),
      message_box_spec([&] { auto b = box(BoxButtons::Ok, 0, long_text); b.icon = BoxIcon::Error; return b; }()),
      error_dialog_spec({"title", std::string(3000, 'e'), EditButton::Enabled, nullptr}),
      input_box_spec({"title", "prompt", "", 0}),
  };
  for (const DialogSpec& spec : specs) {
    const DialogLayout l = lay_out_dialog(spec, kH);
    const DialogRect whole{0, 0, l.width, l.height};
    // A part the dialog does not have, such as the icon of a plain box, has width 0 and passes.
    // For the others x + w is the first column outside, so it may equal the box's width.
    auto inside = [&](const DialogRect& r) {
      return r.w == 0 || (r.x >= 0 && r.y >= 0 && r.x + r.w <= whole.w && r.y + r.h <= whole.h);
    };
    EXPECT_TRUE(inside(l.text_area)) << spec.title;
    EXPECT_TRUE(inside(l.icon)) << spec.title;
    EXPECT_TRUE(inside(l.edit)) << spec.title;
    for (size_t i = 0; i < l.buttons.size(); i++) {
      EXPECT_TRUE(inside(l.buttons[i])) << spec.title << " button " << i;
      EXPECT_GE(l.buttons[i].y, l.text_area.y + l.text_area.h) << spec.title;
      EXPECT_GE(l.buttons[i].y, l.edit.y + l.edit.h) << spec.title;
      if (i > 0) {
        EXPECT_GT(l.buttons[i].x, l.buttons[i - 1].x + l.buttons[i - 1].w) << spec.title;
      }
    }
    EXPECT_LE(l.visible_lines, 40) << spec.title;
  }
}

TEST(DialogText, WrapsAtBlanksAndNeverInsideACharacter) {
  // Widths are in pixels. At 56, "aaaa bbbb" needs 72, so the line breaks after the blank, which
  // stays on the first line. At 23, "a" and 漢 need 8 + 16 = 24, one too many, so 漢 moves down
  // whole. CR, LF and CR LF each count as one break, a final break adds no empty line, and an
  // empty text still gives one.
  struct Case {
    std::string text;
    int width;
    std::vector<std::string> lines;
  } cases[] = {
      {"one\r\ntwo\rthree\nfour", 200, {"one", "two", "three", "four"}},
      {"aaaa bbbb cccc", 8 * 7, {"aaaa ", "bbbb ", "cccc"}},
      {"abcdefghij", 8 * 4, {"abcd", "efgh", "ij"}},
      {std::string(kKanji) + kKanji, 16 * 3, {std::string(kKanji) + "\x8A\xBF", "\x8E\x9A"}},
      {"a" + std::string(kKanji), 8 + 16 - 1, {"a", "\x8A\xBF", "\x8E\x9A"}},
      {"", 100, {""}},
      {"line\r\n", 100, {"line"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wrap_text(c.text, c.width, kH), c.lines) << c.text;
    for (const std::string& line : wrap_text(c.text, c.width, kH)) {
      EXPECT_LE(text_width(line, kH), c.width) << c.text;
    }
  }
}

TEST(InputDialog, OnlyOkEndsIt) {
  Running r(input_box_spec({"title", "prompt", "abc", 0}));
  EXPECT_EQ(r.state.text, "abc");
  // Focus -1 stands for the input field itself; buttons count from 0. Tab therefore goes from -1
  // to 0 and back to -1 below.
  EXPECT_EQ(r.state.focus, -1);
  r.apply(key(DialogKey::Escape));
  r.apply(close_box());
  // A letter sent this way is a button shortcut, not typing: it neither presses OK nor enters the
  // text, which only dialog_text does.
  r.apply(letter('o'));
  EXPECT_FALSE(r.state.done);
  r.apply(key(DialogKey::Enter));
  EXPECT_TRUE(r.state.done);
  EXPECT_EQ(r.state.text, "abc");
  // From the button too, by Tab then Space-as-Enter, or by a click.
  Running tabbed(input_box_spec({"t", "p", "", 0}));
  tabbed.apply(key(DialogKey::Tab));
  EXPECT_EQ(tabbed.state.focus, 0);
  tabbed.apply(key(DialogKey::Tab));
  EXPECT_EQ(tabbed.state.focus, -1);
  tabbed.click(tabbed.layout.buttons[0]);
  EXPECT_TRUE(tabbed.state.done);
}

TEST(InputDialog, EditingStepsOverDoubleByteCharactersAndKeepsTheLimits) {
  Running r(input_box_spec({"t", "p", "", 0}));
  // Typed text arrives as UTF-8 and is stored as Shift-JIS, so these 8 bytes become 6.
  dialog_text(r.spec, r.layout, r.state, "x\xE6\xBC\xA2\xE5\xAD\x97y");  // x漢字y
  EXPECT_EQ(r.state.text, "x" + std::string(kKanji) + "y");
  // The caret is a byte offset but moves by characters. In the 6 bytes of x漢字y, Left goes from 6
  // to 5, before the y, and Backspace then removes both bytes of 字 and leaves the caret at 3.
  r.apply(key(DialogKey::Left));
  r.apply(key(DialogKey::Backspace));  // 字 goes whole
  EXPECT_EQ(r.state.text, "x\x8A\xBFy");
  r.apply(key(DialogKey::Home));
  r.apply(key(DialogKey::Delete));
  EXPECT_EQ(r.state.text, "\x8A\xBFy");
  r.apply(key(DialogKey::End));
  dialog_text(r.spec, r.layout, r.state, "\t\x7F");  // control characters are not typed
  EXPECT_EQ(r.state.caret, r.state.text.size());
  EXPECT_EQ(r.state.text, "\x8A\xBFy");

  // The limit counts characters; the initial text is held to it as well.
  Running limited(input_box_spec({"t", "p", std::string(kKanji) + "abc", 3}));
  EXPECT_EQ(limited.state.text, std::string(kKanji) + "a");
  // Backspace makes room for one character of the three allowed. あ takes it and both z are
  // dropped, although the text is then 6 bytes long.
  limited.apply(key(DialogKey::Backspace));
  dialog_text(limited.spec, limited.layout, limited.state, "\xE3\x81\x82zz");  // あzz
  EXPECT_EQ(limited.state.text, std::string(kKanji) + kA);

  // Without a limit the field still ends where the result buffer does, on a whole character.
  Running full(input_box_spec({"t", "p", std::string(4094, 'a'), 0}));
  // The field holds at most 4095 bytes. From 4094, the two bytes of あ would make 4096, so it is
  // refused whole instead of being cut in half. Then b fills the last byte and c is dropped.
  dialog_text(full.spec, full.layout, full.state, "\xE3\x81\x82");
  EXPECT_EQ(full.state.text.size(), 4094u);
  dialog_text(full.spec, full.layout, full.state, "bc");
  EXPECT_EQ(full.state.text.size(), 4095u);
  // The caret stays in view of the field.
  EXPECT_GT(full.state.text_scroll, 0);
  // The caret stands at the end of 4095 * 8 = 32760 pixels of text. Subtracting the scroll gives
  // its place in the field, which must not pass the field's width.
  EXPECT_LE(text_width(full.state.text, kH) - full.state.text_scroll, full.layout.edit.w);
}

TEST(ErrorDialog, TheEditAndCopyButtonsWorkWithoutClosing) {
  struct Case {
    EditButton edit;
    size_t buttons;
    int copy;
    int focus;  // at the start: the edit button when it works, else the close button
  } cases[] = {{EditButton::Absent, 2, 0, 1}, {EditButton::Disabled, 3, 1, 2},
               {EditButton::Enabled, 3, 1, 0}};
  for (const Case& c : cases) {
    Running r(error_dialog_spec({"t", "message", c.edit, nullptr}));
    ASSERT_EQ(r.spec.buttons.size(), c.buttons);
    EXPECT_EQ(r.spec.copy_button, c.copy);
    EXPECT_EQ(r.state.focus, c.focus);
    if (c.edit == EditButton::Disabled) {
      // With Edit as 0, Copy as 1 and the close button as 2, Right from 2 wraps to 0, skips it as
      // disabled and stops at 1.
      r.apply(key(DialogKey::Right));  // a disabled button takes no focus: round to Copy
      EXPECT_EQ(r.state.focus, c.copy);
    }
    // Ctrl+C, the underlined C and a click on Copy each copy; the dialog stays.
    for (int way = 0; way < 3; way++) {
      // Cleared each time, so that every way has to set it again and cannot pass on the result of
      // the one before.
      r.state.activated = -1;
      if (way == 0) r.apply(key(DialogKey::Copy));
      if (way == 1) r.apply(letter('c'));
      if (way == 2) r.click(r.layout.buttons[static_cast<size_t>(c.copy)]);
      EXPECT_EQ(r.state.activated, c.copy) << way;
      EXPECT_FALSE(r.state.done) << way;
    }
    r.state.activated = -1;
    // Button 0 is Copy when there is no edit button, and Edit otherwise. A click on a disabled
    // Edit must leave activated at -1, and no variant closes the dialog; only the letter x below
    // does that.
    r.click(r.layout.buttons[0]);
    if (c.edit == EditButton::Absent) {
      EXPECT_EQ(r.state.activated, 0);  // Copy
      EXPECT_FALSE(r.state.done);
    } else {
      EXPECT_FALSE(r.state.done);
      EXPECT_EQ(r.state.activated, c.edit == EditButton::Enabled ? 0 : -1);
    }
    r.apply(letter('x'));
    EXPECT_TRUE(r.state.done);
  }
  // Boxes have nothing to copy: Ctrl+C leaves them as they are.
  Running plain(message_box_spec(box(BoxButtons::Ok)));
  plain.apply(key(DialogKey::Copy));
  EXPECT_FALSE(plain.state.done);
  EXPECT_EQ(plain.state.activated, -1);
  // A long message scrolls inside its area.
  std::string message;
  for (int i = 0; i < 60; i++) message += "line\r\n";
  Running r(error_dialog_spec({"t", message, EditButton::Absent, nullptr}));
  EXPECT_LT(r.layout.visible_lines, static_cast<int>(r.layout.lines.size()));
  r.apply(key(DialogKey::Down));
  EXPECT_EQ(r.state.scroll, 1);
  // Paging stops when the last line is at the bottom, at the number of lines minus the visible
  // ones. A negative wheel amount scrolls towards the start and stops at 0.
  for (int i = 0; i < 10; i++) r.apply(key(DialogKey::PageDown));
  EXPECT_EQ(r.state.scroll, static_cast<int>(r.layout.lines.size()) - r.layout.visible_lines);
  dialog_wheel(r.layout, r.state, -1000);
  EXPECT_EQ(r.state.scroll, 0);
}

TEST(ErrorDialog, TheMouseSelectsTextToCopy) {
  Running r(error_dialog_spec({"t", "line one\r\n\x8A\xBF\x8E\x9A two\r\nthree", EditButton::Absent,
                               nullptr}));
  const DialogRect a = r.layout.text_area;
  const int lh = r.layout.line_height;
  ASSERT_GT(lh, 0);
  // Gives a point x pixels into a text line, at half its height, so that rounding cannot put it on
  // a neighbouring line.
  auto at = [&](int line, int x) { return std::pair<int, int>{a.x + x, a.y + line * lh + lh / 2}; };
  // Pixel 2 * 8 + 1 = 17 lies in the third character of "line one", so the selection starts at
  // "ne". Pixel 19 of the second line lies just inside 字, which spans 16 to 31, so the selection
  // ends after 漢. Dragging backwards gives the same text, lines are joined by a single LF, and a
  // release below the area takes everything to the end.
  struct Case {
    const char* name;
    std::pair<int, int> down, up;
    std::string selected;
  } cases[] = {
      // "line one" from its third character into the second line's kanji: whole characters.
      {"across lines", at(0, 2 * (kH / 2) + 1), at(1, kH + 3), "ne one\n\x8A\xBF"},
      {"backwards", at(1, kH + 3), at(0, 2 * (kH / 2) + 1), "ne one\n\x8A\xBF"},
      {"past the end", at(1, 0), {a.x + 1, a.y + a.h + 40}, "\x8A\xBF\x8E\x9A two\nthree"},
      {"a click", at(0, 4), at(0, 4), ""},
  };
  for (const Case& c : cases) {
    // All cases share one state, so each press also has to discard the selection left by the case
    // before.
    dialog_mouse_down(r.spec, r.layout, r.state, c.down.first, c.down.second);
    dialog_mouse_move(r.layout, r.state, (c.down.first + c.up.first) / 2, c.up.second);
    dialog_mouse_up(r.spec, r.layout, r.state, c.up.first, c.up.second);
    EXPECT_EQ(dialog_selection(r.layout, r.state), c.selected) << c.name;
    EXPECT_FALSE(r.state.selecting) << c.name;
    EXPECT_FALSE(r.state.done) << c.name;
  }
  // Moving without the button down selects nothing; a box without copying never selects.
  dialog_mouse_move(r.layout, r.state, a.x + a.w - 1, a.y + 1);
  EXPECT_EQ(dialog_selection(r.layout, r.state), "");
  Running box_only(message_box_spec(box(BoxButtons::Ok, 0, "some text")));
  const DialogRect t = box_only.layout.text_area;
  dialog_mouse_down(box_only.spec, box_only.layout, box_only.state, t.x + 1, t.y + 1);
  dialog_mouse_up(box_only.spec, box_only.layout, box_only.state, t.x + t.w - 1, t.y + 1);
  EXPECT_EQ(dialog_selection(box_only.layout, box_only.state), "");
}

// Inks every character's cell but its last two rows, so where text lands shows in the picture.
class BlockFonts final : public fonts::FontSystem {
 public:
  const std::vector<fonts::FontFace>& faces() const override { return faces_; }
  int32_t substitute(std::string_view) override { return 0; }
  // The canvas has one bit per pixel, side / 8 bytes per row, with the leftmost pixel in the
  // highest bit; a cleared bit is ink. Pixel x = 10 is in byte 1 under mask 0x80 >> 2 = 0x20. Both
  // loops stop at side, so a cell larger than the canvas is cut off.
  fonts::RenderResult render(const fonts::GlyphRequest& r, uint8_t* canvas, int32_t side) override {
    const int w = r.character.size() == 2 ? r.height : r.height / 2;
    for (int y = 0; y < r.height - 2 && y < side; y++) {
      for (int x = 0; x < w && x < side; x++) canvas[y * (side / 8) + x / 8] &= static_cast<uint8_t>(~(0x80 >> (x & 7)));
    }
    return fonts::RenderResult::ok;
  }
  fonts::LineMetrics line_metrics(int32_t, int32_t height) override {
    return {height - 2, height - 2, 2};
  }

 private:
  std::vector<fonts::FontFace> faces_{{"block", 0, fonts::kPitchFixed}};
};

// Only pure black counts as ink; greys and colours do not, and the fourth byte is ignored. The
// point must lie inside the picture.
bool is_ink(const DialogPicture& p, int x, int y) {
  const uint8_t* px = &p.bgra[static_cast<size_t>((y * p.width + x) * 4)];
  return px[0] == 0 && px[1] == 0 && px[2] == 0;
}

int ink_in(const DialogPicture& p, const DialogRect& r) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h; y++) {
    for (int x = r.x; x < r.x + r.w; x++) n += is_ink(p, x, y) ? 1 : 0;
  }
  return n;
}

TEST(DialogPaint, TextLabelsAndTheCaretLandInTheirPlaces) {
  BlockFonts fonts;
  DialogGlyphs glyphs(fonts, 0, kH);
  Running r(message_box_spec(box(BoxButtons::YesNo, 0, "ab")));
  DialogPicture p;
  paint_dialog(r.spec, r.layout, r.state, glyphs, p);
  ASSERT_EQ(p.width, r.layout.width);
  ASSERT_EQ(p.bgra.size(), static_cast<size_t>(p.width * p.height * 4));
  // "ab": two half cells of ink at the text's top-left, nothing after them.
  const DialogRect text = r.layout.text_area;
  // Two cells of 8 by 14 pixels fill 16 * 14 = 224, because the font leaves the last two of its 16
  // rows blank.
  EXPECT_EQ(ink_in(p, {text.x, text.y, kH, kH}), kH * (kH - 2));
  EXPECT_EQ(ink_in(p, {text.x + kH, text.y, text.w - kH, text.h}), 0);
  // "&Yes" shows three letters and an underline below the Y, centred in its button.
  const DialogRect yes = r.layout.buttons[0];
  // Three letters give 3 * 8 * 14 = 336 and the underline 8 more, 344 in all. The sum only holds
  // if the underline misses the letters' ink, and the & must neither be drawn nor take up room.
  EXPECT_EQ(ink_in(p, yes), 3 * (kH / 2) * (kH - 2) + kH / 2);
  // Nothing is drawn outside the parts.
  EXPECT_EQ(ink_in(p, {0, 0, p.width, text.y}), 0);

  // In the input dialog the caret stands after the text.
  Running in(input_box_spec({"t", "", "abc", 0}));
  paint_dialog(in.spec, in.layout, in.state, glyphs, p);
  const DialogRect e = in.layout.edit;
  // The text starts 4 pixels inside the field and "abc" is 24 wide, so the caret is at e.x + 28.
  // It is one pixel wide and fills all 16 rows, unlike the letters with their 14.
  const int caret_x = e.x + 4 + 3 * (kH / 2);
  const int y = e.y + (e.h - kH) / 2;
  EXPECT_EQ(ink_in(p, {e.x + 4, y, 3 * (kH / 2), kH}), 3 * (kH / 2) * (kH - 2));
  EXPECT_EQ(ink_in(p, {caret_x, y, 1, kH}), kH);
  EXPECT_EQ(ink_in(p, {caret_x + 1, e.y + 1, e.x + e.w - caret_x - 2, e.h - 2}), 0);
}

TEST(DialogPaint, JapaneseTextDrawsWithTheInstalledFont) {
  const std::string gothic = MORVEL_TEST_FONT_GOTHIC;
  if (gothic.empty()) GTEST_SKIP() << "the IPA fonts are not installed (scripts/install-deps)";
  std::string error;
  auto fonts = fonts::make_font_system({gothic}, error);
  ASSERT_NE(fonts, nullptr) << error;
  const int32_t face = dialog_face(*fonts);
  ASSERT_GE(face, 0);
  DialogGlyphs glyphs(*fonts, face, kH);
  Running r(message_box_spec(box(BoxButtons::YesNo, 0, kKanji)));
  DialogPicture p;
  paint_dialog(r.spec, r.layout, r.state, glyphs, p);
  const DialogRect text = r.layout.text_area;
  // Real glyph shapes have no exact count to expect, so a low threshold in each 16 by 16 cell only
  // proves that something was drawn there.
  EXPECT_GT(ink_in(p, {text.x, text.y, kH, kH}), 20);       // 漢
  EXPECT_GT(ink_in(p, {text.x + kH, text.y, kH, kH}), 10);  // 字
  EXPECT_GT(ink_in(p, r.layout.buttons[1]), 20);            // いいえ(N)
}

// IPA P Gothic draws its descenders and its underscore below the descent its line metrics give
// (down to its Windows descent): a line laid out from the real metrics keeps all of their ink,
// in the message and in a button's label.
TEST(DialogPaint, DescendersAndUnderscoresKeepAllTheirInk) {
  const std::string pgothic = MORVEL_TEST_FONT_PGOTHIC;
  if (pgothic.empty()) GTEST_SKIP() << "the IPA fonts are not installed (scripts/install-deps)";
  std::string error;
  auto fonts = fonts::make_font_system({pgothic}, error);
  ASSERT_NE(fonts, nullptr) << error;
  const int32_t face = dialog_face(*fonts);
  ASSERT_GE(face, 0);
  DialogGlyphs glyphs(*fonts, face, kDialogFontHeight);
  // The line cell has to be taller than the font height here; with equal heights there would be no
  // extra room for ink below the descent, which is what this test is about.
  EXPECT_GT(glyphs.line_cell(), kDialogFontHeight);
  for (const char* c : {"_", "g", "j", "p", "q", "y"}) {
    // The glyph alone, its baseline in the middle of a large canvas: nothing cut.
    constexpr int kSide = 64;
    // 64 rows of 8 bytes, all bits set, meaning no ink. Each byte then adds its cleared bits to
    // the count: 0xE7 has six bits set and adds 2.
    std::vector<uint8_t> whole(kSide / 8 * kSide, 0xFF);
    fonts->render({face, kDialogFontHeight, false, c, kSide / 2}, whole.data(), kSide);
    int expected = 0;
    for (uint8_t b : whole) expected += 8 - __builtin_popcount(b);
    ASSERT_GT(expected, 0) << c;

    const DialogSpec message = message_box_spec(box(BoxButtons::Ok, 0, c));
    const DialogLayout l = lay_out_dialog(message, kDialogFontHeight, glyphs.line_cell());
    DialogPicture p;
    paint_dialog(message, l, start_dialog(message), glyphs, p);
    // The strip spans the picture's whole width, so ink that reaches sideways out of the text area
    // still counts; ink cut off above or below makes the sum too small.
    EXPECT_EQ(ink_in(p, {0, l.text_area.y, p.width, l.text_area.h}), expected) << c;

    DialogSpec labelled = message_box_spec(box(BoxButtons::Ok, 0, ""));
    // The label is replaced before the layout is made, so the button is measured for the text that
    // is painted.
    labelled.buttons[0].label = c;
    const DialogLayout lb = lay_out_dialog(labelled, kDialogFontHeight, glyphs.line_cell());
    DialogState state = start_dialog(labelled);
    state.focus = -1;  // no focus frame inside the button
    labelled.default_button = -1;
    paint_dialog(labelled, lb, state, glyphs, p);
    const DialogRect& b = lb.buttons[0];
    // Leaving out two pixels on each side keeps the button's border out of the count.
    EXPECT_EQ(ink_in(p, {b.x + 2, b.y + 2, b.w - 4, b.h - 4}), expected) << c;
  }
}

}  // namespace
}  // namespace mv::platform
