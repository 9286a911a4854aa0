// The state of the save subsystem held by the engine.
#pragma once

#include "save/pending_slots.h"

namespace mv {

struct SaveState {
  PendingSlots pending;
};

}  // namespace mv
