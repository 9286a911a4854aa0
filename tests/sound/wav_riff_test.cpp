#include "sound/wav_riff.h"

#include <gtest/gtest.h>

#include "sound/sound_fixture.h"

namespace mv::sound {
namespace {

using test::fmt_payload;
using test::RawChunk;
using test::riff_image;

const std::vector<uint8_t> kFrames(400, 7);

TEST(WavRiff, ChunkRulesAndErrorNumbers) {
  const std::vector<uint8_t> fmt16 = fmt_payload(1, 2, 22050, 16);
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
    int result;
  };
  std::vector<uint8_t> truncated = riff_image({{"fmt ", fmt16}, {"data", kFrames}});
  truncated.resize(50);
  std::vector<uint8_t> torn_header = riff_image({{"fmt ", fmt16}});
  torn_header.resize(18);
  const Case cases[] = {
      {"empty file", {}, -10040},
      {"shorter than a header", {'R', 'I', 'F', 'F', 4, 0}, -10040},
      {"plain", riff_image({{"fmt ", fmt16}, {"data", kFrames}}), 0},
      {"AVI form", riff_image({{"fmt ", fmt16}, {"data", kFrames}}, "AVI "), -10050},
      {"LIST before fmt", riff_image({{"LIST", {1, 2}}, {"fmt ", fmt16}, {"data", kFrames}}), -10060},
      {"torn first chunk header", torn_header, -10060},
      {"no data chunk", riff_image({{"fmt ", fmt16}, {"fact", {1, 0, 0, 0}}}), -10070},
      {"chunk past the end", riff_image({{"fmt ", fmt16}, {"LIST", {1, 2}, 100000}, {"data", kFrames}}),
       -10080},
      {"fmt past the end", riff_image({{"fmt ", fmt16, 100000}}), -10080},
      {"IEEE float", riff_image({{"fmt ", fmt_payload(3, 2, 22050, 32)}, {"data", kFrames}}), -10200},
      {"ADPCM", riff_image({{"fmt ", fmt_payload(2, 2, 22050, 4)}, {"data", kFrames}}), -10200},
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
    WavLayout layout;
    EXPECT_EQ(parse_wav(c.image.data(), c.image.size(), layout), c.result) << c.what;
  }
  std::vector<uint8_t> not_riff = riff_image({{"fmt ", fmt16}, {"data", kFrames}});
  not_riff[0] = 'X';
  WavLayout layout;
  EXPECT_EQ(parse_wav(not_riff.data(), not_riff.size(), layout), -10040);
}

TEST(WavRiff, FindsTheDataAndCutsItToTheFileInWholeFrames) {
  const std::vector<uint8_t> fmt24 = fmt_payload(1, 2, 8000, 24);
  std::vector<uint8_t> image = riff_image({{"fmt ", fmt24}, {"LIST", {9}}, {"data", kFrames, 4000}});
  WavLayout layout;
  ASSERT_EQ(parse_wav(image.data(), image.size(), layout), 0);
  EXPECT_EQ(layout.data_offset, 12u + 8 + 16 + 8 + 2 + 8);  // the odd LIST chunk is padded
  EXPECT_EQ(layout.data_size, 396u);                        // 400 bytes cut to 6-byte frames
  EXPECT_EQ(layout.format.channels, 2);
  EXPECT_EQ(layout.format.sample_rate, 8000u);
  EXPECT_EQ(layout.format.block_align, 6);
  EXPECT_EQ(layout.format.bits_per_sample, 24);
}

}  // namespace
}  // namespace mv::sound
