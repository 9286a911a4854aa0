// The one-second fill loop both decoders share: leading silence, passes cut at the loop end,
// loop-back as often as loops remaining allows, silence after the last pass, the carry of an
// overshooting chunk, and the copy into the device buffer.
#pragma once

#include <algorithm>
#include <cstring>

#include "sound/sound_object.h"

namespace mv::sound {

inline constexpr int kFillLockFailed = -3030;
inline constexpr int64_t kFillChunk = 4096;

// 8-bit PCM is unsigned: its silence is the middle value, and a zero byte is full-scale negative.
inline uint8_t silence_byte(const WaveFormat& format) {
  return format.bits_per_sample == 8 ? 0x80 : 0;
}

// Source: int64_t read(uint8_t* to, int64_t chunk) -> bytes, 0 at the end of a pass, or a
// negative error; int loop_back() -> 0 or a negative error.
template <typename Source>
int fill_second(SoundObject& s, Source& source) {
  uint8_t* buffer = s.decode_buffer.get();
  if (buffer == nullptr || !s.carry_buffer || !s.device_buffer) {
    return kFillLockFailed;
  }
  const int64_t second = s.byte_rate;
  const int64_t align = std::max<int64_t>(s.format.block_align, 1);
  const uint8_t quiet = silence_byte(s.format);
  std::memcpy(buffer, s.carry_buffer.get(), static_cast<size_t>(s.carry_count));
  int64_t pos = s.carry_count;
  int64_t sum = 0;
  bool fresh_pass = false;  // looped back and produced nothing since
  while (pos < second) {
    if (s.pending_silence > 0) {
      const int64_t n = std::min(s.pending_silence, second - pos);
      std::memset(buffer + pos, quiet, static_cast<size_t>(n));
      s.pending_silence -= n;
      pos += n;
      sum += n;
      fresh_pass = false;
      continue;
    }
    const int64_t limit = static_cast<int64_t>(s.loop_end) * s.byte_rate / 1000;
    const int64_t at = s.stream_position + sum;
    // Whole frames per chunk: with 3- or 6-byte frames a plain 4096 would leave the pass end
    // mid-frame and shift every later sample.
    const int64_t whole = kFillChunk - kFillChunk % align;
    int64_t chunk = whole;
    if (at + whole >= limit) {
      chunk = std::max<int64_t>(limit - at, 0);
      chunk -= chunk % align;
    }
    const int64_t n = source.read(buffer + pos, chunk);
    if (n < 0) {
      s.decode_buffer.reset();
      return static_cast<int>(n);
    }
    pos += n;
    sum += n;
    if (n > 0) {
      fresh_pass = false;
      continue;
    }
    // A pass that ended. A pass that cannot produce anything (loop end at or before the
    // loop-back position) would loop forever under the engine lock: it ends in silence instead.
    if (s.loops_remaining == 1 || fresh_pass) {
      std::memset(buffer + pos, quiet, static_cast<size_t>(second - pos));
      pos = second;
      break;
    }
    s.loops_remaining = std::max(s.loops_remaining - 1, 0);
    if (const int result = source.loop_back(); result != 0) {
      return result;
    }
    sum = 0;
    fresh_pass = true;
  }
  s.stream_position = static_cast<int32_t>(s.stream_position + sum);
  source.finish();
  s.carry_count = static_cast<int32_t>(pos - second);
  if (s.carry_count > 0) {
    std::memcpy(s.carry_buffer.get(), buffer + second, static_cast<size_t>(s.carry_count));
  }
  if (!s.device_buffer->write(s.write_offset, buffer, s.buffer_size / 2)) {
    return kFillLockFailed;
  }
  return 0;
}

}  // namespace mv::sound
