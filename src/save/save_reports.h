// How the save commands tell what went wrong: error reports by code with the arguments each
// text takes, and the plain message boxes of compression, memory and damaged streams.
#pragma once

#include <cstdint>
#include <string_view>

#include "save/save_format.h"

namespace mv {

struct Engine;

// What a report of a save fault names.
struct SaveFaultContext {
  int file_argument = 0;   // argument id of the file name
  int slot_argument = 0;   // argument id of the slot number
  std::string_view name;   // the save file name, or the object path for 101250
  int64_t slot = 0;
  uint8_t variable_type = 0;  // the target's type, for 102120
};

// A given slot argument's value: its low 32 bits, which the decoder checked to lie in 1..1024;
// 0 should they not.
int slot_argument(Engine& engine, int id);

// Reports the fault (halting) with its text's arguments and returns -1. Damage (900000) is also
// written to the information log with what was wrong and in which file.
int8_t report_save_fault(Engine& engine, SaveFault fault, const SaveFaultContext& context);

// The three message boxes; each returns -1.
int8_t show_compress_error(Engine& engine);
int8_t show_load_memory_error(Engine& engine);
int8_t show_load_error(Engine& engine);

// The save file could not be written (folder or disk): a box with the reason, which names the
// file or folder; returns -1.
int8_t show_write_failure(Engine& engine, std::string_view reason_utf8);

}  // namespace mv
