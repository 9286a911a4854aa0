// MESSAGE_PRINT: a value turned into text and appended to the message window character by
// character.
#include <cstdio>
#include <string>

#include "catalog/command_catalog.h"
#include "common/sjis.h"
#include "script/arguments.h"
#include "core/errors.h"
#include "script/flow_commands.h"
#include "core/engine.h"
#include "script/script_state.h"
#include "graphics/message_window.h"

namespace mv {

namespace {

constexpr int32_t kErrQueueFull = 102000;
constexpr int32_t kErrValueTooLong = 102030;
// Counted in bytes, not characters, so 512 double-byte characters already reach it.
constexpr size_t kValueLimit = 1024;

}  // namespace

int8_t command_message_print(Engine& engine) {
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  if (!args.given(message_print_arg::value)) {
    return 0;
  }
  const ArgumentSlot& slot = args.of(message_print_arg::value);
  std::string value;
  if (slot.selector == 1) {
    value = std::to_string(integer_of_integer_expression(engine, slot.expression));
  } else if (slot.selector == 2) {
    // The longest finite double in this form has a sign, 309 digits, a point and six decimals, 317
    // characters in all, so it fits.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%f", real_of_real_expression(engine, slot.expression));
    value = buffer;
  } else {
    text_by_selector(engine, slot.selector, slot.expression, value);
  }
  if (value.size() > kValueLimit) {
    report_in_script(engine, kErrValueTooLong, 1);
    return -1;
  }
  MessageWindow& window = *engine.message;
  // Bytes and items are both checked before anything is appended, so a value goes in whole or not
  // at all. That is also why the loop below can ignore the result of each append.
  if (window.characters.size() + value.size() > MessageWindow::kCharacterLimit ||
      !message_items_fit(window, value)) {
    report_in_script(engine, kErrQueueFull, 1);
    return -1;
  }
  for (size_t i = 0; i < value.size();) {
    size_t n = sjis_char_size(value, i);
    std::string character = value.substr(i, n);
    unsigned char c = static_cast<unsigned char>(character[0]);
    // The test on n keeps double-byte characters, whose first byte is above 126, from being
    // replaced. A newline byte (10) also becomes a space, since line breaks are separate control
    // items.
    if (n == 1 && (c < 32 || c > 126)) {
      character = " ";  // control bytes and half-width katakana print as spaces
    }
    append_message_character(window, character);
    i += n;
  }
  return 0;
}

}  // namespace mv
