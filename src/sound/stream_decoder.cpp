/*
 * Routes opening, seeking and filling to the Ogg or WAV code by the object's decoder kind, and
 * holds the buffer creation and position arithmetic for a stream. Another kind yields 0 from each
 * routed call. make_stream_buffers reads the object's format and buffer_size, so both must be set
 * before it is called.
 */
#include "sound/stream_decoder.h"

#include "sound/stream_fill.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace mv::sound {

int open_stream(SoundObject& sound, platform::AudioDevice* device) {
  if (device == nullptr) {
    // No device counts as success, so serve_load still reaches Loaded, without a device buffer
    // made here.
    return 0;
  }
  switch (sound.decoder) {
    case DecoderKind::Ogg: return open_ogg(sound, *device);
    case DecoderKind::Wav: return open_wav(sound, *device);
    default: return 0;
  }
}

int seek_stream(SoundObject& sound, int64_t ms) {
  switch (sound.decoder) {
    case DecoderKind::Ogg: return seek_ogg(sound, ms);
    case DecoderKind::Wav: return seek_wav(sound, ms);
    default: return 0;
  }
}

int fill_half(SoundObject& sound) {
  switch (sound.decoder) {
    case DecoderKind::Ogg: return fill_ogg(sound);
    case DecoderKind::Wav: return fill_wav(sound);
    default: return 0;
  }
}

// first_error is the "carry buffer already present" number; the next four follow the table:
// carry allocation, decode present, decode allocation, device buffer creation.
int make_stream_buffers(SoundObject& sound, platform::AudioDevice& device, int first_error) {
  const int carry_present = first_error;
  const int carry_alloc = first_error - 10;
  const int decode_present = first_error - 20;
  const int decode_alloc = first_error - 30;
  // A first_error of -100 gives -110, -120 and -130 above, and -160 here.
  const int device_failed = first_error - 60;
  if (sound.carry_buffer) {
    return carry_present;
  }
  sound.carry_buffer.reset(new (std::nothrow) uint8_t[kCarryBytes]);
  if (!sound.carry_buffer) {
    return carry_alloc;
  }
  if (sound.decode_buffer) {
    return decode_present;
  }
  const size_t decode_bytes = sound.buffer_size / 2 + kCarryBytes;
  sound.decode_buffer.reset(new (std::nothrow) uint8_t[decode_bytes]);
  if (!sound.decode_buffer) {
    return decode_alloc;
  }
  std::memset(sound.decode_buffer.get(), silence_byte(sound.format), decode_bytes);
  const platform::PcmFormat pcm{sound.format.channels,        sound.format.sample_rate,
                                sound.format.bits_per_sample, sound.format.block_align,
                                sound.format.floating,        sound.format.channel_mask};
  sound.device_buffer = device.create_buffer(pcm, sound.buffer_size);
  if (!sound.device_buffer) {
    return device_failed;
  }
  return 0;
}

int64_t seek_stream_position(SoundObject& sound, int64_t ms) {
  if (ms >= sound.total_length) {
    // A seek to 6000 in a stream of 5000 ms lands at 4990.
    ms = sound.total_length - 10;
  }
  // At least 1, because the modulo below would divide by zero on a block_align of 0.
  const int64_t align = std::max<int64_t>(sound.format.block_align, 1);
  if (ms < 0) {
    // A negative position adds silence in bytes, cut to whole blocks: -5 ms at 176400 bytes per
    // second is 882 bytes, stored as 880 with 4-byte blocks and none pending before.
    const int64_t s = (-ms) * sound.byte_rate / 1000;
    const int64_t v = sound.pending_silence + s;
    sound.pending_silence = v - v % align;
  }
  sound.stream_position = static_cast<int32_t>(ms * sound.byte_rate / 1000);
  return ms;
}

}  // namespace mv::sound
