// System variables (numbers 0 to 999): computed when read, a few writable. Values that belong to
// subsystems outside the script machine (input, windows, sound, files, the platform) are read
// and written through hooks those subsystems install; until one is installed a variable reads
// its default, and a writable one keeps what scripts write into it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "platform/clock.h"

namespace mv {

struct Engine;

inline constexpr int32_t kSystemVariableCount = 1000;

using SystemNumberReader = int64_t (*)(Engine& engine, int32_t number, int64_t element);
using SystemNumberWriter = void (*)(Engine& engine, int32_t number, int64_t element,
                                    int64_t value);
// Returns false after reporting (for instance an index outside a list).
using SystemTextReader = bool (*)(Engine& engine, int32_t number, int64_t element,
                                  std::string& out);
using SystemTextWriter = void (*)(Engine& engine, int32_t number, int64_t element,
                                  std::string_view text);

// The owner's functions for one variable; a null entry keeps the default.
struct SystemVariableHook {
  SystemNumberReader read_number = nullptr;
  SystemNumberWriter write_number = nullptr;
  SystemTextReader read_text = nullptr;
  SystemTextWriter write_text = nullptr;
};

struct SystemVariables {
  std::array<SystemVariableHook, kSystemVariableCount> hooks{};
  // What scripts wrote into writable variables that have no owner yet, by (number, element).
  std::map<std::pair<int32_t, int64_t>, int64_t> written_numbers;
  std::map<std::pair<int32_t, int64_t>, std::string> written_texts;
  std::string text_value;  // the last text read
  platform::WallTime start_time;
  uint32_t start_ms = 0;
};

// 1 integer, 2 real, 3 text.
uint8_t system_variable_type(int32_t number);
bool system_number_writable(int32_t number);
bool system_text_writable(int32_t number);

// Records the moment the engine started (variable 0, elements 8 to 15; the timers' default).
void record_start_time(Engine& engine);

int64_t read_system_number(Engine& engine, int32_t number, int64_t element);
double read_system_real(Engine& engine, int32_t number, int64_t element);
// Null after a reporting hook failed.
const std::string* read_system_text(Engine& engine, int32_t number, int64_t element);

// 0, or -1 after reporting 101150 for a variable that cannot be written.
int write_system_number(Engine& engine, int32_t number, int64_t element, int64_t value);
int write_system_text(Engine& engine, int32_t number, int64_t element, std::string_view text);

}  // namespace mv
