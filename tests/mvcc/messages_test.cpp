// Message lines become the message commands. The message window belongs to another part of the
// engine, so this test runs them with recording handlers that log what each command received.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "catalog/command_catalog.h"
#include "compiled_game.h"
#include "script/arguments.h"
#include "script/script_files.h"
#include "script/task.h"
#include "core/engine.h"
#include "script/script_state.h"

namespace mv::test {
namespace {

// The four handlers below append to this one string, each with its own kind of bracket, so a
// single comparison checks the content and the order of the commands together. It is global
// because the command table calls plain functions.
std::string g_log;  // what the recording handlers saw, in order

// Logs the argument's raw expression bytes, so the expected string holds code page 932 bytes. If
// decoding fails it returns -1 and logs nothing.
int8_t record_append(Engine& engine) {
  if (decode_arguments(engine) != 0) return -1;
  std::span<const uint8_t> raw = engine.script->arguments.of(message_append_arg::text).expression;
  g_log += "[" + std::string(raw.begin(), raw.end()) + "]";
  return 0;
}

// Looks only at which argument was given, never at its value. A command with none of the three
// shows up as <?>.
int8_t record_set(Engine& engine) {
  if (decode_arguments(engine) != 0) return -1;
  const DecodedArguments& a = engine.script->arguments;
  g_log += a.given(message_set_arg::click) ? "<c>" : a.given(message_set_arg::newline) ? "<n>"
           : a.given(message_set_arg::page)                                           ? "<p>"
                                                                                      : "<?>";
  return 0;
}

// The selector is logged with the value: 3 is read as text, as in {3:Ann}, and anything else as a
// number, as in {1:12}.
int8_t record_print(Engine& engine) {
  if (decode_arguments(engine) != 0) return -1;
  const ArgumentSlot& slot = engine.script->arguments.of(message_print_arg::value);
  g_log += "{" + std::to_string(slot.selector) + ":" +
           (slot.selector == 3 ? argument_text(engine, message_print_arg::value)
                               : std::to_string(argument_number(engine, message_print_arg::value))) +
           "}";
  return 0;
}

int8_t record_end(Engine& engine) {
  const Script& script = *engine.script->current_task->script;
  // The first record's second word (its length field) carries the message's line.
  int32_t marker_line = 0;
  // This is a byte offset into the argument bytes, so the line is copied out from 4 bytes further
  // on with memcpy, which needs no alignment.
  size_t record = script.first_argument[static_cast<size_t>(engine.script->current_command_index)];
  std::memcpy(&marker_line, script.arguments.data() + record + 4, 4);
  g_log += "<end@" + std::to_string(marker_line) + ">\n";
  return 0;
}

// Doubled [[ and {{ give one literal character, a backslash at a line's end joins the next line
// without its leading space, and a leading backslash lets a line begin with a keyword.
TEST(Messages, LinesBecomeMessageCommands) {
  CompiledGame g;
  ASSERT_TRUE(g.compile(game("int score = 12\ntext who = \"Ann\"",
                             "こんにちは、{who}さん。[c]\nScore: {score} [[ok] {{x}\\\n joined[p]\n\n"
                             "\\if this starts with a keyword\nWAIT for me")))
      << g.messages();
  ASSERT_TRUE(g.start());
  // The recorders go in after start() and before the first frame, so no message command reaches
  // the engine's own handlers.
  CommandTable& table = g.run.engine.script->command_table;
  table[90].handler = record_append;
  table[79].handler = record_set;
  table[85].handler = record_print;
  table[63].handler = record_end;
  g_log.clear();
  g.run.run(1);
  EXPECT_TRUE(g.run.engine.errors.message.empty()) << g.run.engine.errors.message;
  EXPECT_EQ(g_log,
            "[\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD\x81\x41]{3:Ann}[\x82\xB3\x82\xF1\x81\x42]<c>"
            "<n>[Score: ]{1:12}[ [ok] {x}][joined]<p><end@4>\n"
            "[if this starts with a keyword]<n>[WAIT for me]<end@8>\n");
}

}  // namespace
}  // namespace mv::test
