/*
 * Builds a recovery record while an entry's bytes stream past, and later uses one to mend those
 * bytes in place. RecoveryBuilder::add carries the open block's CRC and the running parity from
 * call to call; finish closes a short last block and lays out the record. repair_blocks recomputes
 * the same checks and XOR over the whole data, so both sides must cut blocks at the same offsets.
 */
#include "files/recovery_record.h"

#include <array>
#include <algorithm>
#include <cstring>

#include "common/byte_reader.h"
#include "files/pack_compress.h"
#include "files/pack_format.h"

namespace mv {

namespace {

// to[i] ^= from[i] for n bytes, eight at a time where it can.
void xor_into(uint8_t* to, const uint8_t* from, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t a;
    uint64_t b;
    // Copied through memcpy because neither pointer has to be aligned to 8 bytes.
    std::memcpy(&a, to + i, 8);
    std::memcpy(&b, from + i, 8);
    a ^= b;
    std::memcpy(to + i, &a, 8);
  }
  for (; i < n; i++) {
    to[i] ^= from[i];
  }
}

std::array<uint8_t, kRecoveryBlockSize> xor_of_blocks(std::span<const uint8_t> data) {
  std::array<uint8_t, kRecoveryBlockSize> x{};
  // A short last block touches only its own bytes, as if padded with zeros, which matches how add
  // fills the parity.
  for (size_t start = 0; start < data.size(); start += kRecoveryBlockSize) {
    xor_into(x.data(), data.data() + start, std::min<size_t>(kRecoveryBlockSize, data.size() - start));
  }
  return x;
}

// `block` must be below the block count, or the size subtraction wraps.
uint16_t block_check(std::span<const uint8_t> data, size_t block) {
  size_t start = block * kRecoveryBlockSize;
  size_t size = std::min<size_t>(kRecoveryBlockSize, data.size() - start);
  return static_cast<uint16_t>(zlib_crc32(0, data.subspan(start, size)));
}

}  // namespace

void RecoveryBuilder::add(std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const size_t in_block = size % kRecoveryBlockSize;
    // Stops at the block boundary: at size 1000, 100 new bytes split into 24 that finish block 0
    // and 76 that open block 1.
    const size_t n = std::min<size_t>(bytes.size(), kRecoveryBlockSize - in_block);
    xor_into(parity.data() + in_block, bytes.data(), n);
    block_crc = zlib_crc32(block_crc, bytes.first(n));
    size += n;
    bytes = bytes.subspan(n);
    if (size % kRecoveryBlockSize == 0) {
      uint8_t check[2];
      store_le16(check, static_cast<uint16_t>(block_crc));
      checks.insert(checks.end(), check, check + 2);
      block_crc = 0;
    }
  }
}

// Meant as the last call on a builder, since a short block's check joins `checks` without
// block_crc being cleared. With parity, 1500 bytes give 4 + 4 + 2 * 2 + 1024 = 1036 bytes.
void RecoveryBuilder::finish(bool with_parity, std::vector<uint8_t>& out) {
  uint8_t word[4];
  store_le32(word, with_parity ? kRecoveryBlockSize : 0);
  out.insert(out.end(), word, word + 4);
  if (!with_parity) {
    return;
  }
  if (size % kRecoveryBlockSize != 0) {
    uint8_t check[2];
    store_le16(check, static_cast<uint16_t>(block_crc));
    checks.insert(checks.end(), check, check + 2);
  }
  store_le32(word, recovery_block_count(size));
  out.insert(out.end(), word, word + 4);
  out.insert(out.end(), checks.begin(), checks.end());
  out.insert(out.end(), parity.begin(), parity.end());
}

void append_recovery_record(std::span<const uint8_t> stored, bool with_parity,
                            std::vector<uint8_t>& out) {
  RecoveryBuilder builder;
  if (with_parity) {
    builder.add(stored);
  }
  builder.finish(with_parity, out);
}

void repair_blocks(std::span<uint8_t> data, std::span<const uint8_t> checks,
                   std::span<const uint8_t> parity) {
  const size_t blocks = recovery_block_count(data.size());
  if (checks.size() < blocks * 2 || parity.size() < kRecoveryBlockSize) {
    return;
  }
  // Computed once: with one damaged block, parity ^ x ^ byte is that byte as it was written.
  const std::array<uint8_t, kRecoveryBlockSize> x = xor_of_blocks(data);
  for (size_t j = 0; j < blocks; j++) {
    if (block_check(data, j) == load_le16(checks.data() + j * 2)) {
      continue;
    }
    size_t start = j * kRecoveryBlockSize;
    size_t size = std::min<size_t>(kRecoveryBlockSize, data.size() - start);
    for (size_t k = 0; k < size; k++) {
      // If bytes 5 and 3 gave parity 6 and the 3 now reads 7, x is 2 and 6 ^ 2 ^ 7 gives 3 back.
      // When only the stored check is damaged, parity equals x and the block keeps its bytes.
      if (parity[k] != x[k]) {
        data[start + k] = static_cast<uint8_t>(parity[k] ^ x[k] ^ data[start + k]);
      }
    }
  }
}

}  // namespace mv
