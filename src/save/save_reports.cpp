/*
 * Turns failures of the save commands into what the player sees. Faults that carry an error code
 * go through report_save_fault, which gathers the arguments that code's text takes; the other
 * failures go through box with a fixed message. Texts reach the box in Shift-JIS, so a reason that
 * arrives in UTF-8 is converted first.
 */
#include "save/save_reports.h"

#include <string>

#include "catalog/command_catalog.h"
#include "core/engine.h"
#include "core/errors.h"
#include "core/logs.h"
#include "platform/text_encoding.h"
#include "save/pending_slots.h"
#include "script/arguments.h"
#include "script/script_state.h"
#include "script/variables.h"

namespace mv {

namespace {

const char kCompressError[] = "Compress Error.";
// [Load]メモリ不足エラーです。
const char kLoadMemoryError[] =
    "[Load]\x83\x81\x83\x82\x83\x8A\x95s\x91\xAB\x83G\x83\x89\x81[\x82\xC5\x82\xB7\x81" "B";
const char kLoadError[] = "Load Error.";
// セーブファイルを書き込めませんでした。
const char kWriteFailed[] =
    "\x83Z\x81[\x83u\x83t\x83@\x83" "C\x83\x8B\x82\xF0\x8F\x91\x82\xAB\x8D\x9E\x82\xDF\x82\xDC"
    "\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81" "B";

// The commands that declare variables of each type.
constexpr int kDeclareNumber = 36;
constexpr int kDeclareReal = 20;
constexpr int kDeclareText = 74;

// Names a type by the command that declares it, for the report of differing types. Any type other
// than real or text, kTypeNone included, gives the number command.
std::string_view declaring_command(uint8_t type) {
  const int number = type == kTypeReal ? kDeclareReal
                     : type == kTypeText ? kDeclareText
                                         : kDeclareNumber;
  return catalog::command_spec(number).name;
}

int8_t box(Engine& engine, std::string text) {
  platform::MessageBoxRequest request;
  request.text = std::move(text);
  request.icon = platform::BoxIcon::Error;
  request.system_modal = true;
  engine.platform.dialogs->message_box(request);
  return -1;
}

}  // namespace

// Reads the number left by decode_arguments and evaluates nothing itself, so decoding must have
// come first. The value is narrowed before the range test: 4294967297 becomes 1. Slots start at 1,
// which leaves 0 free to mean no slot.
int slot_argument(Engine& engine, int id) {
  const int32_t slot = static_cast<int32_t>(engine.script->arguments.of(id).number);
  return slot_in_range(slot) ? slot : 0;
}

// The number and order of the arguments in each case belong to that code's text, and a code
// without a case is reported with none. Call it only for a real fault: code 0 would reach the
// default and be reported too.
int8_t report_save_fault(Engine& engine, SaveFault fault, const SaveFaultContext& c) {
  const std::string_view command = command_name(engine);
  switch (fault.code) {
    case kErrSaveFileMissing:
      report_in_script(engine, fault.code, 1,
                       {command, argument_name(engine, c.file_argument), c.name});
      break;
    case kErrSaveSlotMissing:
      report_in_script(engine, fault.code, 1, {command, argument_name(engine, c.slot_argument)});
      break;
    case kErrSaveSlotPending:
      report_in_script(engine, fault.code, 1,
                       {command, argument_name(engine, c.slot_argument), c.slot});
      break;
    case kErrSaveTypeDiffers:
      report_in_script(engine, fault.code, 1, {command, declaring_command(c.variable_type)});
      break;
    case kErrSaveObjectMissing:
      report_in_script(engine, fault.code, 1, {command, c.name});
      break;
    case kErrSaveNameFolder:
    case kErrSaveNameLong:
      report_in_script(engine, fault.code, 1, {c.name});
      break;
    case kErrSaveMalformed:
      // The name is a string_view and need not end in a zero byte, so its length is passed along
      // with it.
      write_info_line(engine, "ERR", "save file %.*s: %s", static_cast<int>(c.name.size()),
                      c.name.data(), fault.detail);
      report_in_script(engine, fault.code, 1);
      break;
    default:
      report_in_script(engine, fault.code, 1);
      break;
  }
  return -1;
}

int8_t show_compress_error(Engine& engine) { return box(engine, kCompressError); }
int8_t show_load_memory_error(Engine& engine) { return box(engine, kLoadMemoryError); }
int8_t show_load_error(Engine& engine) { return box(engine, kLoadError); }

int8_t show_write_failure(Engine& engine, std::string_view reason_utf8) {
  std::string reason;
  platform::utf8_to_sjis(reason_utf8, reason);
  write_info_line(engine, "ERR", "save file not written: %s", reason.c_str());
  return box(engine, std::string(kWriteFailed) + "\n" + reason);
}

}  // namespace mv
