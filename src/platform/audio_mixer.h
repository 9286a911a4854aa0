// The software mixer behind every audio device: secondary buffers shaped like DirectSound's
// (a ring of PCM bytes with play and write cursors, volume, pan and frequency), mixed and
// resampled into one stereo float stream at the device's rate.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace mv::platform {

// PCM as WAV files carry it: 8-bit unsigned, 16/24/32-bit signed little-endian, or 32-bit
// IEEE float. More than two channels are mixed down to stereo by their speakers.
struct PcmFormat {
  uint16_t channels = 0;
  uint32_t sample_rate = 0;
  uint16_t bits_per_sample = 0;
  uint16_t block_align = 0;
  bool floating = false;      // 32-bit IEEE float samples
  uint32_t channel_mask = 0;  // WAVE_FORMAT_EXTENSIBLE's speakers; 0 for the usual layout
};

// True for the formats the mixer plays: 1..8 channels of 8, 16, 24 or 32 bits (float: 32),
// 100..384000 Hz, block align = channels x bytes per sample.
bool mixable_format(const PcmFormat& format);

// A voice fed by a renderer instead of a ring: called inside mix() with the mixer's lock held, it
// writes `frames` interleaved stereo samples at the output rate (full scale 1.0).
using RenderFn = void (*)(void* context, float* out, uint32_t frames);

// Attenuation limits in hundredths of a decibel, as DirectSound counts them.
inline constexpr int32_t kVolumeSilent = -10000;
inline constexpr int32_t kPanLeft = -10000;
inline constexpr int32_t kPanRight = 10000;

class AudioMixer {
 public:
  explicit AudioMixer(uint32_t output_rate);
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  uint32_t output_rate() const { return output_rate_; }

  // A silent, stopped buffer of `bytes` (rounded down to whole frames); -1 for a format the mixer
  // cannot play or a size below one frame. Voice ids are reused after destroy_voice.
  int create_voice(const PcmFormat& format, uint32_t bytes);
  // A stopped voice that `render` fills at the output rate; volume applies, pan and frequency do
  // not, and it has no cursors.
  int create_source(RenderFn render, void* context);
  void destroy_voice(int voice);

  // Copies into the ring at `offset`, wrapping at its end. False when offset or size lie outside.
  bool write(int voice, uint32_t offset, const uint8_t* data, uint32_t bytes);
  void play(int voice, bool looping);
  void stop(int voice);
  void set_volume(int voice, int32_t hundredths_db);  // kVolumeSilent..0
  void set_pan(int voice, int32_t pan);               // kPanLeft..kPanRight
  void set_frequency(int voice, uint32_t hz);         // clamped to 100..200000
  // Play cursor = the frame being heard; write cursor = the oldest frame the mixer may still
  // read (the same, or a filter's reach behind it). Everything from the play cursor on has yet
  // to be heard, so a writer keeps to the bytes before the write cursor and after its own data.
  bool cursors(int voice, uint32_t& play, uint32_t& write) const;
  bool playing(int voice) const;
  uint32_t buffer_bytes(int voice) const;

  // Mixes `frames` stereo frames into `out` (interleaved L/R, overwritten). The audio callback:
  // allocates nothing and holds the lock for this one period only.
  void mix(float* out, uint32_t frames);

  struct Voice;

 private:
  int add_voice(std::unique_ptr<Voice> v);
  Voice* find(int voice) const;

  uint32_t output_rate_;
  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<Voice>> voices_;
};

}  // namespace mv::platform
