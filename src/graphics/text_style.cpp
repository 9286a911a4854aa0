// TEXT_STYLE_SET and TEXT_STYLE_GET: the current font and the message window's text style.
#include <array>

#include "catalog/command_catalog.h"
#include "core/engine.h"
#include "core/errors.h"
#include "graphics/field_update.h"
#include "graphics/message_window.h"
#include "graphics/text_draw.h"
#include "graphics/text_start.h"
#include "graphics/text_state.h"
#include "graphics/text_style.h"
#include "script/arguments.h"
#include "script/script_state.h"
#include "script/variables.h"

namespace mv {

namespace {

constexpr int32_t kErrFontBelowOne = 101010;
constexpr int32_t kErrNoSuchFont = 101240;

// Counts 0 while there is no font list, which makes check_font_number refuse every number.
int64_t font_count(const TextState& text) {
  return text.fonts != nullptr ? static_cast<int64_t>(text.fonts->faces().size()) : 0;
}

// A font number from 1 to the count; false after reporting.
bool check_font_number(Engine& engine, int id, int64_t number) {
  const int64_t count = font_count(*engine.text);
  if (number < 1) {
    report_in_script(engine, kErrFontBelowOne, 1,
                     {command_name(engine), argument_name(engine, id), number, 1});
    return false;
  }
  // A number that passes is at least 1 and at most the count, so fonts is not null and number - 1
  // is a valid face index.
  if (number > count) {
    report_in_script(engine, kErrNoSuchFont, 1,
                     {command_name(engine), argument_name(engine, id), number, count});
    return false;
  }
  return true;
}

}  // namespace

// Applies the given arguments to the current font and the message window. The font number comes
// first because it is the one value that can be refused after decoding, so a refusal leaves the
// style untouched.
int8_t command_text_style_set(Engine& engine) {
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  namespace id = text_style_set_arg;
  const DecodedArguments& args = engine.script->arguments;
  TextState& text = *engine.text;
  MessageWindow& w = *engine.message;
  // Hands update_field the present value along with the argument's operator and number.
  auto updated = [&](int arg, int64_t old, FieldBounds bounds) {
    const ArgumentSlot& a = args.of(arg);
    return update_field(old, a.operator_kind, a.number, bounds);
  };
  if (args.given(id::font)) {
    // Scripts count fonts from 1 and current_font from 0, so index 2 is number 3. The update is
    // unbounded so that check_font_number sees a bad number and reports it.
    const int64_t number = updated(id::font, text.current_font + 1, kUnbounded);
    if (!check_font_number(engine, id::font, number)) {
      return -1;
    }
    text.current_font = static_cast<int32_t>(number - 1);
  }
  if (args.given(id::face)) {
    // Runs after the font number, so a face that is found wins when both are given. An unknown
    // name keeps the current font and is no error.
    if (int32_t i = find_font(text, args.of(id::face).text); i >= 0) {
      text.current_font = i;
    }
  }
  if (args.given(id::smooth)) {
    w.smooth = static_cast<uint8_t>(args.of(id::smooth).number);
  }
  // The colour limit 16777215 is 0xFFFFFF. The bounds of bottom_colour start at 0, which leaves
  // out the -1 that GlyphStyle reads as "same as the top".
  const struct {
    int arg;
    int32_t* field;
    FieldBounds bounds;
  } numbers[] = {{id::top_colour, &w.top_colour, {0, 16777215}},
                 {id::bottom_colour, &w.bottom_colour, {0, 16777215}},
                 {id::size, &w.font_size, {0, 256}},
                 {id::line, &w.line_size, {0, 256}}};
  for (const auto& n : numbers) {
    if (args.given(n.arg)) {
      *n.field = static_cast<int32_t>(updated(n.arg, *n.field, n.bounds));
    }
  }
  // Blend and bold are bytes, so they cannot go through the table's int32_t pointers.
  if (args.given(id::blend)) {
    w.blend = static_cast<uint8_t>(updated(id::blend, w.blend, {0, 1}));
  }
  if (args.given(id::bold)) {
    w.bold = static_cast<uint8_t>(updated(id::bold, w.bold, {0, 1}));
  }
  return 0;
}

// Answers one question per call: the first given selector in kOrder decides what goes into the
// result variable, and later ones are ignored. Without a result variable it succeeds and stores
// nothing.
int8_t command_text_style_get(Engine& engine) {
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  namespace id = text_style_get_arg;
  const DecodedArguments& args = engine.script->arguments;
  if (!args.given(id::result)) {
    return 0;
  }
  const VariableReference& target = args.of(id::result).reference;
  TextState& text = *engine.text;
  const MessageWindow& w = *engine.message;
  auto number = [&](int64_t v) -> int8_t {
    return store_number(engine, target.variable, target.element, v) < 0 ? -1 : 0;
  };
  // For the selectors that use it, a value other than 1 stores the number 0 in place of the
  // answer.
  auto flag = [&](int arg) { return args.of(arg).number == 1; };
  // The font number of argument 0, or the current one; -1 after reporting.
  auto font_index = [&]() -> int64_t {
    const int64_t n = args.given(id::font) ? args.of(id::font).number : text.current_font + 1;
    return check_font_number(engine, id::font, n) ? n - 1 : -1;
  };
  // The order is the priority: with both size and bold given, size is stored. The text and font
  // arguments are not listed, since they only supply input to other selectors.
  constexpr std::array<int, 13> kOrder = {id::smooth, id::top_colour, id::bottom_colour,
                                          id::blend,  id::size,       id::line,
                                          id::bold,   id::fonts,      id::zero,
                                          id::advance, id::glyph_height, id::face,
                                          id::foreign};
  for (int s : kOrder) {
    if (!args.given(s)) {
      continue;
    }
    switch (s) {
      case id::smooth: return number(w.smooth);
      case id::top_colour: return number(w.top_colour);
      case id::bottom_colour: return number(w.bottom_colour);
      case id::blend: return number(w.blend);
      case id::size: return number(w.font_size);
      case id::line: return number(w.line_size);
      case id::bold: return number(w.bold);
      case id::fonts: return number(flag(s) ? font_count(text) : 0);
      case id::zero: return number(0);
      case id::advance:
      case id::glyph_height: {
        // A missing text is measured as an empty one, in the message window's own size, weight and
        // smoothing.
        const std::string_view t = args.given(id::text) ? std::string_view(args.of(id::text).text)
                                                        : std::string_view();
        GlyphMetrics m;
        if (int32_t error = measure_glyph(text, t, w.font_size, w.bold != 0, w.smooth != 0, m);
            error != 0) {
          report_in_script(engine, error, 1);
          return -1;
        }
        return number(s == id::advance ? m.advance : m.height);
      }
      case id::face:
      case id::foreign: {
        if (!flag(s)) {
          return number(0);
        }
        const int64_t i = font_index();
        if (i < 0) {
          return -1;
        }
        // The index has passed check_font_number, so neither the font list nor the element access
        // needs another test.
        const platform::fonts::FontFace& face = text.fonts->faces()[static_cast<size_t>(i)];
        if (s == id::foreign) {
          return number(face.other_script);
        }
        return store_text(engine, target.variable, target.element, std::string_view(face.name)) < 0
                   ? -1
                   : 0;
      }
      default: break;
    }
  }
  // Reached when no selector was given, for instance a result with just a text; the variable is
  // still written.
  return number(0);
}

}  // namespace mv
