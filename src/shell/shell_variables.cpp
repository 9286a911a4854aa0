#include "shell/shell_variables.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/engine.h"
#include "files/native_path.h"
#include "graphics/direct3d_device.h"
#include "graphics/graphics_state.h"
#include "graphics/message_window.h"
#include "platform/durable_file.h"
#include "platform/environment.h"
#include "platform/text_encoding.h"
#include "script/script_state.h"
#include "shell/shell_state.h"

namespace mv {

namespace {

// Memory in bytes, as the system reports it now; the load is the part in use, in percent.
int64_t read_memory(int32_t number) {
  const platform::MemoryStatus m = platform::memory_status();
  const uint64_t available = std::min(m.available, m.total);
  switch (number) {
    case 5: return static_cast<int64_t>(m.total);
    case 6: return m.total == 0 ? 0 : static_cast<int64_t>((m.total - available) * 100 / m.total);
    default: return static_cast<int64_t>(available);
  }
}

int64_t read_shell_number(Engine& engine, int32_t number, int64_t) {
  const ShellState& shell = *engine.shell;
  switch (number) {
    case 2: return shell.os_code;
    case 3: return kDirectXVersion;
    case 5: case 6: case 7: return read_memory(number);
    case 59: return engine.graphics->direct3d_mode ? 1 : 0;
    case 13: return shell.argument_count;
    case 60: return shell.desktop.bits_per_pixel;
    case 61: return shell.desktop.width;
    case 62: return shell.desktop.height;
    default: return 0;
  }
}

// Argument k, counting from 1; outside 1 to 8 the empty text.
bool read_argument(Engine& engine, int32_t, int64_t k, std::string& out) {
  const ShellState& shell = *engine.shell;
  if (k >= 1 && k <= static_cast<int64_t>(shell.arguments.size())) {
    out = shell.arguments[static_cast<size_t>(k - 1)];
  }
  return true;
}

// The folder as scripts read every folder (Shift-JIS, '\\' between folders and at the end);
// empty when none is known.
bool read_user_folder(Engine&, int32_t number, int64_t, std::string& out) {
  const std::string folder =
      number == 56 ? platform::user_data_folder() : platform::documents_folder();
  out = script_folder_text(folder);
  return true;
}

bool read_message_queue(Engine& engine, int32_t number, int64_t, std::string& out) {
  const MessageWindow& w = *engine.message;
  out = number == 66 ? w.characters : w.stream;
  return true;
}

void write_message_queue(Engine& engine, int32_t number, int64_t, std::string_view text) {
  MessageWindow& w = *engine.message;
  if (number == 66) {
    w.characters = text;
    return;
  }
  // One style per control item: new items take the current style.
  w.stream = text;
  w.styles.resize(w.stream.size(), w.current_style(0));
}

}  // namespace

void install_shell_variables(Engine& engine) {
  auto& hooks = engine.script->system.hooks;
  for (int32_t n : {2, 3, 5, 6, 7, 13, 59, 60, 61, 62}) {
    hooks[static_cast<size_t>(n)].read_number = read_shell_number;
  }
  hooks[12].read_text = read_argument;
  hooks[56].read_text = read_user_folder;
  hooks[57].read_text = read_user_folder;
  for (int32_t n : {66, 67}) {
    hooks[static_cast<size_t>(n)].read_text = read_message_queue;
    hooks[static_cast<size_t>(n)].write_text = write_message_queue;
  }
}

}  // namespace mv
