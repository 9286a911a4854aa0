// Small builders for the save tests: pending slots from plain payloads, and little-endian fields.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/byte_reader.h"
#include "common/checksum.h"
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

// The user's save folder of the game in `game_folder` (full, no trailing separator): its name and
// the CRC-32 of its path, as docs/save-data.md gives them. Players' saves live there.
inline std::filesystem::path user_save_folder(const std::filesystem::path& user_data,
                                              const std::filesystem::path& game_folder) {
  char hash[9];
  std::snprintf(hash, sizeof hash, "%08x", static_cast<unsigned>(crc32(game_folder.string())));
  return user_data / "morvel" / (game_folder.filename().string() + "-" + hash) / "save";
}

// Prepares `slot` with a variable-kind body holding `payload` as it is.
inline void prepare(PendingSlots& pending, int slot, const std::string& payload,
                    uint8_t kind = kSlotKindVariable) {
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(payload.data()), payload.size());
  make_record_body(kind, bytes, pending.scratch, pending.bodies[static_cast<size_t>(slot - 1)]);
}

}  // namespace mv::test
