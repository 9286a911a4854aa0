/*
 * Maps the names of system variables to engine numbers and derives type and write access from the
 * number alone. find_system_variable tries the name table first, then the general form sys_N, and
 * passes the number to the two classifying functions. Names that share a number therefore agree in
 * type and access and can differ only in whether they take an index.
 */
#include "system_names.h"

#include <array>
#include <charconv>

namespace mv::mvcc {

namespace {

// Numbers may repeat: mouse_x and mouse_x1 are both 77, while timer and clock are both 1 but only
// timer takes an index. The array size must grow with each added entry.
constexpr std::array<SystemName, 67> kNames = {{
    {"date", 0, true},              // 0-7 now, 8-15 at start: year, month, day, weekday, h, m, s, ms
    {"timer", 1, true},             // 0 the millisecond clock, 1-4 the script timers
    {"clock", 1, false},
    {"os_code", 2, false},
    {"directx_version", 3, false},
    {"sound_available", 4, false},
    {"memory_total", 5, false},
    {"memory_load", 6, false},
    {"memory_available", 7, false},
    {"read_only_folder", 9, false},
    {"pi", 10, false},
    {"debug_escape", 11, false},
    {"command_arg", 12, true},
    {"command_arg_count", 13, false},
    {"file_list", 14, true},
    {"file_list_count", 15, false},
    {"loop_counter", 32, false},
    {"arg_int", 34, true},
    {"arg_real", 35, true},
    {"arg_text", 36, true},
    {"result_int", 38, true},
    {"result_real", 39, true},
    {"result_text", 40, true},
    {"task_int", 42, true},
    {"task_real", 43, true},
    {"task_text", 44, true},
    {"exe_folder", 53, false},
    {"data_folder", 54, false},
    {"save_folder", 55, false},
    {"appdata_folder", 56, false},
    {"documents_folder", 57, false},
    {"data_version", 58, false},
    {"direct3d", 59, false},
    {"desktop_bpp", 60, false},
    {"desktop_width", 61, false},
    {"desktop_height", 62, false},
    {"message_queue", 66, false},
    {"message_controls", 67, false},
    {"data_count", 68, false},
    {"task_name", 69, false},
    {"task_count", 70, false},
    {"char", 71, true},
    {"display_group", 72, false},
    {"menu_group", 75, false},
    {"menu_command", 76, false},
    {"mouse_x", 77, false},
    {"mouse_x1", 77, false},
    {"mouse_x2", 78, false},
    {"mouse_x3", 79, false},
    {"mouse_x4", 80, false},
    {"mouse_y", 81, false},
    {"mouse_y1", 81, false},
    {"mouse_y2", 82, false},
    {"mouse_y3", 83, false},
    {"mouse_y4", 84, false},
    {"key", 86, true},
    {"last_key", 87, false},
    {"mouse_click", 88, false},
    {"mouse_input", 63, false},
    {"keyboard_input", 64, false},
    {"cursor_auto_hide", 65, false},
    {"joystick_count", 85, false},
    {"dropped_file_count", 217, false},
    {"close_requested", 352, false},
    {"minimise_requested", 353, false},
    {"maximise_requested", 354, false},
    {"save_status", 490, false},
}};

bool in(int32_t n, int32_t lo, int32_t hi) { return n >= lo && n <= hi; }

}  // namespace

// A number not listed counts as an integer, including numbers that have no name in the table and
// are reached as sys_N.
ValueType system_variable_type(int32_t n) {
  switch (n) {
    case 10: case 35: case 39: case 43:
      return ValueType::Real;
    case 12: case 14: case 36: case 40: case 44: case 53: case 54: case 55: case 56: case 57:
    case 66: case 67: case 69: case 71: case 72: case 75:
      return ValueType::Text;
    default:
      return ValueType::Integer;
  }
}

// Text variables are decided first, by their own short list, so a text number added to the ranges
// below would still be read-only. None of the real variables is in those ranges, so they are
// read-only too. Both ends of a range count: 350 and 352 are writable, 351 is not.
bool system_variable_writable(int32_t n) {
  if (system_variable_type(n) == ValueType::Text) {
    return n == 66 || n == 67 || n == 72 || n == 75;
  }
  return n == 15 || in(n, 63, 65) || n == 76 || n == 87 || n == 88 || in(n, 89, 350) ||
         in(n, 352, 356);
}

std::optional<SystemVariable> find_system_variable(std::string_view name) {
  int32_t number = -1;
  // Stays true for the sys_N form, so sys_77 is marked as indexed although mouse_x, the same
  // number, is not.
  bool indexed = true;
  for (const SystemName& s : kNames) {
    if (s.name == name) {
      number = s.number;
      indexed = s.indexed;
    }
  }
  // The length limits leave one to three characters after the prefix, which keeps the number at
  // 999 or below, under the user variables.
  if (number < 0 && name.starts_with("sys_") && name.size() > 4 && name.size() <= 7) {
    std::string_view digits = name.substr(4);
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The whole rest must be a plain decimal number, so each number has one spelling: sys_0 and
    // sys_87 pass, while sys_07, sys_8a and sys_-1 are refused.
    if (ec != std::errc() || end != digits.data() + digits.size() || !in(number, 0, 999) ||
        (digits.size() > 1 && digits[0] == '0')) {
      return std::nullopt;
    }
  }
  if (number < 0) {
    return std::nullopt;
  }
  return SystemVariable{number, system_variable_type(number), indexed,
                        system_variable_writable(number)};
}

}  // namespace mv::mvcc
