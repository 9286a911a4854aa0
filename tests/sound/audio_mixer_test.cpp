/*
 * Drives the software mixer directly, then through the headless and SDL audio devices. The mixer
 * tests share one path: create a voice as a byte ring in a given format, write PCM into it, start
 * it looping or once, and compare the interleaved stereo floats it mixes with computed values. The
 * headless tests advance a virtual clock instead of calling mix, so sample counts follow exactly
 * from the milliseconds passed. The SDL test waits in real time and checks that the play cursor
 * moves.
 */
#include "platform/audio_mixer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <cstring>
#include <vector>

#include "platform/audio_device.h"
#include "platform/headless/headless.h"

namespace mv::platform {
namespace {

constexpr PcmFormat kStereo16{2, 48000, 16, 4};

// Copies the samples in the host's byte order. The mixer takes 16-bit PCM low byte first, so this
// relies on a little-endian host.
std::vector<uint8_t> s16_frames(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> bytes(samples.size() * 2);
  std::memcpy(bytes.data(), samples.data(), bytes.size());
  return bytes;
}

TEST(AudioMixer, RefusesFormatsItCannotPlay) {
  AudioMixer mixer(48000);
  // Each row breaks one rule and keeps the rest consistent, so a refusal points at that rule: 12
  // bits in stereo does make 3 bytes a frame, but 16 bits makes 4, not 3.
  const PcmFormat bad[] = {
      {0, 48000, 16, 0}, {2, 0, 16, 4},  {2, 48000, 12, 3}, {2, 48000, 16, 3},
      {9, 48000, 16, 18}, {1, 50, 16, 2}, {2, 1000000, 16, 4},
  };
  for (const PcmFormat& f : bad) {
    EXPECT_EQ(mixer.create_voice(f, 4096), -1) << f.channels << " " << f.sample_rate;
  }
  EXPECT_EQ(mixer.create_voice(kStereo16, 3), -1);  // below one frame
  EXPECT_GE(mixer.create_voice(kStereo16, 4096), 0);
}

TEST(AudioMixer, PlaysAtFullVolumeAndAdvancesThePlayCursorByWhatItConsumed) {
  AudioMixer mixer(48000);
  const int v = mixer.create_voice(kStereo16, 400);  // 100 frames
  std::vector<int16_t> samples;
  for (int i = 0; i < 100; ++i) {
    samples.push_back(static_cast<int16_t>(i * 100));
    samples.push_back(static_cast<int16_t>(-i * 100));
  }
  const std::vector<uint8_t> bytes = s16_frames(samples);
  ASSERT_TRUE(mixer.write(v, 0, bytes.data(), static_cast<uint32_t>(bytes.size())));
  mixer.play(v, true);
  // 30 frames more than the ring holds, so output frame 100 has to be sample 0 again.
  std::vector<float> out(2 * 130);
  mixer.mix(out.data(), 130);
  for (int i = 0; i < 130; ++i) {
    EXPECT_FLOAT_EQ(out[2 * i], (i % 100) * 100 / 32768.0f) << i;
    EXPECT_FLOAT_EQ(out[2 * i + 1], -(i % 100) * 100 / 32768.0f) << i;
  }
  uint32_t play = 0;
  uint32_t write = 0;
  ASSERT_TRUE(mixer.cursors(v, play, write));
  EXPECT_EQ(play, 30u * 4);  // wrapped once
  EXPECT_EQ(write, play);    // nothing behind the heard frame is read again
}

TEST(AudioMixer, WriteWrapsAroundTheRingAndRefusesOutsideOffsets) {
  AudioMixer mixer(48000);
  const int v = mixer.create_voice(PcmFormat{1, 48000, 8, 1}, 8);
  const uint8_t data[5] = {1, 2, 3, 4, 5};
  // Two bytes fit at offsets 6 and 7; the other three continue at 0 to 2.
  ASSERT_TRUE(mixer.write(v, 6, data, 5));
  // An offset equal to the ring size is already outside, and a write longer than the ring is
  // refused even from offset 0.
  EXPECT_FALSE(mixer.write(v, 8, data, 1));
  EXPECT_FALSE(mixer.write(v, 0, data, 9));
  mixer.play(v, true);
  std::vector<float> out(16);
  mixer.mix(out.data(), 8);
  // Ring after the write: 3 4 5 silence(128) x3 1 2
  const int expected[8] = {3, 4, 5, 128, 128, 128, 1, 2};
  for (int i = 0; i < 8; ++i) {
    EXPECT_FLOAT_EQ(out[2 * i], (expected[i] - 128) / 128.0f) << i;
  }
}

TEST(AudioMixer, ConvertsEveryBitDepthAndSpreadsMonoToBothSides) {
  struct Case {
    PcmFormat format;
    std::vector<uint8_t> frame;  // one frame
    float left;
    float right;
  };
  // Samples are little-endian: 0x00 0xc0 is -16384, and divided by 32768 that gives -0.5. Unsigned
  // 8-bit is centred on 128, so 192 gives 64 / 128 = 0.5.
  const Case cases[] = {
      {{1, 48000, 8, 1}, {192}, 0.5f, 0.5f},
      {{1, 48000, 16, 2}, {0x00, 0xc0}, -0.5f, -0.5f},
      {{2, 48000, 24, 6}, {0, 0, 0x40, 0, 0, 0xc0}, 0.5f, -0.5f},
      {{2, 48000, 32, 8}, {0, 0, 0, 0x40, 0, 0, 0, 0xc0}, 0.5f, -0.5f},
      // Quadraphonic: the back pair joins its sides at -3 dB.
      {{4, 48000, 16, 8}, {0, 0x40, 0, 0xc0, 0, 0x20, 0, 0xe0}, 0.5f + 0.25f * 0.70710678f,
       -0.5f - 0.25f * 0.70710678f},
      {{1, 48000, 32, 4, true}, {0, 0, 0x40, 0x3f}, 0.75f, 0.75f},  // float
  };
  for (const Case& c : cases) {
    AudioMixer mixer(48000);
    const int v = mixer.create_voice(c.format, c.format.block_align);
    ASSERT_TRUE(mixer.write(v, 0, c.frame.data(), c.format.block_align));
    mixer.play(v, true);
    float out[2];
    mixer.mix(out, 1);
    EXPECT_FLOAT_EQ(out[0], c.left) << c.format.bits_per_sample;
    EXPECT_FLOAT_EQ(out[1], c.right) << c.format.bits_per_sample;
  }
}

TEST(AudioMixer, VolumeAndPanAttenuateInHundredthsOfADecibel) {
  struct Case {
    int32_t volume;
    int32_t pan;
    float left;
    float right;
  };
  // The gain is 10^(value / 2000): -600 gives 0.501 and -2000 gives 0.1. Pan turns down the side
  // it moves away from and leaves the other at full level.
  const Case cases[] = {
      {0, 0, 1.0f, 1.0f},
      {-600, 0, 0.501187f, 0.501187f},
      {-10000, 0, 0.0f, 0.0f},
      {0, -2000, 1.0f, 0.1f},
      {0, 2000, 0.1f, 1.0f},
      {0, kPanRight, 0.0f, 1.0f},
  };
  for (const Case& c : cases) {
    AudioMixer mixer(48000);
    const int v = mixer.create_voice(PcmFormat{1, 48000, 16, 2}, 2);
    const uint8_t full[2] = {0xff, 0x7f};
    mixer.write(v, 0, full, 2);
    mixer.set_volume(v, c.volume);
    mixer.set_pan(v, c.pan);
    mixer.play(v, true);
    float out[2];
    mixer.mix(out, 1);
    EXPECT_NEAR(out[0], c.left * 32767 / 32768.0f, 1e-4) << c.volume << " " << c.pan;
    EXPECT_NEAR(out[1], c.right * 32767 / 32768.0f, 1e-4) << c.volume << " " << c.pan;
  }
}

TEST(AudioMixer, ResamplesByTheBufferFrequencyWithLinearInterpolation) {
  AudioMixer mixer(48000);
  const int v = mixer.create_voice(PcmFormat{1, 24000, 16, 2}, 8);
  const std::vector<int16_t> ramp = {0, 1000, 2000, 3000};
  const std::vector<uint8_t> bytes = s16_frames(ramp);
  mixer.write(v, 0, bytes.data(), 8);
  mixer.play(v, false);
  std::vector<float> out(2 * 10);
  mixer.mix(out.data(), 10);
  // At half the output rate each output frame advances half a sample, so odd frames are midpoints.
  // Frame 7 sits at 3.5, past the last sample: a one-shot holds 3000 there instead of blending
  // towards the start of the ring. Frame 8 reaches the end and is silent.
  const float expected[10] = {0, 500, 1000, 1500, 2000, 2500, 3000, 3000, 0, 0};
  for (int i = 0; i < 10; ++i) {
    EXPECT_NEAR(out[2 * i] * 32768.0f, expected[i], 0.5f) << i;
  }
  EXPECT_FALSE(mixer.playing(v));  // a one-shot play ends at the end of the ring
}

// Above the output rate the buffer is filtered before it is decimated: what lies above the
// output's Nyquist frequency does not fold back into what is heard.
TEST(AudioMixer, RatesAboveTheOutputAreLowPassedNotAliased) {
  // Tones above 24 kHz would fold back into hearing if merely decimated: 30 kHz to 18 kHz, 40 kHz
  // to 8 kHz, 70 kHz to 22 kHz.
  const struct {
    uint32_t rate;
    double tone;  // Hz
    double gain_db_min;
    double gain_db_max;
  } cases[] = {
      {96000, 1000, -0.1, 0.1},  {96000, 15000, -0.5, 0.1}, {96000, 30000, -200, -60},
      {96000, 40000, -200, -60}, {72000, 28000, -200, -60}, {192000, 70000, -200, -60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz buffer, " + std::to_string(c.tone) + " Hz tone");
    AudioMixer mixer(48000);
    // Half a second of tone against a quarter second of output, so the loop point never enters the
    // measurement.
    const uint32_t frames = c.rate / 2;
    std::vector<int16_t> tone(frames);
    for (uint32_t i = 0; i < frames; ++i) {
      tone[i] = static_cast<int16_t>(std::lrint(16000 * std::sin(2 * M_PI * c.tone * i / c.rate)));
    }
    const std::vector<uint8_t> bytes = s16_frames(tone);
    const int v = mixer.create_voice(PcmFormat{1, c.rate, 16, 2}, static_cast<uint32_t>(bytes.size()));
    mixer.write(v, 0, bytes.data(), static_cast<uint32_t>(bytes.size()));
    mixer.play(v, true);
    std::vector<float> out(2 * 12000);
    mixer.mix(out.data(), 12000);
    double power = 0;
    for (size_t i = 2 * 2000; i < out.size(); i += 2) {  // past the start
      power += double{out[i]} * out[i];
    }
    const double rms = std::sqrt(power / (12000 - 2000)) * 32768;
    // Level relative to the RMS of the source sine, its amplitude over the square root of 2. The
    // floor of 1e-9 keeps the logarithm finite when the output is all zeros.
    const double db = 20 * std::log10(std::max(rms, 1e-9) / (16000 / std::sqrt(2.0)));
    EXPECT_GE(db, c.gain_db_min);
    EXPECT_LE(db, c.gain_db_max);
  }
}

TEST(HeadlessAudio, MixesExactlyTheTimeThatPassedOnTheVirtualClock) {
  HeadlessClock clock(false, 1000);
  HeadlessAudioDevice device(clock, "", true);
  // 176400 bytes are exactly one second: 44100 frames of 4 bytes.
  std::unique_ptr<AudioBuffer> buffer = device.create_buffer(PcmFormat{2, 44100, 16, 4}, 176400);
  ASSERT_NE(buffer, nullptr);
  std::vector<uint8_t> tone(176400);
  for (size_t i = 0; i < tone.size(); i += 2) {
    // Setting just the high bytes makes each sample 0x2000, a constant level that is easy to tell
    // from silence.
    tone[i + 1] = 0x20;
  }
  buffer->write(0, tone.data(), static_cast<uint32_t>(tone.size()));
  buffer->play_looping();
  clock.advance(250);
  uint32_t play = 0;
  uint32_t write = 0;
  ASSERT_TRUE(buffer->cursors(play, write));
  // 250 ms at 44.1 kHz is 11025 frames, or 44100 bytes. Multiplying before dividing by 10 keeps
  // the integer arithmetic exact.
  EXPECT_EQ(play, 250u * 441 / 10 * 4);
  EXPECT_EQ(device.captured().size(), 250u * 48 * 2);
  clock.advance(1000);
  // Nothing has asked for the last 1000 ms yet, so releasing the buffer must first mix the time up
  // to now; otherwise that second would be missing from the capture.
  buffer.reset();
  clock.advance(10);
  device.catch_up();
  ASSERT_EQ(device.captured().size(), 1260u * 48 * 2);
  EXPECT_NE(device.captured()[1250 * 96 - 2], 0);  // heard until the buffer went away
  EXPECT_EQ(device.captured()[1250 * 96 + 2], 0);
}

TEST(HeadlessAudio, WritesTheCaptureAsAWaveFile) {
  const std::string path = ::testing::TempDir() + "capture_test.wav";
  {
    // The device lives in this inner scope so that its destruction completes the file before it is
    // read back.
    HeadlessClock clock(false, 0);
    HeadlessAudioDevice device(clock, path, false);
    clock.advance(100);
  }
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  // Room for far more than the 19244 bytes expected, so a file that is too long fails the size
  // check instead of being cut to fit.
  std::vector<uint8_t> bytes(64 * 1024);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  std::fclose(f);
  std::remove(path.c_str());
  ASSERT_EQ(bytes.size(), 44u + 4800 * 4);
  EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
  // The sample rate field of the WAVE header, low byte first.
  EXPECT_EQ(bytes[24] | (bytes[25] << 8) | (bytes[26] << 16), 48000);
}

}  // namespace
}  // namespace mv::platform

namespace mv::platform {
namespace {

// The SDL output on SDL's dummy driver: the callback consumes the buffer as real time passes.
TEST(SdlAudio, TheCallbackConsumesTheBuffers) {
  // Has to be set before the device is opened, because SDL picks its driver when audio is
  // initialised.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  HeadlessClock unused_clock;
  std::unique_ptr<AudioDevice> device = open_audio_device(AudioOptions{}, unused_clock, error);
  ASSERT_NE(device, nullptr) << error;
  EXPECT_STREQ(device->backend(), "sdl");
  std::unique_ptr<AudioBuffer> buffer = device->create_buffer(PcmFormat{2, 44100, 16, 4}, 176400);
  ASSERT_NE(buffer, nullptr);
  ASSERT_TRUE(buffer->play_looping());
  uint32_t play = 0;
  uint32_t write = 0;
  // Polls for at least a second in total before giving up, but stops as soon as the cursor moves,
  // so a slow machine does not fail the test.
  for (int i = 0; i < 200 && play == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(buffer->cursors(play, write));
  }
  EXPECT_GT(play, 0u);
  // The buffer goes before the device it plays on, and both before the variable is cleared for
  // later tests.
  buffer.reset();
  device.reset();
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace mv::platform
