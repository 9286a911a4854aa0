/*
 * Checks the stream decoder against files made on the spot: sox writes tones as WAV, oggenc turns
 * some into Ogg Vorbis, and the bytes the decoder produces are compared with the WAV's own data or
 * with sox's decoding of the Ogg. A sound goes through the same path in nearly every test:
 * loaded_sound holds the file image, open_stream reads its format and length, seek_stream picks
 * the start and fill_half writes one second, which filled_second reads back. Loop settings are
 * changed after opening and before the seek and fill that depend on them.
 */
#include "sound/stream_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "common/byte_reader.h"
#include "sound/ogg_pages.h"
#include "sound/sound_fixture.h"
#include "sound/wav_riff.h"

namespace mv::sound {
namespace {

using test::filled_second;
using test::loaded_sound;
using test::read_bytes;
using test::run_tool;

// Each test gets its own scratch folder and device. The sounds are locals of the test body, so
// they are gone before the device they were opened on.
class StreamDecoder : public ::testing::Test {
 protected:
  // Skipping here keeps the test body from running at all, so a machine without the tools reports
  // skipped tests instead of failures.
  void SetUp() override {
    if (!test::have_tool("sox") || !test::have_tool("oggenc")) {
      GTEST_SKIP() << "sox and oggenc make the fixtures (scripts/install-deps installs them)";
    }
  }

  // A sox tone: `seconds` of a sine in the given layout.
  std::vector<uint8_t> sox_wav(const std::string& name, int rate, int channels, int bits,
                               double seconds) {
    const std::string path = scratch_.path(name);
    // Fatal assertions return void and cannot be used in a helper that returns a value, so a
    // failed tool run is recorded and the helper goes on. With two channels, sox gives 440 Hz to
    // one and 660 Hz to the other, so swapped channels would not compare equal.
    EXPECT_TRUE(run_tool("sox -n -r " + std::to_string(rate) + " -c " + std::to_string(channels) +
                         " -b " + std::to_string(bits) + " -t wavpcm '" + path + "' synth " +
                         std::to_string(seconds) + " sine 440 sine 660 gain -3"));
    return read_bytes(path);
  }

  // Finds the expected samples with parse_wav itself, so these tests rely on the data offset and
  // size that the WAV parser's own tests check.
  std::vector<uint8_t> data_of(const std::vector<uint8_t>& wav) {
    WavLayout layout;
    std::string refusal;
    EXPECT_EQ(parse_wav(wav.data(), wav.size(), layout, refusal), 0);
    return std::vector<uint8_t>(wav.begin() + layout.data_offset,
                                wav.begin() + layout.data_offset + layout.data_size);
  }

  // An Ogg Vorbis file of a sox tone and the 16-bit samples sox decodes from it.
  std::vector<uint8_t> ogg_file(const std::string& name, double seconds, std::vector<uint8_t>& pcm,
                                int serial = 1) {
    sox_wav(name + ".wav", 44100, 2, 16, seconds);
    const std::string ogg = scratch_.path(name + ".ogg");
    // The serial number is set explicitly because streams joined into one Ogg file need different
    // serials, and oggenc picks a random one otherwise.
    EXPECT_TRUE(run_tool("oggenc -Q -q 2 -s " + std::to_string(serial) + " -o '" + ogg + "' '" +
                         scratch_.path(name + ".wav") + "'"));
    const std::string raw = scratch_.path(name + ".raw");
    // Headerless signed 16-bit little-endian output can be compared with the decoder's bytes
    // directly, with no offset to skip.
    EXPECT_TRUE(run_tool("sox '" + ogg + "' -t raw -e signed -b 16 -L '" + raw + "'"));
    pcm = read_bytes(raw);
    return read_bytes(ogg);
  }

  std::unique_ptr<SoundObject> opened(std::vector<uint8_t> image, DecoderKind kind) {
    auto sound = loaded_sound(std::move(image), kind);
    EXPECT_EQ(open_stream(*sound, &device_.device), 0);
    return sound;
  }

  test::ScratchFolder scratch_;
  test::TestDevice device_;
};

// Every tone lasts 0.4 s, so one fill holds the whole pass and then silence. For 8000 Hz mono
// 8-bit that is 3200 bytes of tone and 4800 of silence; for 48000 Hz stereo 24-bit the frame is 6
// bytes and the rate 288000 bytes a second.
TEST_F(StreamDecoder, WavOfEveryDepthAndLayoutPlaysItsOwnBytes) {
  struct Case {
    int rate;
    int channels;
    int bits;
  };
  const Case cases[] = {{8000, 1, 8}, {22050, 2, 8}, {44100, 2, 16}, {11025, 1, 16},
                        {48000, 2, 24}, {16000, 1, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bits) + " bits, " + std::to_string(c.channels) + " channels");
    const std::vector<uint8_t> wav = sox_wav("t.wav", c.rate, c.channels, c.bits, 0.4);
    const std::vector<uint8_t> data = data_of(wav);
    auto sound = opened(wav, DecoderKind::Wav);
    EXPECT_EQ(sound->format.block_align, c.channels * c.bits / 8);
    EXPECT_EQ(sound->byte_rate, int64_t{c.rate} * c.channels * c.bits / 8);
    EXPECT_EQ(sound->total_length, 400);
    EXPECT_EQ(sound->loop_end, 400);
    ASSERT_NE(sound->device_buffer, nullptr);
    // A freshly loaded sound loops endlessly; one remaining pass is what makes the rest of the
    // second silent.
    sound->loops_remaining = 1;
    ASSERT_EQ(seek_stream(*sound, 0), 0);
    ASSERT_EQ(fill_half(*sound), 0);
    const std::vector<uint8_t> second = filled_second(*sound);
    ASSERT_EQ(std::memcmp(second.data(), data.data(), data.size()), 0);
    const uint8_t silence = c.bits == 8 ? 0x80 : 0;  // 8-bit samples are unsigned
    for (size_t i = data.size(); i < second.size(); ++i) {
      ASSERT_EQ(second[i], silence) << i;  // silence after the last pass
    }
  }
}

TEST_F(StreamDecoder, EndlessWavLoopsBackAndCarriesNothingAcrossTheSecond) {
  const std::vector<uint8_t> wav = sox_wav("t.wav", 8000, 1, 16, 0.3);
  const std::vector<uint8_t> data = data_of(wav);
  auto sound = opened(wav, DecoderKind::Wav);
  sound->loop_back_position = 100;  // 1600 bytes in
  ASSERT_EQ(seek_stream(*sound, 0), 0);
  ASSERT_EQ(fill_half(*sound), 0);
  std::vector<uint8_t> expected(data);
  // The first pass is the full 4800 bytes and each later one the 3200 bytes after the loop-back
  // point. Four repeats reach 17600 bytes, and the cut to 16000 leaves the second ending in the
  // middle of a pass.
  while (expected.size() < 16000) {
    expected.insert(expected.end(), data.begin() + 1600, data.end());
  }
  expected.resize(16000);
  EXPECT_EQ(filled_second(*sound), expected);
}

TEST_F(StreamDecoder, NegativeStartGivesLeadingSilenceAndALateStartBeginsTenMsBeforeTheEnd) {
  const std::vector<uint8_t> wav = sox_wav("t.wav", 44100, 2, 16, 0.4);
  const std::vector<uint8_t> data = data_of(wav);
  auto sound = opened(wav, DecoderKind::Wav);
  sound->loops_remaining = 1;
  ASSERT_EQ(seek_stream(*sound, -500), 0);
  // 500 ms at 176400 bytes a second is 88200 bytes, or 22050 frames of 4 bytes. The 70560 bytes of
  // tone fit in the other half of the second.
  EXPECT_EQ(sound->pending_silence, 88200);  // half a second, whole frames
  ASSERT_EQ(fill_half(*sound), 0);
  std::vector<uint8_t> second = filled_second(*sound);
  EXPECT_EQ(std::vector<uint8_t>(second.begin(), second.begin() + 88200),
            std::vector<uint8_t>(88200, 0));
  EXPECT_EQ(std::memcmp(second.data() + 88200, data.data(), data.size()), 0);

  auto late = opened(wav, DecoderKind::Wav);
  late->loops_remaining = 1;
  ASSERT_EQ(seek_stream(*late, 5000), 0);
  // The start at 5000 ms lies past the 400 ms sound and is pulled back to 390 ms, which is byte
  // 68796. That leaves exactly 1764 bytes, the last 10 ms, to compare.
  EXPECT_EQ(late->decoder_position, 390u * 176400 / 1000);
  ASSERT_EQ(fill_half(*late), 0);
  second = filled_second(*late);
  EXPECT_EQ(std::memcmp(second.data(), data.data() + 390 * 1764 / 10, 1764), 0);
}

TEST_F(StreamDecoder, APassThatCannotProduceDataEndsInSilence) {
  const std::vector<uint8_t> wav = sox_wav("t.wav", 8000, 1, 16, 0.3);
  auto sound = opened(wav, DecoderKind::Wav);
  // With the end at the loop-back position a pass has no length, so looping endlessly would never
  // fill the second. The fill has to give up and still succeed with silence.
  sound->loop_end = 0;  // at the loop-back position, loops endless
  ASSERT_EQ(seek_stream(*sound, 0), 0);
  ASSERT_EQ(fill_half(*sound), 0);
  EXPECT_EQ(filled_second(*sound), std::vector<uint8_t>(16000, 0));
}

// The tone is 441000 bytes and three fills give 529200, so the last 88200 must be silence. Joining
// the fills before comparing means that a byte lost or repeated at a second's boundary shifts what
// follows and fails the test.
TEST_F(StreamDecoder, OggDecodesTheSamplesVorbisGivesAcrossFillsWithTheCarry) {
  std::vector<uint8_t> pcm;
  const std::vector<uint8_t> ogg = ogg_file("tone", 2.5, pcm);
  ASSERT_EQ(pcm.size(), 2.5 * 176400);
  auto sound = opened(ogg, DecoderKind::Ogg);
  EXPECT_EQ(sound->format.channels, 2);
  EXPECT_EQ(sound->format.sample_rate, 44100u);
  EXPECT_EQ(sound->byte_rate, 176400);
  EXPECT_EQ(sound->total_length, 2500);
  sound->loops_remaining = 1;
  ASSERT_EQ(seek_stream(*sound, 0), 0);
  std::vector<uint8_t> heard;
  for (int fill = 0; fill < 3; ++fill) {
    ASSERT_EQ(fill_half(*sound), 0);
    const std::vector<uint8_t> second = filled_second(*sound);
    heard.insert(heard.end(), second.begin(), second.end());
  }
  ASSERT_EQ(std::memcmp(heard.data(), pcm.data(), pcm.size()), 0);
  EXPECT_EQ(std::vector<uint8_t>(heard.begin() + static_cast<long>(pcm.size()), heard.end()),
            std::vector<uint8_t>(heard.size() - pcm.size(), 0));
}

TEST_F(StreamDecoder, OggSeeksAndLoopsBackByTime) {
  std::vector<uint8_t> pcm;
  const std::vector<uint8_t> ogg = ogg_file("tone", 0.7, pcm);
  auto sound = opened(ogg, DecoderKind::Ogg);
  sound->loop_back_position = 500;
  ASSERT_EQ(seek_stream(*sound, 200), 0);
  // For Ogg the position counts sample frames, 200 ms at 44100 Hz being 8820, while for WAV it
  // counts bytes.
  EXPECT_EQ(sound->decoder_position, 8820u);
  ASSERT_EQ(fill_half(*sound), 0);
  const std::vector<uint8_t> second = filled_second(*sound);
  // The file has 123480 bytes, so starting at byte 35280 leaves 88200 for the first pass. The loop
  // then returns to 500 ms, byte 88200, and plays the remaining 35280; the comparison stops after
  // that one repeat.
  const size_t first_pass = pcm.size() - 35280;
  ASSERT_EQ(std::memcmp(second.data(), pcm.data() + 35280, first_pass), 0);
  ASSERT_EQ(std::memcmp(second.data() + first_pass, pcm.data() + 88200, pcm.size() - 88200), 0);
}

TEST_F(StreamDecoder, BadOggFilesAreRefusedWithTheirNumbers) {
  std::vector<uint8_t> pcm;
  const std::vector<uint8_t> ogg = ogg_file("a", 0.3, pcm);
  std::vector<uint8_t> chained = ogg;
  const std::vector<uint8_t> second_song = ogg_file("b", 0.2, pcm, 2);
  chained.insert(chained.end(), second_song.begin(), second_song.end());
  std::vector<uint8_t> corrupt = ogg;
  // The damage covers the start of the first page, including the mark that identifies an Ogg page.
  for (size_t i = 0; i < 200 && i < corrupt.size(); ++i) corrupt[i] ^= 0x5a;
  // The identification header claims 3 MHz, with its page's checksum made right: its buffers
  // would take 24 MB a second of sound.
  std::vector<uint8_t> too_fast = ogg;
  const uint8_t identification[] = {1, 'v', 'o', 'r', 'b', 'i', 's'};
  const auto id = std::search(too_fast.begin(), too_fast.end(), std::begin(identification),
                              std::end(identification));
  ASSERT_NE(id, too_fast.end());
  // The sample rate sits 12 bytes into the Vorbis identification header, after the 7-byte
  // signature, the 4-byte version and the channel count.
  store_le32(&*id + 12, 3000000);
  test::fix_page_checksums(too_fast);
  const struct {
    const char* what;
    std::vector<uint8_t> image;
    int result;
  } cases[] = {
      {"chained", chained, -1045},
      {"corrupt headers", corrupt, -1030},
      {"empty", {}, -1030},
      {"a WAV", sox_wav("t.wav", 8000, 1, 16, 0.1), -1030},
      {"a rate no device plays", too_fast, -1050},
  };
  // A refused file must leave no decode buffer behind, whichever check turned it down.
  for (const auto& c : cases) {
    auto sound = loaded_sound(c.image, DecoderKind::Ogg);
    EXPECT_EQ(open_stream(*sound, &device_.device), c.result) << c.what;
    EXPECT_EQ(sound->decode_buffer, nullptr) << c.what;
  }
}

// Needs no tools, so it stays outside the fixture and is never skipped by it; the separate suite
// name is required because GoogleTest does not allow TEST and TEST_F in one suite. Three bytes are
// no WAV file, so the result 0 shows that without a device the image is not judged.
TEST(StreamDecoderWithoutDevice, OpenDoesNothing) {
  auto sound = loaded_sound({1, 2, 3}, DecoderKind::Wav);
  EXPECT_EQ(open_stream(*sound, nullptr), 0);
  EXPECT_EQ(sound->decode_buffer, nullptr);
  EXPECT_EQ(sound->total_length, 0);
}

}  // namespace
}  // namespace mv::sound
