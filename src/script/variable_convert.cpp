// VARIABLE_CONVERT: number and text conversions, substrings, width and case forms of a text
// element, and the resize of a one-dimensional array.
#include <charconv>
#include <cstdio>
#include <new>
#include <string>

#include "common/sjis.h"
#include "platform/dialogs.h"
#include "script/arguments.h"
#include "core/errors.h"
#include "script/text_convert.h"
#include "script/variable_commands.h"
#include "script/variables.h"
#include "core/engine.h"
#include "script/script_state.h"

namespace mv {

namespace {

constexpr int32_t kErrMalformed = 900000;
constexpr int32_t kErrNoMemory = 100010;
constexpr int32_t kErrNotWritable = 101150;
constexpr int32_t kErrNoSuchVariable = 108010;
constexpr int32_t kErrTargetKind = 108200;
constexpr int32_t kErrNotConvertible = 108210;
constexpr int32_t kErrNotText = 108220;
constexpr int32_t kErrCharacterStart = 120010;
constexpr int32_t kErrCharacterLength = 120020;
constexpr int32_t kErrByteStart = 120110;
constexpr int32_t kErrByteLength = 120120;

// 配列サイズを変更しようとしましたが、この変数は１次元配列ではありません。
constexpr char kNotOneDimensional[] =
    "\x94z\x97\xF1\x83T\x83" "C\x83Y\x82\xF0\x95\xCF\x8DX\x82\xB5\x82\xE6\x82\xA4\x82\xC6\x82"
    "\xB5\x82\xDC\x82\xB5\x82\xBD\x82\xAA\x81" "A\x82\xB1\x82\xCC\x95\xCF\x90\x94\x82\xCD\x82P"
    "\x8E\x9F\x8C\xB3\x94z\x97\xF1\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81" "B";
// 変更後の配列サイズが不正です。
constexpr char kBadNewSize[] =
    "\x95\xCF\x8DX\x8C\xE3\x82\xCC\x94z\x97\xF1\x83T\x83" "C\x83Y\x82\xAA\x95s\x90\xB3\x82\xC5\x82"
    "\xB7\x81" "B";

int8_t fail(Engine& engine, int32_t code) {
  report_in_script(engine, code, 1);
  return -1;
}

// The store functions give 1 for a user variable's element out of range, which counts as success
// here; only a negative result fails the command.
int8_t stored(int result) { return result < 0 ? -1 : 0; }

// Compares by value, so neither the locale nor the sign of a Shift-JIS byte held in a char
// matters.
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The leading integer of a text (white space, sign, digits); false when there is none.
bool leading_integer(std::string_view text, int64_t& out) {
  size_t i = 0;
  while (i < text.size() && is_space(text[i])) {
    i++;
  }
  // from_chars takes a minus sign but no plus sign, so a plus is stepped over here. " +42abc"
  // gives 42: what follows the digits is ignored.
  if (i < text.size() && text[i] == '+') {
    i++;
  }
  const char* first = text.data() + i;
  auto [end, ec] = std::from_chars(first, text.data() + text.size(), out);
  // On overflow from_chars leaves out unchanged, so the value is clamped by its sign here. Reading
  // *first needs no bounds test, because this result requires digits to have been found.
  if (ec == std::errc::result_out_of_range) {
    out = (*first == '-') ? INT64_MIN : INT64_MAX;
    return true;
  }
  return ec == std::errc() && end != first;
}

// The leading real of a text, read in the C locale whatever the process locale is.
bool leading_real(std::string_view text, double& out) {
  size_t i = 0;
  while (i < text.size() && is_space(text[i])) {
    i++;
  }
  if (i < text.size() && text[i] == '+') {
    i++;
  }
  const char* first = text.data() + i;
  auto [end, ec] = std::from_chars(first, text.data() + text.size(), out);
  return (ec == std::errc() || ec == std::errc::result_out_of_range) && end != first;
}

// The source's type picks the direction: numbers convert to text only, and text to an integer or a
// real. Number to number is refused with kErrTargetKind, as is text to text.
int8_t convert_value(Engine& engine, const VariableReference& source,
                     const VariableReference& target) {
  uint8_t from = variable_type(engine, source.variable);
  uint8_t to = variable_type(engine, target.variable);
  char buffer[400];  // "%f" of the largest double is 316 bytes
  switch (from) {
    case kTypeInteger:
    case kTypeReal:
      if (to != kTypeText) {
        return fail(engine, kErrTargetKind);
      }
      if (from == kTypeInteger) {
        std::snprintf(buffer, sizeof buffer, "%lld",
                      static_cast<long long>(read_integer(engine, source.variable, source.element)));
      } else {
        // A finite value is written with six decimals: 1.5 becomes "1.500000".
        std::snprintf(buffer, sizeof buffer, "%f",
                      read_real(engine, source.variable, source.element));
      }
      return stored(store_text(engine, target.variable, target.element, buffer));
    case kTypeText: {
      const std::string* text = read_text(engine, source.variable, source.element);
      // An element that cannot be read is taken as empty text, which has no leading number and
      // ends in kErrNotConvertible for either number type.
      std::string_view t = text != nullptr ? std::string_view(*text) : std::string_view();
      if (to == kTypeInteger) {
        int64_t n = 0;
        if (!leading_integer(t, n)) {
          return fail(engine, kErrNotConvertible);
        }
        return stored(store_number(engine, target.variable, target.element, n));
      }
      if (to == kTypeReal) {
        double r = 0;
        if (!leading_real(t, r)) {
          return fail(engine, kErrNotConvertible);
        }
        return stored(store_real(engine, target.variable, target.element, r));
      }
      return fail(engine, kErrTargetKind);
    }
    default:
      return fail(engine, kErrNotConvertible);
  }
}

// A substring in characters (double-byte ones count once) or in bytes.
int8_t substring(Engine& engine, std::string_view text, bool by_characters,
                 const VariableReference& target) {
  const int start_id = by_characters ? kConvertCharacterStart : kConvertByteStart;
  const int64_t size = static_cast<int64_t>(by_characters ? sjis_character_count(text)
                                                          : text.size());
  int64_t start = argument_number(engine, start_id);
  // Positions count from 0, and start may equal the size, which leaves an empty substring.
  if (start < 0 || start > size) {
    return fail(engine, by_characters ? kErrCharacterStart : kErrByteStart);
  }
  int64_t length = engine.script->arguments.given(kConvertLength)
                       ? argument_number(engine, kConvertLength)
                       : size - start;
  // Compared with what remains after start, since start + length could overflow for a huge length.
  // The sum below therefore stays within size.
  if (length < 0 || length > size - start) {
    return fail(engine, by_characters ? kErrCharacterLength : kErrByteLength);
  }
  size_t first = static_cast<size_t>(start);
  size_t last = static_cast<size_t>(start + length);
  if (by_characters) {
    // Character positions become byte offsets. With one double-byte character followed by "bc" (4
    // bytes, 3 characters), start 1 and length 1 turn into first = 2 and last = 3, which is "b".
    first = sjis_character_offset(text, first);
    last = sjis_character_offset(text, last);
  }
  return stored(store_text(engine, target.variable, target.element, text.substr(first, last - first)));
}

void message_box(Engine& engine, const char* text) {
  platform::MessageBoxRequest request;
  request.text = text;
  engine.platform.dialogs->message_box(request);
}

// Keeps the elements that still fit and clears the new ones.
int8_t resize(Engine& engine, const VariableReference& source) {
  if (source.variable < kFirstUserVariable) {
    return fail(engine, kErrNotWritable);
  }
  Variable* v = find_variable(engine, source.variable);
  // A table entry whose type lies outside the integer to text range is treated like a missing
  // variable. The storage branches below rely on this: their last one takes whatever is left as
  // text.
  if (v == nullptr || v->type < kTypeInteger || v->type > kTypeText) {
    return fail(engine, kErrNoSuchVariable);
  }
  // A variable declared without brackets has dimension_count 0, so it passes and becomes a
  // one-dimensional array.
  if (v->dimension_count > 1) {
    message_box(engine, kNotOneDimensional);
    return -1;
  }
  int64_t count = argument_number(engine, kConvertResize);
  if (count < 1 || count > kElementLimit) {
    message_box(engine, kBadNewSize);
    return -1;
  }
  // The vector changes before the shape fields, so a failed allocation leaves both as they were.
  // Going from 5 elements to 3 drops the last two; going from 3 to 5 adds two that are zero or
  // empty.
  try {
    size_t n = static_cast<size_t>(count);
    if (v->type == kTypeInteger) {
      v->integers.resize(n, 0);
    } else if (v->type == kTypeReal) {
      v->reals.resize(n, 0.0);
    } else {
      v->texts.resize(n);
    }
  } catch (const std::bad_alloc&) {
    return fail(engine, kErrNoMemory);
  }
  v->dimension_count = 1;
  v->dimension_sizes.fill(0);
  v->dimension_sizes[0] = static_cast<int32_t>(count);
  v->element_count = count;
  return 0;
}

}  // namespace

int8_t command_variable_convert(Engine& engine) {
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  // The first operation given decides.
  const int operations[] = {kConvertValue,        kConvertCharacterStart, kConvertByteStart,
                            kConvertToDoubleByte, kConvertToSingleByte,   kConvertUpper,
                            kConvertLower,        kConvertResize};
  int operation = -1;
  // Array order is priority: with both a value conversion and upper-casing given, the value
  // conversion runs. kConvertLength is absent because it only qualifies a substring.
  for (int id : operations) {
    if (engine.script->arguments.given(id)) {
      operation = id;
      break;
    }
  }
  VariableReference source;
  VariableReference target;
  if (!argument_reference(engine, kConvertSource, source)) {
    return fail(engine, kErrMalformed);
  }
  // Resizing changes the source in place, so it is handled before a target is asked for.
  if (operation == kConvertResize) {
    return resize(engine, source);
  }
  if (operation < 0) {
    return 0;
  }
  if (!argument_reference(engine, kConvertTarget, target)) {
    return fail(engine, kErrMalformed);
  }
  if (operation == kConvertValue) {
    return convert_value(engine, source, target);
  }
  if (variable_type(engine, source.variable) != kTypeText ||
      variable_type(engine, target.variable) != kTypeText) {
    return fail(engine, kErrNotText);
  }
  const std::string* text = read_text(engine, source.variable, source.element);
  // A user variable has passed the type test above, so null here means its element is out of
  // range; it goes on as empty text.
  if (text == nullptr && source.variable < kFirstUserVariable) {
    return -1;  // the system variable's owner has reported
  }
  // A copy, because read_text points at a user variable's own element and the target may be that
  // same element.
  const std::string t = text != nullptr ? *text : std::string();
  std::string result;
  // The substring cases store their own result and return; the others fill result for the shared
  // store below. At this point default can only be kConvertLower.
  switch (operation) {
    case kConvertCharacterStart: return substring(engine, t, true, target);
    case kConvertByteStart: return substring(engine, t, false, target);
    case kConvertToDoubleByte: result = sjis_to_double_byte(t); break;
    case kConvertToSingleByte: result = sjis_to_single_byte(t); break;
    case kConvertUpper: result = sjis_upper_ascii(t); break;
    default: result = sjis_lowered(t); break;
  }
  return stored(store_text(engine, target.variable, target.element, std::string_view(result)));
}

}  // namespace mv
