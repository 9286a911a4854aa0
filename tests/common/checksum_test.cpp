#include "common/checksum.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mv {
namespace {

struct ChecksumCase {
  std::string input;
  uint32_t crc;
  uint32_t adler;
};

// Reference values as zlib computes them.
const ChecksumCase kCases[] = {
    {"", 0x00000000u, 0x00000001u},
    {"a", 0xE8B7BE43u, 0x00620062u},
    {"abc", 0x352441C2u, 0x024D0127u},
    {"123456789", 0xCBF43926u, 0x091E01DEu},
    {"The quick brown fox jumps over the lazy dog", 0x414FA339u, 0x5BDC0FDAu},
};

TEST(Checksum, KnownValues) {
  for (const auto& c : kCases) {
    EXPECT_EQ(crc32(0, c.input.data(), c.input.size()), c.crc) << c.input;
    EXPECT_EQ(adler32(1, c.input.data(), c.input.size()), c.adler) << c.input;
  }
}

TEST(Checksum, RunningValueEqualsOneShot) {
  std::vector<uint8_t> data(100000);
  for (size_t i = 0; i < data.size(); i++) {
    data[i] = static_cast<uint8_t>(0xFF - (i * 7) % 251);  // many 0xFF bytes stress Adler's modulo
  }
  uint32_t crc = 0;
  uint32_t adler = 1;
  for (size_t off = 0; off < data.size(); off += 7001) {
    size_t n = std::min<size_t>(7001, data.size() - off);
    crc = crc32(crc, data.data() + off, n);
    adler = adler32(adler, data.data() + off, n);
  }
  EXPECT_EQ(crc, crc32(0, data.data(), data.size()));
  EXPECT_EQ(adler, adler32(1, data.data(), data.size()));
}

TEST(Checksum, AdlerOfLongRunOfFFMatchesZlib) {
  std::vector<uint8_t> ff(1 << 20, 0xFF);
  EXPECT_EQ(adler32(1, ff.data(), ff.size()), 0x8E88EF11u);
}

}  // namespace
}  // namespace mv
