/*
 * Builds the command table the script machine uses to get from a command number to a handler.
 * make_command_table first gives each slot its number and name with a null handler, then installs
 * handlers by number; named rows it does not touch, such as GRAPHIC_SET, leave it with a null
 * handler. A row still null when its command runs falls to default_command_handler, which reports
 * the number as having no handler and ends the task's turn. Nothing here keeps state: the table is
 * returned by value.
 */
#include "script/command_table.h"

#include "script/errors.h"
#include "script/flow_commands.h"
#include "script/task_commands.h"
#include "script/variable_commands.h"

namespace mv {

namespace {

constexpr int32_t kErrNoHandler = 900050;

// Names of the commands by number; "" for argument-only, empty and unused slots.
constexpr const char* kCommandNames[kCommandSlots] = {
    /* 0x00 */ "", "GRAPHIC_SET", "GRAPHIC_EFFECT", "GRAPHIC_DELETE",
    /* 0x04 */ "GRAPHIC_GET", "CLIPBOARD_SET", "CLIPBOARD_GET", "CSV_READ",
    /* 0x08 */ "CSV_COUNT", "WATCH_ADD", "MESSAGE_BOX", "LOOP_TEST",
    /* 0x0C */ "END", "OPTION_SET", "", "FILE",
    /* 0x10 */ "FILE_QUERY", "FLASH_OPEN", "FLASH_CLOSE", "FLASH_GET",
    /* 0x14 */ "DECLARE_REAL", "TEXT_STYLE_SET", "TEXT_STYLE_GET", "FRAME_RATE",
    /* 0x18 */ "", "", "", "",
    /* 0x1C */ "GOTO", "CALL", "LOOP_BEGIN", "LOOP_EXIT",
    /* 0x20 */ "LOOP_BREAK", "LOOP_CONTINUE", "LOOP_END", "INPUT_OPTIONS",
    /* 0x24 */ "DECLARE_NUMBER", "", "LABEL_EXISTS", "ASSIGN",
    /* 0x28 */ "LOAD_DATA", "REPEAT_BEGIN", "REPEAT_BREAK", "REPEAT_CONTINUE",
    /* 0x2C */ "REPEAT_END", "", "MATH", "MENU_SET",
    /* 0x30 */ "MENU_POPUP", "MENU_DELETE", "MENU_GET", "MIDI_PLAY",
    /* 0x34 */ "", "", "CURSOR", "MOVIE_PLAY",
    /* 0x38 */ "MOVIE_CLOSE", "MOVIE_GET", "", "",
    /* 0x3C */ "REG_READ", "RETURN", "", "MESSAGE_END",
    /* 0x40 */ "", "", "", "",
    /* 0x44 */ "SAVE_DATA", "SAVE_PENDING_CLEAR", "", "SOUND_SET",
    /* 0x48 */ "SOUND_DELETE", "SOUND_GET", "DECLARE_TEXT", "TIMER_CONTROL",
    /* 0x4C */ "TASK_SET", "TASK_END", "TASK_GET", "MESSAGE_SET",
    /* 0x50 */ "MESSAGE_GET", "TRAY_ICON", "", "VARIABLE_CONVERT",
    /* 0x54 */ "VARIABLE_INFO", "MESSAGE_PRINT", "WAIT", "WINDOW_SET",
    /* 0x58 */ "WINDOW_HIDE", "WINDOW_GET", "MESSAGE_APPEND", "IMAGE_SET_SHOW",
    /* 0x5C */ "IMAGE_SET_FREE", "IMAGE_SET_GET", "SYSTEM", "",
    /* 0x60 */ "", "", "", "",
};

}  // namespace

CommandTable make_command_table() {
  CommandTable table{};
  for (int i = 0; i < kCommandSlots; i++) {
    // The slot index and the stored number must stay equal, since compiled scripts refer to
    // commands by index. The narrowing cast loses nothing while kCommandSlots is at most 256.
    table[static_cast<size_t>(i)] = {static_cast<uint8_t>(i), kCommandNames[i], nullptr};
  }
  // These numbers share one handler and have an empty name above. Unused slots such as 24 to 27
  // have an empty name too, so the name alone does not tell the groups apart.
  for (int n : {0, 14, 52, 53, 58, 70, 82}) {
    table[static_cast<size_t>(n)].handler = command_argument_only;
  }
  for (int n : {37, 59, 62, 64, 65, 66}) {
    table[static_cast<size_t>(n)].handler = command_empty;
  }
  // Indices here are decimal while the name list counts in hexadecimal: 28 is 0x1C, GOTO. Check
  // both when moving a command, because no compile-time test ties a handler to its name.
  table[11].handler = command_loop_test;
  table[12].handler = command_end;
  table[13].handler = command_option_set;
  table[28].handler = command_goto;
  table[29].handler = command_call;
  table[30].handler = command_loop_begin;
  table[31].handler = command_loop_exit;
  table[32].handler = command_loop_break;
  table[33].handler = command_loop_continue;
  table[34].handler = command_loop_end;
  table[35].handler = command_input_options;
  table[38].handler = command_label_exists;
  table[41].handler = command_repeat_begin;
  table[42].handler = command_repeat_break;
  table[43].handler = command_repeat_continue;
  table[44].handler = command_repeat_end;
  table[46].handler = command_math;
  table[61].handler = command_return;
  table[76].handler = command_task_set;
  table[77].handler = command_task_end;
  table[78].handler = command_task_get;
  table[86].handler = command_wait;
  table[20].handler = command_declare_real;
  table[36].handler = command_declare_number;
  table[39].handler = command_assign;
  table[74].handler = command_declare_text;
  table[83].handler = command_variable_convert;
  table[84].handler = command_variable_info;
  return table;
}

// The nonzero result matters as much as the report: returning 0 would let the task go on to its
// next command.
int8_t default_command_handler(Engine& engine) {
  report_in_script(engine, kErrNoHandler, 1);
  return -1;
}

}  // namespace mv
