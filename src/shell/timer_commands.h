// The frame-rate and timer commands, and the clock and timers scripts read as system variable 1.
#pragma once

#include <cstdint>

namespace mv {

struct Engine;

int8_t command_frame_rate(Engine& engine);     // 23
int8_t command_timer_control(Engine& engine);  // 75

// System variable 1: element 0 the millisecond clock, 1 to 4 the script timers.
void install_timer_hooks(Engine& engine);

}  // namespace mv
