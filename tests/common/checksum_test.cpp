/*
 * Checks crc32 and adler32 against known values and against themselves when the input comes in
 * pieces, and adler32 also against a plain loop. Both take the running value first and return the
 * next one, so a sum starts from 0 for CRC-32 and from 1 for Adler-32, and each piece passes on
 * the result of the one before.
 */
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
  // For "a" (97) the low Adler half is 1 + 97 = 98 and the high half 0 + 98, which gives
  // 0x00620062.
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
  // 7001 is no multiple of 16 and does not divide 100000, so pieces end off a 16-byte step and the
  // last has 1986 bytes.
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

// Sixteen bytes a step gives the byte-at-a-time sums for every length, start and running value,
// also where the sums are largest (all 0xFF) and around the 5552-byte modulo blocks.
TEST(Checksum, AdlerMatchesTheByteAtATimeSums) {
  auto plain = [](uint32_t adler, const uint8_t* p, size_t n) {
    uint64_t a = adler & 0xFFFF;
    uint64_t b = adler >> 16;
    for (size_t i = 0; i < n; i++) {
      // Reducing after every byte keeps both sums below 65521, so they cannot overflow.
      a = (a + p[i]) % 65521;
      b = (b + a) % 65521;
    }
    return static_cast<uint32_t>((b << 16) | a);
  };
  std::vector<uint8_t> noise(20000);
  uint32_t x = 12345;
  for (uint8_t& byte : noise) {
    x = x * 1103515245u + 12345u;
    byte = static_cast<uint8_t>(x >> 24);
  }
  const std::vector<uint8_t> ff(20000, 0xFF);
  const std::vector<uint8_t>* inputs[] = {&noise, &ff};
  for (const std::vector<uint8_t>* data : inputs) {
    // The longest case, 19990 bytes from start 3, ends at 19993, inside the 20000-byte inputs.
    for (size_t n : {size_t{0}, size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{100},
                     size_t{5551}, size_t{5552}, size_t{5553}, size_t{11104}, size_t{19990}}) {
      for (size_t start : {size_t{0}, size_t{3}}) {
        // 0xFFF0 is 65520, the largest remainder, so 0xFFF0FFF0 starts both sums at their highest.
        for (uint32_t running : {1u, 0xFFF0FFF0u, 0x12345678u}) {
          EXPECT_EQ(adler32(running, data->data() + start, n),
                    plain(running, data->data() + start, n))
              << "length " << n << " from " << start << " after " << running;
        }
      }
    }
  }
}

}  // namespace
}  // namespace mv
