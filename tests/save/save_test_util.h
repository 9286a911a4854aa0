// Small builders for the save tests: pending slots from plain payloads, and little-endian fields.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/byte_reader.h"
#include "save/pending_slots.h"
#include "save/slot_stream.h"
#include "support/scoped_env.h"

namespace mv::test {

inline uint32_t u32_at(const std::vector<uint8_t>& bytes, size_t at) {
  return load_le32(bytes.data() + at);
}

inline uint32_t directory_entry(const std::vector<uint8_t>& file, int slot) {
  return u32_at(file, kSaveDirectoryOffset + 4 * static_cast<size_t>(slot - 1));
}

// Prepares `slot` with a variable-kind body holding `payload` as it is.
inline void prepare(PendingSlots& pending, int slot, const std::string& payload,
                    uint8_t kind = kSlotKindVariable) {
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(payload.data()), payload.size());
  make_record_body(kind, bytes, pending.scratch, pending.bodies[static_cast<size_t>(slot - 1)]);
}

}  // namespace mv::test
