/*
 * Carries a report from its code to the stored message, the log and the dialog. The four public
 * calls differ only in location and arguments and end in do_report, which leaves its results in
 * the engine's ErrorState. The dialog reads message and target from there, so both are stored
 * before it opens.
 */
#include "core/errors.h"

#include <span>

#include "common/sjis.h"
#include "core/error_dialog.h"
#include "core/error_texts.h"
#include "core/engine.h"
#include "core/logs.h"

namespace mv {

namespace {

// One log line per report: the code, then the message with its line breaks as spaces.
bool log_report(Engine& engine, int32_t code, const std::string& message) {
  std::string one_line = message;
  for (char& c : one_line) {
    if (c == '\n' || c == '\r') {
      c = ' ';
    }
  }
  // The message goes in as an argument, not as the format, because it may hold '%' itself.
  return write_info_line(engine, "ERR", "error %d: %s", code, one_line.c_str());
}

void do_report(Engine& engine, int32_t code, int halt, bool with_location,
               std::span<const FormatArg> args) {
  ErrorState& errors = engine.errors;
  // Cleared first, so that a report without a location does not leave the edit button pointing at
  // an earlier script.
  errors.editor_target = {};
  std::string_view text = lookup_error_text(errors, code);

  std::string composed;
  std::string file;
  int32_t line = 1;
  if (with_location && errors.current_location != nullptr &&
      errors.current_location(engine, file, line)) {
    // The file name is a value, not part of the format: escape any '%' it holds.
    std::string escaped;
    // The doubled '%' passes through the prefix formatting as a value and becomes single again
    // when the composed format is formatted: "a%b" goes in as "a%%b" and is shown as "a%b".
    for (char c : file) {
      escaped += c;
      if (c == '%') {
        escaped += '%';
      }
    }
    const FormatArg where[] = {escaped, line};
    composed = format_text(english_game(errors) ? kEnglishLocationPrefix : kLocationPrefix, where);
    composed += text;
    errors.editor_target = {file, line};
  } else {
    composed = text;
  }
  // The prefix counts towards the limit, so a long file name leaves less room for the text.
  composed = std::string(sjis_prefix(composed, kComposedFormatLimit));
  errors.message = format_text(composed, args, kMessageLimit);
  errors.logged = log_report(engine, code, errors.message);

  errors.report_count++;
  if (halt == 1) {
    engine.flags.halted = true;
    errors.halting_report = true;
  }
  if (!errors.dialog_shown) {
    // Set before the modal dialog opens, so a report made while it is up cannot open a second one.
    errors.dialog_shown = true;
    if (errors.show_cursor != nullptr) {
      errors.show_cursor(engine);
    }
    show_error_dialog(engine);
  }
}

}  // namespace

// The first match wins among duplicate codes. The view may point into the table, so it is good
// only until the table changes.
std::string_view lookup_error_text(const ErrorState& errors, int32_t code) {
  for (size_t i = 0; i < kBuiltinErrorTextCount; i++) {
    if (kBuiltinErrorTexts[i].code == code) {
      return kBuiltinErrorTexts[i].text;
    }
  }
  for (const ErrorText& entry : errors.table) {
    if (entry.code == code) {
      return entry.text;
    }
  }
  return kDefaultErrorText;
}

void report_in_script(Engine& engine, int32_t code, int halt, std::initializer_list<FormatArg> args) {
  do_report(engine, code, halt, true, args);
}

void report(Engine& engine, int32_t code, int halt, std::initializer_list<FormatArg> args) {
  do_report(engine, code, halt, false, args);
}

void report_in_script(Engine& engine, int32_t code, int halt) {
  do_report(engine, code, halt, true, {});
}

void report(Engine& engine, int32_t code, int halt) { do_report(engine, code, halt, false, {}); }

}  // namespace mv
