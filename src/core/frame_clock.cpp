/*
 * Paces frames against a millisecond clock and keeps the counters and script timers that depend on
 * it. pace_frame waits or notes lateness, then counts the frame; drawn frames are counted
 * separately. Timers store a base time instead of a running total, so stopped or paused time is
 * removed by moving the base forward. Times are unsigned, so differences stay right when the clock
 * wraps.
 */
#include "core/frame_clock.h"

#include "platform/clock.h"

namespace mv {

namespace {

// A frame this late or later is taken as a stall (a window drag, a dialog): it is not caught up.
constexpr uint32_t kStallMs = 250;

void count_frame(FrameClock& fc, uint32_t now) {
  if (now / 1000 != fc.second_stamp / 1000) {
    fc.frames_last_second = fc.frame_count;
    fc.draws_last_second = fc.draw_count;
    fc.draw_count = 0;
    fc.second_stamp = now;
    // The current frame already belongs to the new second, hence 1.
    fc.frame_count = 1;
  } else {
    fc.frame_count++;
  }
}

}  // namespace

bool pace_frame(FrameClock& fc, platform::Clock& clock) {
  // At 60 frames per second this is 1092266, about 16.67 ms. The carried fraction makes successive
  // periods 16, 17, 16, 17 ms, so the rate does not drift as it would with a fixed 16.
  uint32_t period16 =
      65536000u / static_cast<uint32_t>(fc.frames_per_second > 0 ? fc.frames_per_second : 60);
  uint32_t acc = fc.frame_fraction + period16;
  fc.frame_fraction = static_cast<uint16_t>(acc & 0xFFFF);
  uint32_t period = acc >> 16;

  uint32_t now = clock.now_ms();
  uint32_t elapsed = now - fc.frame_reference;
  bool skip = false;
  if (elapsed < period) {
    fc.frame_time = now;
    clock.sleep_ms(period - elapsed);
    // Advances by the period, not to the clock, so a sleep that runs over shortens the next wait.
    fc.frame_reference += period;
    fc.frame_time = clock.now_ms();
  } else {
    uint32_t late = elapsed - period;
    if (late >= kStallMs) {
      late = 0;
    }
    // With a 16 ms period, skipping starts at 48 ms late; a stall was set to 0 above and does not
    // skip.
    skip = late >= 3 * period && (fc.frame_skip & 1) != 0;
    // The schedule restarts ahead by the lateness; the frame time stays at the clock so that
    // time read by scripts never runs backwards on the next frame.
    fc.frame_reference = now + late;
    fc.frame_time = now;
  }
  count_frame(fc, now);
  return skip;
}

void count_drawn_frame(FrameClock& fc) { fc.draw_count++; }

void update_pause(FrameClock& fc, platform::Clock& clock, bool main_window_active) {
  if (fc.keep_running_when_inactive != 0) {
    fc.paused = 0;
    return;
  }
  if (!main_window_active && fc.paused == 0) {
    fc.paused = 1;
    fc.pause_start = clock.now_ms();
  } else if (main_window_active && fc.paused != 0) {
    uint32_t d = clock.now_ms() - fc.pause_start;
    for (size_t k = 0; k < fc.timer_base.size(); k++) {
      // A stopped timer is left alone: restarting it moves its base by the whole stopped span,
      // which already contains this pause.
      if (fc.timer_running[k] != 0) {
        fc.timer_base[k] += d;
      }
    }
    fc.paused = 0;
  }
}

void restart_frame_counting(FrameClock& fc, uint32_t now) {
  fc.frames_last_second = fc.frame_count;
  fc.draws_last_second = fc.draw_count;
  // Starts at 0, unlike in count_frame, because no frame is being counted here.
  fc.frame_count = 0;
  fc.draw_count = 0;
  fc.second_stamp = now;
}

void reset_script_timers(FrameClock& fc, uint32_t now) {
  fc.timer_base.fill(now);
  fc.timer_running.fill(1);
  fc.timer_pause_start.fill(0);
}

uint32_t read_script_timer(const FrameClock& fc, int timer, uint32_t now) {
  if (timer < 1 || timer > 4) {
    return 0;
  }
  size_t k = static_cast<size_t>(timer - 1);
  return (fc.timer_running[k] != 0 ? now : fc.timer_pause_start[k]) - fc.timer_base[k];
}

void set_script_timer_running(FrameClock& fc, int timer, bool running, uint32_t now) {
  if (timer < 1 || timer > 4) {
    return;
  }
  size_t k = static_cast<size_t>(timer - 1);
  bool was_running = fc.timer_running[k] != 0;
  if (was_running && !running) {
    fc.timer_pause_start[k] = now;
  } else if (!was_running && running) {
    // A timer with base 1000 stopped at 4000 reads 3000; started again at 9000, its base becomes
    // 6000 and it still reads 3000.
    fc.timer_base[k] += now - fc.timer_pause_start[k];
    fc.timer_pause_start[k] = 0;
  }
  fc.timer_running[k] = running ? 1 : 0;
}

}  // namespace mv
