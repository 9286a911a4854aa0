// The state of the save subsystem held by the engine.
#pragma once

#include <cstdint>

#include "save/pending_slots.h"

namespace mv {

struct Engine;

// The outcome of the last SAVE_DATA that wrote a file (or failed to prepare a slot) or LOAD_DATA,
// for the system variable `save_status`: a failure the player saw in a box goes on running, and
// the game can tell the player what to do.
enum SaveStatus : int64_t {
  kSaveStatusNone = 0,        // no save or load yet
  kSaveStatusDone = 1,        // written, or loaded
  kSaveStatusNotWritten = 2,  // the folder or the disk refused the file (full, read-only)
  kSaveStatusNotCompressed = 3,
  kSaveStatusOutOfMemory = 4,
  kSaveStatusDamaged = 5,     // the slot's stream in the file is damaged
};

struct SaveState {
  PendingSlots pending;
  int64_t status = kSaveStatusNone;
};

// Installs the reader of system variable 490, `save_status`.
void install_save_variables(Engine& engine);

inline constexpr int32_t kSaveStatusVariable = 490;

}  // namespace mv
