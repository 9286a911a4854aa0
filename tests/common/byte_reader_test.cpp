/*
 * Checks that ByteReader reads little-endian integers and refuses whatever would pass the end of
 * its buffer. A failed read gives zero or an empty view and leaves the reader failed, so a caller
 * can read several fields and test ok() once at the end.
 */
#include "common/byte_reader.h"

#include <gtest/gtest.h>

namespace mv {
namespace {

TEST(ByteReader, ReadsLittleEndian) {
  const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80};
  ByteReader r(bytes, sizeof bytes);
  EXPECT_EQ(r.u16(), 0x0201);
  EXPECT_EQ(r.u16(), 0x0403);
  EXPECT_EQ(r.i16(), -1);
  EXPECT_EQ(r.u16(), 0);
  // 00 00 00 80 makes 0x80000000, and the twelve bytes are then used up.
  EXPECT_EQ(r.i32(), INT32_MIN);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.remaining(), 0u);
}

TEST(ByteReader, ShortReadFailsForGood) {
  const uint8_t bytes[] = {1, 2, 3};
  ByteReader r(bytes, sizeof bytes);
  EXPECT_EQ(r.u32(), 0u);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.u8(), 0);  // stays failed even though a byte would fit
  EXPECT_EQ(r.remaining(), 0u);
}

TEST(ByteReader, SeekSkipViewAndCopyAreBounded) {
  const uint8_t bytes[] = {1, 2, 3, 4};
  {
    ByteReader r(bytes, sizeof bytes);
    // The end itself is a legal position. Each block takes a new reader, since a failure sticks.
    EXPECT_TRUE(r.seek(4));
    EXPECT_FALSE(r.seek(5));
  }
  {
    ByteReader r(bytes, sizeof bytes);
    EXPECT_TRUE(r.skip(3));
    EXPECT_FALSE(r.skip(2));
  }
  {
    ByteReader r(bytes, sizeof bytes);
    EXPECT_EQ(r.view(4).size(), 4u);
    EXPECT_TRUE(r.view(1).empty());
    EXPECT_FALSE(r.ok());
  }
  {
    ByteReader r(bytes, sizeof bytes);
    uint8_t out[8] = {};
    EXPECT_FALSE(r.bytes(out, 8));
    EXPECT_EQ(out[0], 0);
  }
  {
    ByteReader r(bytes, sizeof bytes);
    EXPECT_TRUE(r.skip(SIZE_MAX) == false);  // no wrap-around
  }
}

}  // namespace
}  // namespace mv
