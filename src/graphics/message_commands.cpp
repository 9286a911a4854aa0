// MESSAGE_APPEND and MESSAGE_END: the text of a message written in a script, and its end. Neither
// decodes its arguments: the text is the record's expression bytes as compiled, and the end's
// record carries two marker words.
#include <span>

#include "common/byte_reader.h"
#include "common/sjis.h"
#include "core/errors.h"
#include "script/flow_commands.h"
#include "script/task.h"
#include "core/engine.h"
#include "script/script_state.h"
#include "graphics/message_window.h"

namespace mv {

namespace {

constexpr int32_t kErrQueueFull = 102000;
constexpr size_t kAppendLimit = 8191;

// The first argument record of the current command, or null when it has none.
const uint8_t* first_record(const Engine& engine) {
  const TaskRecord* task = engine.script->current_task;
  int32_t index = engine.script->current_command_index;
  if (task == nullptr || task->script == nullptr || index < 0 ||
      index >= task->script->command_count || task->script->argument_count(index) == 0) {
    return nullptr;
  }
  const Script& s = *task->script;
  return s.arguments.data() + s.first_argument[static_cast<size_t>(index)];
}

}  // namespace

int8_t command_message_append(Engine& engine) {
  const uint8_t* record = first_record(engine);
  if (record == nullptr) {
    return 0;
  }
  const Script& script = *engine.script->current_task->script;
  uint32_t length = load_le32(record + kArgumentLengthField);
  uint32_t offset = load_le32(record + kArgumentOffsetField);
  if (static_cast<uint64_t>(offset) + length > script.expressions.size()) {
    report_in_script(engine, 900000, 1);
    return -1;
  }
  std::string_view text(reinterpret_cast<const char*>(script.expressions.data()) + offset, length);
  MessageWindow& window = *engine.message;
  if (window.characters.size() + text.size() >= kAppendLimit || !message_items_fit(window, text)) {
    report_in_script(engine, kErrQueueFull, 1);
    return -1;
  }
  for (size_t i = 0; i < text.size();) {
    size_t n = sjis_char_size(text, i);
    append_message_character(window, text.substr(i, n));
    i += n;
  }
  return 0;
}

int8_t command_message_end(Engine& engine) {
  TaskRecord* task = engine.script->current_task;
  if (const uint8_t* record = first_record(engine)) {
    task->message_markers[0] = load_le32(record);
    task->message_markers[1] = load_le32(record + 4);
  }
  MessageWindow& window = *engine.message;
  bool room = true;
  if (window.mode != 0) {
    if (window.end_click != 0) room = append_message_control(window, 'C') && room;
    if (window.end_newline != 0) room = append_message_control(window, 'R') && room;
    if (window.end_page != 0) room = append_message_control(window, 'P') && room;
  } else {
    window.reset_pending = 1;
  }
  room = append_message_control(window, 'E') && room;
  // The message is shown even when its end codes found no room.
  task->message_wait = 1;
  if (!room) {
    report_in_script(engine, kErrQueueFull, 1);
  }
  return -1;
}

}  // namespace mv
