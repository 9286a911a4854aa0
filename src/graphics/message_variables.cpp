// System variables 66 and 67: the message window's text queue and its control queue, readable
// and writable by scripts. A written queue is cut to the window's limits, and the per-item
// styles follow the control queue's length.
#include "graphics/message_variables.h"

#include <algorithm>

#include "core/engine.h"
#include "graphics/message_window.h"
#include "script/script_state.h"
#include "script/system_variables.h"

namespace mv {

namespace {

constexpr int32_t kTextQueue = 66;
constexpr int32_t kControlQueue = 67;

bool read_queue(Engine& engine, int32_t number, int64_t, std::string& out) {
  const MessageWindow& w = *engine.message;
  out = number == kTextQueue ? w.characters : w.stream;
  return true;
}

void write_queue(Engine& engine, int32_t number, int64_t, std::string_view text) {
  MessageWindow& w = *engine.message;
  if (number == kTextQueue) {
    w.characters.assign(sjis_prefix(text, MessageWindow::kBufferSize - 1));
    w.next_character = std::min<int32_t>(w.next_character, static_cast<int32_t>(w.characters.size()));
    return;
  }
  w.stream.assign(text.substr(0, MessageWindow::kItemLimit));
  w.styles.resize(w.stream.size(), w.current_style(0));
  w.next_item = std::min<int32_t>(w.next_item, static_cast<int32_t>(w.stream.size()));
}

}  // namespace

void install_message_variables(Engine& engine) {
  for (int32_t n : {kTextQueue, kControlQueue}) {
    SystemVariableHook& hook = engine.script->system.hooks[static_cast<size_t>(n)];
    hook.read_text = read_queue;
    hook.write_text = write_queue;
  }
}

}  // namespace mv
