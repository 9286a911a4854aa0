/*
 * Builds RIFF images in memory and checks what parse_wav makes of them: 0 with a filled layout, or
 * an error number with a refusal text. A table runs through chunk orders and formats, and the
 * later tests check exact offsets and sizes. Where riff_image cannot produce the wanted file, the
 * finished image is cut or edited by hand, and after removing a pad byte the RIFF size is
 * rewritten to agree with the new length.
 */
#include "sound/wav_riff.h"

#include <gtest/gtest.h>

#include <cstring>

#include "sound/sound_fixture.h"

namespace mv::sound {
namespace {

using test::fmt_payload;
using test::RawChunk;
using test::riff_image;

// 400 bytes is a whole number of 4-byte and 8-byte frames but not of 6-byte ones, which the test
// of cutting to whole frames relies on. Being even, the chunk also needs no pad byte.
const std::vector<uint8_t> kFrames(400, 7);

// WAVE_FORMAT_EXTENSIBLE: the plain format under tag 0xFFFE, then cbSize 22, the valid bits, the
// channel mask and the subformat GUID (its tag, then the KSDATAFORMAT_SUBTYPE tail).
std::vector<uint8_t> extensible(uint16_t subformat, uint16_t channels, uint16_t bits, uint32_t mask,
                                bool good_tail = true) {
  std::vector<uint8_t> p = fmt_payload(0xFFFE, channels, 48000, bits);
  const uint8_t tail[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
  // Appends the low n bytes of v, lowest first, so put(22, 2) adds 22 and 0.
  auto put = [&p](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) p.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put(22, 2);
  put(bits, 2);
  put(mask, 4);
  put(subformat, 2);
  p.insert(p.end(), tail, tail + 14);
  // Turns the last GUID byte from 0x71 into 0x70 while the tag in front stays valid, so only a
  // check of the whole GUID can tell the difference.
  if (!good_tail) p.back() ^= 1;
  return p;
}

TEST(WavRiff, ChunkRulesAndErrorNumbers) {
  const std::vector<uint8_t> fmt16 = fmt_payload(1, 2, 22050, 16);
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
    int result;
    const char* refusal = "";  // a text the refusal names
  };
  std::vector<uint8_t> truncated = riff_image({{"fmt ", fmt16}, {"data", kFrames}});
  // The headers take 44 bytes, so 6 of the 400 declared data bytes remain, enough for one 4-byte
  // frame. The parser is expected to accept this.
  truncated.resize(50);
  std::vector<uint8_t> torn_header = riff_image({{"fmt ", fmt16}});
  // Keeps the 12-byte RIFF header and 6 of the 8 bytes of the first chunk header.
  torn_header.resize(18);
  // The third value of a chunk replaces its true size in the header. A size past the end of the
  // file is refused with -10080 for fmt and LIST, while a data chunk that is too long is accepted
  // and cut. The fmt chunk has to come before the data, or the result is -10060; formats that
  // cannot be played share -10200, and the refusal text tells them apart.
  const Case cases[] = {
      {"empty file", {}, -10040},
      {"shorter than a header", {'R', 'I', 'F', 'F', 4, 0}, -10040},
      {"plain", riff_image({{"fmt ", fmt16}, {"data", kFrames}}), 0},
      {"AVI form", riff_image({{"fmt ", fmt16}, {"data", kFrames}}, "AVI "), -10050},
      {"LIST before fmt", riff_image({{"LIST", {1, 2}}, {"fmt ", fmt16}, {"data", kFrames}}), 0},
      {"bext and LIST before fmt",
       riff_image({{"bext", std::vector<uint8_t>(603, 1)}, {"LIST", {1}}, {"fmt ", fmt16}, {"data", kFrames}}),
       0},
      {"data before fmt", riff_image({{"data", kFrames}, {"fmt ", fmt16}}), -10060},
      {"torn first chunk header", torn_header, -10060},
      {"no data chunk", riff_image({{"fmt ", fmt16}, {"fact", {1, 0, 0, 0}}}), -10070},
      {"chunk past the end", riff_image({{"fmt ", fmt16}, {"LIST", {1, 2}, 100000}, {"data", kFrames}}),
       -10080},
      {"fmt past the end", riff_image({{"fmt ", fmt16, 100000}}), -10080},
      {"IEEE float", riff_image({{"fmt ", fmt_payload(3, 2, 22050, 32)}, {"data", kFrames}}), 0},
      {"64-bit float", riff_image({{"fmt ", fmt_payload(3, 2, 22050, 64)}, {"data", kFrames}}), -10200,
       "64-bit float"},
      {"ADPCM", riff_image({{"fmt ", fmt_payload(2, 2, 22050, 4)}, {"data", kFrames}}), -10200,
       "format tag is 0x0002 (Microsoft ADPCM)"},
      {"mu-law", riff_image({{"fmt ", fmt_payload(7, 1, 8000, 8)}, {"data", kFrames}}), -10200,
       "0x0007 (mu-law)"},
      {"extensible PCM, 24-bit 5.1",
       riff_image({{"fmt ", extensible(1, 6, 24, 0x3F)}, {"data", std::vector<uint8_t>(360)}}), 0},
      {"extensible float", riff_image({{"fmt ", extensible(3, 2, 32, 0x3)}, {"data", kFrames}}), 0},
      {"extensible ADPCM", riff_image({{"fmt ", extensible(2, 2, 16, 0x3)}, {"data", kFrames}}),
       -10200, "0xFFFE (WAVE_FORMAT_EXTENSIBLE) with the subformat 0x0002"},
      {"extensible with a foreign GUID",
       riff_image({{"fmt ", extensible(1, 2, 16, 0x3, false)}, {"data", kFrames}}), -10200,
       "subformat 0x0001"},
      {"extensible without its extension",
       riff_image({{"fmt ", fmt_payload(0xFFFE, 2, 48000, 16)}, {"data", kFrames}}), -10200,
       "lacks the 22-byte extension"},
      {"zero channels", riff_image({{"fmt ", fmt_payload(1, 0, 22050, 16)}, {"data", kFrames}}),
       -10200},
      {"zero rate", riff_image({{"fmt ", fmt_payload(1, 2, 0, 16)}, {"data", kFrames}}), -10200},
      {"huge rate", riff_image({{"fmt ", fmt_payload(1, 2, 0x7fffffff, 16)}, {"data", kFrames}}),
       -10200},
      {"short fmt", riff_image({{"fmt ", std::vector<uint8_t>(fmt16.begin(), fmt16.begin() + 12)},
                                {"data", kFrames}}),
       -10200},
      {"data larger than the file", truncated, 0},
      {"fact and LIST before data",
       riff_image({{"fmt ", fmt16}, {"fact", {1, 0, 0, 0}}, {"LIST", {1, 2, 3}}, {"data", kFrames}}),
       0},
  };
  for (const Case& c : cases) {
    // Declared inside the loop so that no layout or text from one case can satisfy the checks of
    // the next.
    WavLayout layout;
    std::string refusal;
    EXPECT_EQ(parse_wav(c.image.data(), c.image.size(), layout, refusal), c.result) << c.what;
    EXPECT_NE(refusal.find(c.refusal), std::string::npos) << c.what << ": " << refusal;
  }
  std::vector<uint8_t> not_riff = riff_image({{"fmt ", fmt16}, {"data", kFrames}});
  // The rest of the image stays valid, so the result can only come from the signature.
  not_riff[0] = 'X';
  WavLayout layout;
  std::string refusal;
  EXPECT_EQ(parse_wav(not_riff.data(), not_riff.size(), layout, refusal), -10040);
}

TEST(WavRiff, FindsTheDataAndCutsItToTheFileInWholeFrames) {
  const std::vector<uint8_t> fmt24 = fmt_payload(1, 2, 8000, 24);
  // The data chunk claims 4000 bytes but the file holds 400. Stereo 24-bit frames are 6 bytes, so
  // 66 of them fit and the last 4 bytes are dropped.
  std::vector<uint8_t> image = riff_image({{"fmt ", fmt24}, {"LIST", {9}}, {"data", kFrames, 4000}});
  WavLayout layout;
  std::string refusal;
  ASSERT_EQ(parse_wav(image.data(), image.size(), layout, refusal), 0);
  EXPECT_EQ(layout.data_offset, 12u + 8 + 16 + 8 + 2 + 8);  // the odd LIST chunk is padded
  EXPECT_EQ(layout.data_size, 396u);                        // 400 bytes cut to 6-byte frames
  EXPECT_EQ(layout.format.channels, 2);
  EXPECT_EQ(layout.format.sample_rate, 8000u);
  EXPECT_EQ(layout.format.block_align, 6);
  EXPECT_EQ(layout.format.bits_per_sample, 24);
}

TEST(WavRiff, AnOddChunkWithoutItsPadByteBeforeTheDataIsSteppedOver) {
  std::vector<uint8_t> image = riff_image(
      {{"fmt ", fmt_payload(1, 1, 8000, 8)}, {"LIST", {'I', 'N', 'F'}}, {"data", kFrames}});
  // Offset 47: the RIFF header, the fmt chunk, the LIST header and its three bytes.
  const size_t pad = 12 + 8 + 16 + 8 + 3;
  ASSERT_EQ(image[pad], 0);
  // The data header now starts at odd offset 47. A parser that always rounds up to an even offset
  // would look at 48 and miss the chunk.
  image.erase(image.begin() + static_cast<long>(pad));
  const uint32_t riff = static_cast<uint32_t>(image.size() - 8);
  std::memcpy(image.data() + 4, &riff, 4);
  WavLayout layout;
  std::string refusal;
  ASSERT_EQ(parse_wav(image.data(), image.size(), layout, refusal), 0);
  EXPECT_EQ(layout.data_offset, pad + 8);
  EXPECT_EQ(layout.data_size, kFrames.size());
}

TEST(WavRiff, AnOddLastChunkWithoutItsPadBytePlaysItsBytes) {
  const std::vector<uint8_t> odd(4801, 9);
  // In the first round the data chunk itself lacks its pad; in the second it keeps it and the LIST
  // chunk after it lacks one. Frames are a single byte here, so all 4801 bytes count in both.
  for (const bool data_last : {true, false}) {
    std::vector<uint8_t> image =
        data_last ? riff_image({{"fmt ", fmt_payload(1, 1, 8000, 8)}, {"data", odd}})
                  : riff_image({{"fmt ", fmt_payload(1, 1, 8000, 8)}, {"data", odd}, {"LIST", {1, 2, 3}}});
    image.pop_back();  // the pad byte of the last chunk, as some writers leave it out
    const uint32_t riff = static_cast<uint32_t>(image.size() - 8);
    std::memcpy(image.data() + 4, &riff, 4);
    WavLayout layout;
    std::string refusal;
    ASSERT_EQ(parse_wav(image.data(), image.size(), layout, refusal), 0) << data_last;
    EXPECT_EQ(layout.data_size, 4801u);
  }
}

}  // namespace
}  // namespace mv::sound
