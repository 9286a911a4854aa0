// The command table: 100 slots indexed by the command number a compiled script stores. The shell
// fills it (each handler lives with its subsystem); a row without a handler runs the default
// handler.
#pragma once

#include <array>
#include <cstdint>

namespace mv {

struct Engine;

// Returns 0 to go on with the task's next command, anything else to end the task's turn
// (-1 after reporting an error).
using CommandHandler = int8_t (*)(Engine& engine);

struct CommandRow {
  uint8_t number = 0;
  const char* name = "";  // documentation; messages take names from the command list file
  CommandHandler handler = nullptr;
};

inline constexpr int kCommandSlots = 100;
using CommandTable = std::array<CommandRow, kCommandSlots>;

// Reports 900050 (command number without handler) and returns -1.
int8_t default_command_handler(Engine& engine);

}  // namespace mv
