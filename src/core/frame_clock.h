// Frame pacing, the per-second frame counters, the pause while the main window is inactive, and
// the four script timers that paused time does not count towards.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace mv {

namespace platform {
class Clock;
}

struct FrameClock {
  int32_t frames_per_second = 60;
  int32_t frame_skip = 1;       // bit 0: the drawing of late frames may be skipped
  uint16_t frame_fraction = 0;  // 16.16 fixed-point milliseconds carried between frames
  uint32_t frame_reference = 0;
  uint32_t frame_time = 0;  // "now" for commands
  uint64_t last_present = 0;
  int32_t frame_count = 0;
  int32_t draw_count = 0;
  int32_t frames_last_second = 0;
  int32_t draws_last_second = 0;
  uint32_t second_stamp = 0;
  uint8_t keep_running_when_inactive = 1;
  uint32_t input_flag = 0;  // stored by TIMER_CONTROL for the input subsystem
  uint8_t paused = 0;
  uint32_t pause_start = 0;
  std::array<uint32_t, 4> timer_base{};
  std::array<uint8_t, 4> timer_running{1, 1, 1, 1};
  std::array<uint32_t, 4> timer_pause_start{};
};

// Waits for this frame's time slot; returns true when the next frame's drawing is skipped.
bool pace_frame(FrameClock& fc, platform::Clock& clock);

void count_drawn_frame(FrameClock& fc);

// Called every frame and by the paused command table's wrapper.
void update_pause(FrameClock& fc, platform::Clock& clock, bool main_window_active);

// Resets the per-second counting, as at start-up and when the rate changes.
void restart_frame_counting(FrameClock& fc, uint32_t now);

// Sets the four timers to start counting from `now` (the end of start-up).
void reset_script_timers(FrameClock& fc, uint32_t now);

// Script timer 1..4 in milliseconds; 0 for any other number.
uint32_t read_script_timer(const FrameClock& fc, int timer, uint32_t now);

// Starts or stops timer 1..4; setting the state it already has does nothing.
void set_script_timer_running(FrameClock& fc, int timer, bool running, uint32_t now);

}  // namespace mv
