// The recovery record behind an entry's stored bytes: per 1 KiB block the low 16 bits of its
// CRC-32, and one parity block (the XOR of all blocks), enough to rebuild one damaged block.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace mv {

inline constexpr size_t kRecoveryHeaderSize = 8;  // parity size, block count

inline uint32_t recovery_block_count(size_t stored_size) {
  return static_cast<uint32_t>((stored_size + 1023) / 1024);
}

// Bytes of the record behind the header for `block_count` blocks: the checks and the parity block.
inline size_t recovery_body_size(uint32_t block_count) { return size_t{block_count} * 2 + 1024; }

// Builds the record of stored bytes given piece by piece, so an entry never has to be whole in
// memory.
struct RecoveryBuilder {
  std::vector<uint8_t> checks;  // 2 bytes a finished block
  std::array<uint8_t, 1024> parity{};
  uint64_t size = 0;            // bytes added
  uint32_t block_crc = 0;       // of the unfinished block so far

  void add(std::span<const uint8_t> bytes);
  // Appends the record; without parity only the 4-byte "no record" marker.
  void finish(bool with_parity, std::vector<uint8_t>& out);
};

// Appends the record for `stored` to `out`; without parity only the 4-byte "no record" marker.
void append_recovery_record(std::span<const uint8_t> stored, bool with_parity,
                            std::vector<uint8_t>& out);

// Rebuilds, in place, every block whose CRC no longer matches its check from the parity block.
// `checks` holds 2 bytes per block of `data`, `parity` 1024 bytes. Only one damaged block can be
// rebuilt; the caller checks the result against the entry's checksum.
void repair_blocks(std::span<uint8_t> data, std::span<const uint8_t> checks,
                   std::span<const uint8_t> parity);

}  // namespace mv
