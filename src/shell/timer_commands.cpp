/*
 * Lets scripts set the frame pace and run, stop and read timers. Both commands return -1 when
 * decoding fails, and otherwise change just the frame clock fields the call gave. Reads go through
 * a hook on system variable 1 to that same frame clock.
 */
#include "shell/timer_commands.h"

#include "catalog/command_catalog.h"
#include "script/arguments.h"
#include "core/engine.h"
#include "script/script_state.h"

namespace mv {

namespace {

int64_t read_clock_and_timers(Engine& engine, int32_t, int64_t element) {
  uint32_t now = engine.platform.clock->now_ms();
  if (element == 0) {
    return now;
  }
  return read_script_timer(engine.frame_clock, static_cast<int>(element), now);
}

bool main_window_active(Engine& engine) {
  const CommandLoopHooks& hooks = engine.script->loop.hooks;
  return hooks.main_window_active == nullptr || hooks.main_window_active(engine);
}

}  // namespace

int8_t command_frame_rate(Engine& engine) {
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  FrameClock& fc = engine.frame_clock;
  if (args.given(frame_rate_arg::fps)) {
    // The command list refuses 0 and below before this runs.
    fc.frames_per_second = static_cast<int32_t>(args.of(frame_rate_arg::fps).number);
    // Counting restarts at the present time, so frames counted at the old rate are not measured
    // against the new one.
    restart_frame_counting(fc, engine.platform.clock->now_ms());
  }
  if (args.given(frame_rate_arg::skip)) {
    fc.frame_skip = static_cast<int32_t>(args.of(frame_rate_arg::skip).number);
  }
  return 0;
}

int8_t command_timer_control(Engine& engine) {
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  FrameClock& fc = engine.frame_clock;
  if (args.given(timer_control_arg::flag)) {
    fc.input_flag = static_cast<uint32_t>(args.of(timer_control_arg::flag).number);
  }
  // Ignored without an error while the main window is inactive; with no hook set, the window
  // counts as active.
  if (args.given(timer_control_arg::background) && main_window_active(engine)) {
    fc.keep_running_when_inactive =
        static_cast<uint8_t>(args.of(timer_control_arg::background).number);
  }
  // One reading serves all four timers, so those switched together share one instant.
  uint32_t now = engine.platform.clock->now_ms();
  for (int k = 0; k < 4; k++) {
    int id = timer_control_arg::first_timer + k;
    if (args.given(id)) {
      // Only the low byte decides: 257 runs the timer, 256 stops it.
      set_script_timer_running(fc, k + 1, (args.of(id).number & 0xFF) != 0, now);
    }
  }
  return 0;
}

void install_timer_hooks(Engine& engine) {
  engine.script->system.hooks[1].read_number = read_clock_and_timers;
}

}  // namespace mv
