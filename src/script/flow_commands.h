// The flow-control commands: jumps, calls, conditional and counted loops, the end of the program,
// and the small commands of the script machine that have no other home.
#pragma once

#include <array>
#include <cstdint>
#include <random>

namespace mv {

struct Engine;

// The three switches of INPUT_OPTIONS, kept for the input subsystem that gives them meaning.
struct InputOptions {
  uint32_t key_scan = 0;
  uint8_t input_flag = 0;
  uint8_t third_switch = 0;
  uint8_t third_state = 0;  // 2 after the third switch went from 1 to 0, 1 after 0 to 1
  uint8_t third_flag = 0;
};

inline constexpr int kOptionSwitchCount = 128;

struct FlowState {
  std::array<uint8_t, kOptionSwitchCount> option_switches = make_option_switches();
  InputOptions input_options;

  static constexpr std::array<uint8_t, kOptionSwitchCount> make_option_switches() {
    std::array<uint8_t, kOptionSwitchCount> a{};
    a.fill(1);
    return a;
  }
};

int8_t command_argument_only(Engine& engine);  // 0, 14, 52, 53, 58, 70, 82
int8_t command_empty(Engine& engine);          // 37, 59, 62, 64, 65, 66
int8_t command_loop_test(Engine& engine);      // 11
int8_t command_end(Engine& engine);            // 12
int8_t command_option_set(Engine& engine);     // 13
int8_t command_goto(Engine& engine);           // 28
int8_t command_call(Engine& engine);           // 29
int8_t command_loop_begin(Engine& engine);     // 30
int8_t command_loop_exit(Engine& engine);      // 31
int8_t command_loop_break(Engine& engine);     // 32
int8_t command_loop_continue(Engine& engine);  // 33
int8_t command_loop_end(Engine& engine);       // 34
int8_t command_input_options(Engine& engine);  // 35
int8_t command_label_exists(Engine& engine);   // 38
int8_t command_repeat_begin(Engine& engine);   // 41
int8_t command_repeat_break(Engine& engine);   // 42
int8_t command_repeat_continue(Engine& engine);  // 43
int8_t command_repeat_end(Engine& engine);     // 44
int8_t command_return(Engine& engine);         // 61
int8_t command_math(Engine& engine);           // 46

// A random integer between a and b inclusive, in either order: one 32-bit draw.
int64_t random_in_range(std::mt19937& generator, int64_t a, int64_t b);

}  // namespace mv
