#include "save/pending_slots.h"

namespace mv {

// Tells whether a prepared body exists, and frees them all by swapping in empty vectors, which
// releases their memory.
bool any_slot_pending(const PendingSlots& pending) {
  for (const std::vector<uint8_t>& body : pending.bodies) {
    if (!body.empty()) {
      return true;
    }
  }
  return false;
}

void clear_pending_slots(PendingSlots& pending) {
  for (std::vector<uint8_t>& body : pending.bodies) {
    std::vector<uint8_t>().swap(body);
  }
}

}  // namespace mv
