// Variable and image payloads: their bytes, round trips, and the checks made before loading.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/byte_reader.h"
#include "graphics/display_object.h"
#include "save/image_payload.h"
#include "save/variable_payload.h"

namespace mv {
namespace {

// The element count comes from the values, not from the sizes, so a caller must pass as many
// values as the sizes multiply to: {2, 3} needs six.
Variable integers(std::vector<int32_t> sizes, std::vector<int64_t> values) {
  Variable v;
  v.type = kTypeInteger;
  v.dimension_count = static_cast<uint8_t>(sizes.size());
  for (size_t i = 0; i < sizes.size(); i++) {
    v.dimension_sizes[i] = sizes[i];
  }
  v.element_count = static_cast<int64_t>(values.size());
  v.integers = std::move(values);
  return v;
}

// The dimensions are copied even when one element is the target; only the whole flag tells the two
// kinds of load apart.
VariableTarget target_of(const Variable& v, bool whole) {
  VariableTarget t;
  t.type = v.type;
  t.whole = whole;
  t.dimension_count = v.dimension_count;
  t.dimension_sizes = v.dimension_sizes;
  return t;
}

// The encoder's result converts to true on an error, so EXPECT_FALSE means success. A failure here
// is not fatal, and the caller still gets whatever was written.
std::vector<uint8_t> encode(const Variable& v, bool whole, int64_t element = 0) {
  std::vector<uint8_t> payload;
  EXPECT_FALSE(encode_variable_payload(v, whole, element, payload));
  return payload;
}

TEST(VariablePayload, BytesOfAWholeIntegerArray) {
  Variable v = integers({2, 3}, {1, 2, 3, 4, 5, -6});
  std::vector<uint8_t> p = encode(v, true);
  // Type 4, dimension count 4, two sizes 8, value byte count 4, then six integers of 8 bytes each:
  // 68 in all.
  ASSERT_EQ(p.size(), 4 + 4 + 8 + 4 + 48u);
  EXPECT_EQ(load_le32(&p[0]), 1u);
  EXPECT_EQ(load_le32(&p[4]), 2u);
  EXPECT_EQ(load_le32(&p[8]), 2u);
  EXPECT_EQ(load_le32(&p[12]), 3u);
  EXPECT_EQ(load_le32(&p[16]), 48u);
  // The values start at 20 and the sixth lies 5 * 8 = 40 bytes further on. Its high half is all
  // ones because the sign fills 64 bits.
  EXPECT_EQ(load_le32(&p[20 + 40]), 0xFFFFFFFAu);  // -6, low half
  EXPECT_EQ(load_le32(&p[20 + 44]), 0xFFFFFFFFu);
}

TEST(VariablePayload, BytesOfTextsSingleAndWhole) {
  Variable t;
  t.type = kTypeText;
  t.dimension_count = 1;
  t.dimension_sizes[0] = 2;
  t.element_count = 2;
  t.texts = {"ab", "\x82\xA0"};
  std::vector<uint8_t> whole = encode(t, true);
  // Octal 14 is 12 value bytes: two texts, each a 4-byte length and 2 bytes of text. The explicit
  // 28 is needed because the literal contains zero bytes, where a plain C string would end.
  EXPECT_EQ(std::string(whole.begin(), whole.end()),
            std::string("\3\0\0\0\1\0\0\0\2\0\0\0\14\0\0\0\2\0\0\0ab\2\0\0\0\x82\xA0", 28));
  // A single element is written with a dimension count of 0 and no sizes, so its value byte count
  // follows at once: 4 + 4 + 4 + 6 = 18.
  std::vector<uint8_t> one = encode(t, false, 1);
  EXPECT_EQ(std::string(one.begin(), one.end()),
            std::string("\3\0\0\0\0\0\0\0\6\0\0\0\2\0\0\0\x82\xA0", 18));
}

TEST(VariablePayload, EveryTypeRoundTripsWholeAndAsOneElement) {
  Variable reals;
  reals.type = kTypeReal;
  reals.dimension_count = 1;
  reals.dimension_sizes[0] = 3;
  reals.element_count = 3;
  reals.reals = {1.5, -0.25, 1e300};
  Variable texts;
  texts.type = kTypeText;
  texts.dimension_count = 2;
  texts.dimension_sizes = {2, 2};
  texts.element_count = 4;
  // The empty text and the one with a zero byte inside survive only if the stored length, not a
  // terminator, ends each text.
  texts.texts = {"", "x", std::string("a\0b", 3), "\x93\xFA\x96{"};
  Variable ints = integers({4}, {INT64_MIN, -1, 0, INT64_MAX});
  for (const Variable* v : {&ints, &reals, &texts}) {
    SavedValues values;
    const std::vector<uint8_t> payload = encode(*v, true);
    ASSERT_FALSE(check_variable_payload(payload, target_of(*v, true), values));
    ASSERT_EQ(values.count, v->element_count);
    // Numbers are found by index, but texts differ in length, so they must be read in order, with
    // this offset carried from one call to the next.
    size_t offset = 0;
    for (int64_t i = 0; i < values.count; i++) {
      size_t at = static_cast<size_t>(i);
      if (v->type == kTypeInteger) {
        EXPECT_EQ(saved_integer(values, i), v->integers[at]);
      } else if (v->type == kTypeReal) {
        EXPECT_EQ(saved_real(values, i), v->reals[at]);
      } else {
        EXPECT_EQ(next_saved_text(values, offset), v->texts[at]);
      }
    }
    std::vector<uint8_t> element = encode(*v, false, 1);
    ASSERT_FALSE(check_variable_payload(element, target_of(*v, false), values));
    EXPECT_EQ(values.count, 1);
  }
}

// Index 99 of a two-element array is no error when saving: the payload is still well formed and
// loads as one integer 0.
TEST(VariablePayload, AnElementOutsideTheVariableIsSavedAsNothing) {
  Variable v = integers({2}, {7, 8});
  SavedValues values;
  const std::vector<uint8_t> payload = encode(v, false, 99);
  ASSERT_FALSE(check_variable_payload(payload, target_of(v, false), values));
  EXPECT_EQ(saved_integer(values, 0), 0);
}

TEST(VariablePayload, TooManyValueBytesAreRefusedWhenSaving) {
  Variable v;
  v.type = kTypeText;
  v.dimension_count = 1;
  v.dimension_sizes[0] = 3;
  v.element_count = 3;
  // The characters alone come to 40,000,001 bytes, and three 4-byte lengths add 12 more.
  v.texts = {std::string(20000000, 'a'), std::string(20000000, 'b'), "c"};
  std::vector<uint8_t> payload;
  EXPECT_EQ(encode_variable_payload(v, true, 0, payload).code, 108070);
}

// A payload built by hand: type, dimensions, value bytes, values.
std::vector<uint8_t> raw(uint32_t type, std::vector<uint32_t> dims, uint32_t bytes,
                         std::vector<uint8_t> values) {
  std::vector<uint8_t> p(8 + 4 * dims.size() + 4);
  store_le32(&p[0], type);
  store_le32(&p[4], static_cast<uint32_t>(dims.size()));
  for (size_t i = 0; i < dims.size(); i++) {
    store_le32(&p[8 + 4 * i], dims[i]);
  }
  // The byte count is written as given and never compared with the values, so a test can claim 16
  // bytes and supply 8.
  store_le32(&p[8 + 4 * dims.size()], bytes);
  p.insert(p.end(), values.begin(), values.end());
  return p;
}

TEST(VariablePayload, ChecksGiveTheirCodes) {
  Variable grid = integers({10, 6}, std::vector<int64_t>(60));
  Variable list = integers({3}, std::vector<int64_t>(3));
  std::vector<uint8_t> eight(8);
  struct Case {
    const char* name;
    std::vector<uint8_t> payload;
    VariableTarget target;
    int32_t code;
  };
  // Where a payload has several faults, the expected code also fixes which check wins. The
  // 40,000,001-byte claim carries no values at all, yet must give 108070 rather than the 900000 of
  // a short payload. Three integers need 24 bytes, so a claim of 8 is malformed even though those
  // 8 are present.
  const Case cases[] = {
      {"10 x 5 into 10 x 6", encode(integers({10, 5}, std::vector<int64_t>(50)), true),
       target_of(grid, true), 108090},
      {"text into an integer", raw(3, {}, 4, {0, 0, 0, 0}), target_of(list, false), 102120},
      {"unknown type", raw(7, {}, 8, eight), target_of(list, false), 900000},
      {"nine dimensions", raw(1, {1, 1, 1, 1, 1, 1, 1, 1, 1}, 8, eight), target_of(list, true),
       900000},
      {"value bytes above the limit", raw(1, {}, 40000001, {}), target_of(list, false), 108070},
      {"an element into a whole array", raw(1, {}, 8, eight), target_of(list, true), 108080},
      {"an array into an element", encode(list, true), target_of(list, false), 108080},
      {"value bytes past the payload", raw(1, {}, 16, eight), target_of(list, false), 900000},
      {"too few values", raw(1, {3}, 8, eight), target_of(list, true), 900000},
      {"cut inside the header", {1, 0, 0, 0, 0, 0}, target_of(list, false), 900000},
      {"empty", {}, target_of(list, false), 900000},
      {"huge dimensions", raw(1, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, 8, eight),
       target_of(integers({4, 4, 4}, std::vector<int64_t>(64)), true), 108090},
  };
  for (const Case& c : cases) {
    SavedValues values;
    EXPECT_EQ(check_variable_payload(c.payload, c.target, values).code, c.code) << c.name;
  }
  VariableTarget text_target;
  text_target.type = kTypeText;
  const std::vector<std::vector<uint8_t>> bad_texts = {
      raw(3, {}, 4, {9, 0, 0, 0}),           // length past the values
      raw(3, {}, 6, {1, 0, 0, 0, 'a', 'b'}),  // a byte left over
      raw(3, {}, 3, {0, 0, 0}),              // length cut
  };
  // In all three the type matches and the byte count equals the bytes supplied, so the error can
  // come only from walking the texts. In the second, the text uses 5 of the 6 bytes.
  for (const std::vector<uint8_t>& p : bad_texts) {
    SavedValues values;
    EXPECT_EQ(check_variable_payload(p, text_target, values).code, 900000);
  }
}

TEST(ImagePayload, BlockHoldsTheFieldsAndTheSizeAtItsPlaces) {
  DisplayObject o;
  o.width = 3;
  o.height = 2;
  o.x = -5;
  o.alpha = 200;
  o.stored_value = 0x1122334455667788;
  // The buffer has 40 bytes, more than the 3 * 2 * 4 = 24 that the image needs; the encoder must
  // take its size from width and height, not from the buffer.
  o.pixels.resize(3 * 4 * 3 + 4);
  for (size_t i = 0; i < o.pixels.size(); i++) {
    o.pixels[i] = static_cast<uint8_t>(i);
  }
  std::vector<uint8_t> p;
  ASSERT_FALSE(encode_image_payload(o, p));
  ASSERT_EQ(p.size(), 8 + 2016 + 24u);
  EXPECT_EQ(load_le32(&p[0]), 2016u);
  EXPECT_EQ(load_le32(&p[4]), 24u);
  // The offsets below count from the start of the block, after the two 4-byte sizes.
  const uint8_t* block = &p[8];
  EXPECT_EQ(load_le32(block + 600), 3u);
  EXPECT_EQ(load_le32(block + 604), 2u);
  EXPECT_EQ(load_le32(block + 584), 0xFFFFFFFBu);  // x
  EXPECT_EQ(load_le16(block + 608), 200);          // alpha
  EXPECT_EQ(block[616], 1);                        // visible
  EXPECT_EQ(load_le32(block + 964), 128u);         // tone_level
  // Only the low 32 bits of the 64-bit stored value are expected here.
  EXPECT_EQ(load_le32(block + 2008), 0x55667788u);
  SavedImage image;
  ASSERT_FALSE(check_image_payload(p, image));
  EXPECT_EQ(image.width, 3);
  EXPECT_EQ(image.height, 2);
  // The comparison runs over the loaded pixels only, since the object's buffer is longer.
  EXPECT_TRUE(std::equal(image.pixels.begin(), image.pixels.end(), o.pixels.begin()));
}

TEST(ImagePayload, EveryPixelCountLoadsAndMalformedRecordsAre108110) {
  DisplayObject o;
  o.width = 1;  // one pixel: 4 bytes, not a multiple of 3
  o.height = 1;
  o.pixels = {1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0};
  std::vector<uint8_t> good;
  ASSERT_FALSE(encode_image_payload(o, good));
  SavedImage image;
  EXPECT_FALSE(check_image_payload(good, image));
  // Each call damages a fresh copy of the good payload, so the faults never add up and each code
  // belongs to one change.
  auto damaged = [&](void (*apply)(std::vector<uint8_t>&)) {
    std::vector<uint8_t> p = good;
    apply(p);
    SavedImage out;
    return check_image_payload(p, out).code;
  };
  EXPECT_EQ(damaged([](std::vector<uint8_t>& p) { store_le32(&p[0], 2012); }), 108110);
  // A 1 x 1 image needs 4 pixel bytes, so a claim of 8 contradicts the width and height. The next
  // two cases leave the fields alone and make the payload one byte too short or too long.
  EXPECT_EQ(damaged([](std::vector<uint8_t>& p) { store_le32(&p[4], 8); }), 108110);
  EXPECT_EQ(damaged([](std::vector<uint8_t>& p) { p.pop_back(); }), 108110);
  EXPECT_EQ(damaged([](std::vector<uint8_t>& p) { p.push_back(0); }), 108110);
  EXPECT_EQ(damaged([](std::vector<uint8_t>& p) { store_le32(&p[8 + 600], 0); }), 108110);
  EXPECT_EQ(damaged([](std::vector<uint8_t>& p) { p.resize(100); }), 108110);
  // 65536 x 65536 x 4 wraps to 0 in 32 bits.
  EXPECT_EQ(damaged([](std::vector<uint8_t>& p) {
              // The pixel size and the payload length are both set to fit the wrapped product, so
              // a 32-bit comparison would find nothing wrong; the real product is 17,179,869,184
              // bytes.
              store_le32(&p[8 + 600], 65536);
              store_le32(&p[8 + 604], 65536);
              store_le32(&p[4], 0);
              p.resize(8 + 2016);
            }),
            108110);
}

}  // namespace
}  // namespace mv
