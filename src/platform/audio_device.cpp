/*
 * Turns buffer calls into operations on voices of the device's one mixer. Apart from the size
 * query, each call runs catch_up first, so that sound already due is mixed with the old data and
 * settings before the change applies. Each buffer refers back to its device and removes its voice
 * when destroyed. The sample conversion and WAV image at the end serve the headless device's
 * capture.
 */
#include "platform/audio_device.h"

#include "platform/audio_sdl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mv::platform {

AudioBuffer::~AudioBuffer() {
  device_.catch_up();
  device_.mixer().destroy_voice(voice_);
}

uint32_t AudioBuffer::size() const { return device_.mixer().buffer_bytes(voice_); }

bool AudioBuffer::write(uint32_t offset, const uint8_t* data, uint32_t bytes) {
  device_.catch_up();
  return device_.mixer().write(voice_, offset, data, bytes);
}

bool AudioBuffer::play_looping() {
  device_.catch_up();
  device_.mixer().play(voice_, true);
  return true;
}

void AudioBuffer::stop() {
  device_.catch_up();
  device_.mixer().stop(voice_);
}

void AudioBuffer::set_volume(int32_t hundredths_db) {
  device_.catch_up();
  device_.mixer().set_volume(voice_, hundredths_db);
}

void AudioBuffer::set_pan(int32_t pan) {
  device_.catch_up();
  device_.mixer().set_pan(voice_, pan);
}

void AudioBuffer::set_frequency(uint32_t hz) {
  device_.catch_up();
  device_.mixer().set_frequency(voice_, hz);
}

bool AudioBuffer::cursors(uint32_t& play, uint32_t& write) {
  device_.catch_up();
  return device_.mixer().cursors(voice_, play, write);
}

std::unique_ptr<AudioBuffer> AudioDevice::create_buffer(const PcmFormat& format, uint32_t bytes) {
  catch_up();
  const int voice = mixer_.create_voice(format, bytes);
  // A negative voice means the mixer refused, so no AudioBuffer is made around an invalid number.
  if (voice < 0) {
    return nullptr;
  }
  return std::make_unique<AudioBuffer>(*this, voice);
}

// 0.5 becomes 16384 and -1.0 becomes -32768, while 1.0 would be 32768 and is clamped to 32767.
void float_to_s16(const float* in, int16_t* out, size_t samples) {
  for (size_t i = 0; i < samples; ++i) {
    // Truncation keeps the loop vectorised; every in-range sample converts exactly.
    out[i] = static_cast<int16_t>(std::clamp(in[i] * 32768.0f, -32768.0f, 32767.0f));
  }
}

std::vector<uint8_t> wave_image(const PcmFormat& format, const uint8_t* data, size_t bytes) {
  const uint32_t size = static_cast<uint32_t>(bytes);
  // The header takes 44 bytes, and odd data gets a zero pad byte. Five data bytes make an image of
  // 50: the RIFF size is 42, counting the pad, but the data size stays 5.
  std::vector<uint8_t> out(44 + bytes + (bytes & 1), 0);
  size_t at = 0;
  // Writes the low byte first whatever the host's byte order: 48000 in 4 bytes becomes 80 BB 00
  // 00.
  auto put = [&out, &at](uint32_t v, int width) {
    for (int i = 0; i < width; ++i) out[at++] = static_cast<uint8_t>(v >> (8 * i));
  };
  auto tag = [&out, &at](const char* t) {
    std::memcpy(out.data() + at, t, 4);
    at += 4;
  };
  tag("RIFF");
  put(36 + size + (size & 1), 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(1, 2);
  put(format.channels, 2);
  put(format.sample_rate, 4);
  put(format.sample_rate * format.block_align, 4);
  put(format.block_align, 2);
  put(format.bits_per_sample, 2);
  tag("data");
  put(size, 4);
  // With no samples the data pointer may be null, which memcpy must not be given.
  if (bytes > 0) {
    std::memcpy(out.data() + at, data, bytes);
  }
  return out;
}

std::unique_ptr<AudioDevice> open_audio_device(const AudioOptions& options, Clock& clock,
                                               std::string& error) {
  if (options.headless) {
    return std::make_unique<HeadlessAudioDevice>(clock, options.capture_path, options.keep_samples);
  }
  return open_sdl_audio_device(error);
}

}  // namespace mv::platform
