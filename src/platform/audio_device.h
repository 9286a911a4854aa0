// The sound device: secondary buffers mixed by one software mixer (audio_mixer.h), heard through
// SDL or advanced by the virtual clock and captured (headless). Stands where DirectSound stands.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio_mixer.h"

namespace mv::platform {

class Clock;
class AudioDevice;

// One secondary buffer; destroying it removes it from the mix. Must not outlive its device.
class AudioBuffer {
 public:
  AudioBuffer(AudioDevice& device, int voice) : device_(device), voice_(voice) {}
  ~AudioBuffer();
  AudioBuffer(const AudioBuffer&) = delete;
  AudioBuffer& operator=(const AudioBuffer&) = delete;

  uint32_t size() const;
  // Lock, copy and unlock in one call: `bytes` at `offset`, wrapping at the end of the ring.
  bool write(uint32_t offset, const uint8_t* data, uint32_t bytes);
  bool play_looping();
  void stop();
  void set_volume(int32_t hundredths_db);
  void set_pan(int32_t pan);
  void set_frequency(uint32_t hz);
  bool cursors(uint32_t& play, uint32_t& write);

 private:
  AudioDevice& device_;
  int voice_;
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  const char* backend() const { return backend_; }
  AudioMixer& mixer() { return mixer_; }
  // Null when the mixer cannot play the format or the size is below one frame.
  std::unique_ptr<AudioBuffer> create_buffer(const PcmFormat& format, uint32_t bytes);
  // Brings the mix up to the present before a buffer is touched. Headless: mixes up to the
  // virtual clock, so cursors move exactly by the time that passed. SDL: the callback does it.
  virtual void catch_up() {}

 protected:
  AudioDevice(const char* backend, uint32_t output_rate) : backend_(backend), mixer_(output_rate) {}

 private:
  const char* backend_;
  AudioMixer mixer_;
};

// The deterministic device: output advances with `clock` (48000 Hz stereo), optionally kept as
// 16-bit samples and written as a WAV file when the device closes.
class HeadlessAudioDevice final : public AudioDevice {
 public:
  HeadlessAudioDevice(Clock& clock, std::string capture_path, bool keep_samples);
  ~HeadlessAudioDevice() override;
  void catch_up() override;
  // The mixed output so far, interleaved stereo (empty unless samples are kept or captured).
  const std::vector<int16_t>& captured() const { return captured_; }
  // Writes what was captured so far; false with the reason when the file cannot be written.
  bool write_capture(std::string& error);

 private:
  Clock& clock_;
  std::string capture_path_;
  bool keep_;
  uint32_t last_ms_;
  uint64_t elapsed_ms_ = 0;
  uint64_t mixed_frames_ = 0;
  std::vector<float> scratch_;
  std::vector<int16_t> captured_;
};

struct AudioOptions {
  bool headless = false;
  std::string capture_path;   // headless: WAV file written at close; empty for none
  bool keep_samples = false;  // headless: keep the output in memory (tests)
};

// Opens the device: SDL's default output, or the headless one. Null with the reason when SDL has
// no audio device (the engine then runs without sound).
std::unique_ptr<AudioDevice> open_audio_device(const AudioOptions& options, Clock& clock,
                                               std::string& error);

// A RIFF WAVE image of integer PCM (the capture file; also handy for fixtures).
std::vector<uint8_t> wave_image(const PcmFormat& format, const uint8_t* data, size_t bytes);

// Converts interleaved float samples to 16-bit with clipping.
void float_to_s16(const float* in, int16_t* out, size_t samples);

}  // namespace mv::platform
