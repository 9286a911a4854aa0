// A sound object: one loaded WAV or Ogg Vorbis file streamed into its own two-second device
// buffer. A sound group's object uses only level, enabled and paused.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio_device.h"

namespace mv::sound {

enum class DecoderKind : int8_t { None = 0, Ogg = 1, Wav = 2 };

enum class SoundPhase : int8_t { Idle = 0, Loaded = 1, FadingIn = 2, Steady = 3, FadingOut = 4 };

// The PCM wave format as a device buffer is described with.
struct WaveFormat {
  uint16_t format_tag = 0;
  uint16_t channels = 0;
  uint32_t sample_rate = 0;
  uint32_t byte_rate = 0;
  uint16_t block_align = 0;
  uint16_t bits_per_sample = 0;
  uint16_t extra_size = 0;
  bool floating = false;      // 32-bit IEEE float samples (tag 3, or the extensible subformat)
  uint32_t channel_mask = 0;  // WAVE_FORMAT_EXTENSIBLE's speakers; 0 for the usual layout
};

// An open vorbisfile stream kept between fills while the decoder position still matches it
// (ogg_stream.cpp); output is the same as reopening and seeking for every call, minus the cost.
struct OggStreamCache;
struct OggStreamCacheFree {
  void operator()(OggStreamCache* cache) const;
};

inline constexpr int kSoundLevelFull = 256;
inline constexpr int kSoundPanCentre = 256;

struct SoundObject {
  std::array<char, 261> file_name{};  // empty = nothing loaded
  DecoderKind decoder = DecoderKind::None;
  uint8_t enabled = 1;
  SoundPhase state = SoundPhase::Idle;
  uint8_t paused = 0;
  int32_t plays_requested = 0;  // 0 = endless
  int32_t plays_completed = 0;
  int32_t loops_remaining = 0;  // decoder side: 0 endless, 1 last pass, n > 1 passes left
  int64_t bytes_played = 0;
  int64_t total_length = 0;  // ms
  int32_t start_position = 0;
  int32_t loop_back_position = 0;
  uint32_t pause_stamp = 0;
  int32_t loop_end = 0;
  int32_t pan = kSoundPanCentre;
  int32_t frequency = 0;
  int32_t level = kSoundLevelFull;
  int32_t fade_from = 0;
  int32_t fade_target = kSoundLevelFull;
  int32_t reference_level = kSoundLevelFull;
  int32_t fade_duration = 0;
  int32_t fade_rate = 0;  // level change per ms, times 1024
  uint32_t fade_start_time = 0;
  uint32_t fade_done_time = 0;
  std::optional<std::vector<uint8_t>> file_data;
  std::unique_ptr<uint8_t[]> decode_buffer;  // half the device buffer + 4096 bytes
  std::unique_ptr<uint8_t[]> carry_buffer;   // 4096 bytes
  uint32_t write_offset = 0;
  uint32_t last_play_cursor = 0;
  int32_t stream_position = 0;
  uint8_t last_filled_half = 1;
  uint32_t decoder_position = 0;
  int32_t carry_count = 0;
  int64_t pending_silence = 0;
  int64_t byte_rate = 0;
  std::unique_ptr<platform::AudioBuffer> device_buffer;
  std::unique_ptr<OggStreamCache, OggStreamCacheFree> ogg_cache;
  uint32_t read_position = 0;
  uint32_t file_size = 0;
  uint32_t wav_data_offset = 0;  // into file data
  uint32_t wav_data_size = 0;
  uint32_t buffer_size = 0;
  WaveFormat format;
  std::string refusal;  // why the decoder refused the file, for the error report
};

inline constexpr uint32_t kCarryBytes = 4096;

}  // namespace mv::sound
