#include "files/recovery_record.h"

#include <array>
#include <algorithm>

#include "common/byte_reader.h"
#include "common/checksum.h"
#include "files/pack_format.h"

namespace mv {

namespace {

std::array<uint8_t, kRecoveryBlockSize> xor_of_blocks(std::span<const uint8_t> data) {
  std::array<uint8_t, kRecoveryBlockSize> x{};
  for (size_t i = 0; i < data.size(); i++) {
    x[i % kRecoveryBlockSize] ^= data[i];
  }
  return x;
}

uint16_t block_check(std::span<const uint8_t> data, size_t block) {
  size_t start = block * kRecoveryBlockSize;
  size_t size = std::min<size_t>(kRecoveryBlockSize, data.size() - start);
  return static_cast<uint16_t>(crc32(0, data.data() + start, size));
}

}  // namespace

void RecoveryBuilder::add(std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const size_t in_block = size % kRecoveryBlockSize;
    const size_t n = std::min<size_t>(bytes.size(), kRecoveryBlockSize - in_block);
    for (size_t i = 0; i < n; i++) {
      parity[in_block + i] ^= bytes[i];
    }
    block_crc = crc32(block_crc, bytes.data(), n);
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
      if (parity[k] != x[k]) {
        data[start + k] = static_cast<uint8_t>(parity[k] ^ x[k] ^ data[start + k]);
      }
    }
  }
}

}  // namespace mv
