// The 1024 pending slots: record bodies prepared in memory by SAVE_DATA and written to a file
// together. A body is a record without its slot number: kind, 1, two zero bytes, stored size,
// plain size, the zlib stream.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "save/save_format.h"

namespace mv {

struct PendingSlots {
  std::array<std::vector<uint8_t>, kSaveSlotCount> bodies;  // [n - 1] for slot n; empty: free
  std::vector<uint8_t> scratch;  // the compressor's output buffer, kept between slots
};

inline bool slot_in_range(int64_t slot) { return slot >= 1 && slot <= kSaveSlotCount; }
// The body of slot n (1..1024); empty when the slot is free.
inline const std::vector<uint8_t>& pending_body(const PendingSlots& pending, int slot) {
  return pending.bodies[static_cast<size_t>(slot - 1)];
}
bool any_slot_pending(const PendingSlots& pending);
// Frees every prepared body.
void clear_pending_slots(PendingSlots& pending);

}  // namespace mv
