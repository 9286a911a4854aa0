#include "script/command_loop.h"

#include <string>

#include "platform/dialogs.h"
#include "core/errors.h"
#include "script/task.h"
#include "script/task_commands.h"
#include "core/engine.h"
#include "core/frame_clock.h"
#include "core/logs.h"
#include "script/arguments.h"
#include "script/script_files.h"
#include "script/script_state.h"

namespace mv {

namespace {

constexpr int32_t kErrIndexBeyondTable = 900070;
constexpr int32_t kErrRunaway = 900090;
constexpr int32_t kErrRunawayTime = 900091;
constexpr uint64_t kWatchTimeEvery = 1024;  // commands between two looks at the clock
constexpr int32_t kErrNoHandler = 900050;

// [デバッグ機能]
const char kCornerCaption[] = "[\x83" "f\x83o\x83" "b\x83O\x8B@\x94\\]";
// マウスによる画面四隅への移動を検出しました。\n\n強制的に終了します。よろしいですか？
const char kCornerText[] =
    "\x83}\x83" "E\x83X\x82\xC9\x82\xE6\x82\xE9\x89\xE6\x96\xCA\x8El\x8B\xF7\x82\xD6\x82\xCC\x88"
    "\xDA\x93\xAE\x82\xF0\x8C\x9F\x8Fo\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81" "B\n\n\x8B\xAD\x90\xA7"
    "\x93I\x82\xC9\x8FI\x97\xB9\x82\xB5\x82\xDC\x82\xB7\x81" "B\x82\xE6\x82\xEB\x82\xB5\x82\xA2\x82"
    "\xC5\x82\xB7\x82\xA9\x81H";

int8_t plain_handler(Engine& engine, uint8_t command) {
  if (engine.logs.trace) {
    const Node* task = engine.script->current_task_node;
    write_trace_line(engine, task != nullptr ? std::string_view(task->name) : std::string_view(),
                     command_name(engine));
  }
  CommandHandler handler =
      command < kCommandSlots ? engine.script->command_table[command].handler : nullptr;
  return handler != nullptr ? handler(engine) : default_command_handler(engine);
}

bool main_window_active(Engine& engine) {
  const CommandLoopHooks& hooks = engine.script->loop.hooks;
  return hooks.main_window_active == nullptr || hooks.main_window_active(engine);
}

// While the main window is inactive the command waits: its task's turn ends before it, and it
// runs in the first pass after the window is active again. Frames go on meanwhile, paced on the
// platform clock, so window events are still handled, a frame limit still ends the run and no
// loop spins.
int8_t pause_wrapper(Engine& engine, uint8_t command) {
  ScriptState& s = *engine.script;
  FrameClock& fc = engine.frame_clock;
  update_pause(fc, *engine.platform.clock, main_window_active(engine));
  if (fc.paused == 0) {
    return plain_handler(engine, command);
  }
  if (s.current_task != nullptr) {
    s.current_task->command_index = s.current_command_index;
  }
  return 1;
}

// Moving the mouse through all four screen corners asks whether to end the program.
void corner_check(Engine& engine) {
  ScriptState& s = *engine.script;
  if (++s.commands_run % 1024 != 0 || s.loop.hooks.mouse_on_screen == nullptr) {
    return;
  }
  int32_t x = 0, y = 0, w = 0, h = 0;
  if (!s.loop.hooks.mouse_on_screen(engine, x, y, w, h)) {
    return;
  }
  if (x <= 8 && y <= 8) {
    s.corner_bits |= 1;
  } else if (x <= 8 && y >= h - 9) {
    s.corner_bits |= 2;
  } else if (x >= w - 9 && y <= 8) {
    s.corner_bits |= 4;
  } else if (x >= w - 9 && y >= h - 9) {
    s.corner_bits |= 8;
  }
  if (s.corner_bits != 0xF) {
    return;
  }
  s.corner_bits = 0;
  platform::MessageBoxRequest box;
  box.caption = kCornerCaption;
  box.text = kCornerText;
  box.buttons = platform::BoxButtons::YesNo;
  box.icon = platform::BoxIcon::Information;
  if (engine.platform.dialogs->message_box(box) == platform::BoxAnswer::Yes) {
    engine.flags.halted = true;
  }
}

// A task that never yields would hang the frame for good; past a count no real game reaches, or
// past the time limit, the watchdog stops it with its script and line instead.
bool runaway(Engine& engine, bool yielded) {
  CommandLoopState& loop = engine.script->loop;
  const uint64_t limit = loop.watchdog_commands;
  ++loop.frame_commands;
  if (!yielded) {
    ++loop.commands_since_yield;
  }
  if (limit != 0 && (loop.commands_since_yield >= limit || loop.frame_commands >= limit)) {
    std::string count = std::to_string(limit);
    report_in_script(engine, kErrRunaway, 1, {count, count});
    return true;
  }
  if (loop.watchdog_ms == 0 || loop.frame_commands % kWatchTimeEvery != 0) {
    return false;
  }
  const uint32_t now = engine.platform.clock->now_ms();
  const uint32_t since_last_look = now - loop.last_look_ms;
  loop.last_look_ms = now;
  if (since_last_look >= loop.watchdog_ms) {
    // So long for a few commands: one of them waited for the player (a dialog). Count anew.
    loop.watch_start_ms = now;
    return false;
  }
  const uint32_t elapsed = now - loop.watch_start_ms;
  if (elapsed < loop.watchdog_ms) {
    return false;
  }
  report_in_script(engine, kErrRunawayTime, 1,
                   {std::to_string(elapsed), std::to_string(loop.watchdog_ms)});
  return true;
}

void run_task_commands(Engine& engine, TaskRecord& task) {
  ScriptState& s = *engine.script;
  s.last_result = 0;
  s.loop.commands_since_yield = 0;
  while (!engine.flags.halted && s.last_result == 0) {
    const Script* script = task.script;
    int32_t index = task.command_index;
    if (script == nullptr || index < 0 || index >= script->command_count) {
      // Running past the end is reported at the last command, the line the author must fix.
      s.current_command_index =
          script != nullptr && index == script->command_count ? index - 1 : index;
      report_in_script(engine, kErrIndexBeyondTable, 1);
      s.last_result = -1;
      break;
    }
    task.command_index = index + 1;
    s.current_command_index = index;
    s.current_command_number = script->command_number(index);
    s.current_argument_count = script->argument_count(index);
    s.last_result = dispatch_command(engine, s.current_command_number);
    if (debug_enabled(s.config)) {
      corner_check(engine);
    }
    if (runaway(engine, s.last_result != 0) && s.last_result == 0) {
      s.last_result = -1;
    }
  }
}

bool waiting(Engine& engine, TaskRecord& task) {
  if (task.wait_frames != 0) {
    task.wait_frames--;
  }
  if (task.wait_until != 0 &&
      static_cast<int32_t>(engine.platform.clock->now_ms() - task.wait_until) >= 0) {
    task.wait_until = 0;
  }
  return task.wait_frames != 0 || task.wait_until != 0;
}

}  // namespace

void start_frame_watch(Engine& engine) {
  CommandLoopState& loop = engine.script->loop;
  loop.frame_commands = 0;
  loop.watch_start_ms = engine.platform.clock ? engine.platform.clock->now_ms() : 0;
  loop.last_look_ms = loop.watch_start_ms;
}

int8_t default_command_handler(Engine& engine) {
  report_in_script(engine, kErrNoHandler, 1);
  return -1;
}

int8_t dispatch_command(Engine& engine, uint8_t command) {
  const FrameClock& fc = engine.frame_clock;
  if (fc.keep_running_when_inactive == 0 && fc.paused != 0) {
    return pause_wrapper(engine, command);
  }
  return plain_handler(engine, command);
}

int run_tasks(Engine& engine, Node* group) {
  ScriptState& s = *engine.script;
  // Positions count down from the last child. Commands may add or end tasks meanwhile: while the
  // list is unchanged the previous sibling holds the next position, after a change the position
  // is looked up again, so the order is the same as fetching every position afresh.
  Node* child = nullptr;
  uint64_t version = 0;
  for (int32_t i = group->child_count; i >= 1; i--) {
    if (child != nullptr && version == group->children_version) {
      child = child->previous_sibling;
    } else {
      child = nth_child(group, i);
    }
    version = group->children_version;
    auto* task = child != nullptr ? dynamic_cast<TaskRecord*>(child->record.get()) : nullptr;
    if (task == nullptr || (task->run_flag_1 & task->run_flag_2) == 0) {
      continue;
    }
    if (child->kind == kNodeGroup) {
      run_tasks(engine, child);
      continue;
    }
    s.current_task = task;
    s.current_task_node = child;
    if (task->last_pass == engine.flags.pass_counter) {
      continue;
    }
    task->last_pass = engine.flags.pass_counter;
    if (task->message_wait != 0) {
      if (s.loop.hooks.message_step != nullptr) {
        s.loop.hooks.message_step(engine, *task);
      } else {
        task->message_wait = 0;  // nothing shows messages: each one is complete at once
      }
    }
    if (task->message_wait != 0 || waiting(engine, *task)) {
      continue;
    }
    run_task_commands(engine, *task);
    if (engine.flags.halted) {
      break;
    }
  }
  if (group == engine.trees.task.root) {  // the whole pass is over
    reclaim_ended_tasks(engine);
  }
  return 0;
}

}  // namespace mv
