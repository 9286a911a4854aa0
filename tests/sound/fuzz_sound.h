// The path a loaded sound file takes on the sound thread: open, seek, a few fills with looping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio_device.h"
#include "platform/headless/headless.h"
#include "sound/stream_decoder.h"

namespace mv::sound::test {

inline void fuzz_stream(const uint8_t* data, size_t size, DecoderKind kind) {
  platform::HeadlessClock clock(false, 0);
  platform::HeadlessAudioDevice device(clock, "", false);
  SoundObject sound;
  sound.decoder = kind;
  sound.file_data = std::vector<uint8_t>(data, data + size);
  sound.file_size = static_cast<uint32_t>(size);
  if (open_stream(sound, &device) != 0) {
    return;
  }
  sound.loop_back_position = 5;
  sound.loops_remaining = 3;
  if (seek_stream(sound, -20) != 0) {
    return;
  }
  for (int i = 0; i < 3 && fill_half(sound) == 0; ++i) {
    // Playing, so the mixer reads what was filled in the file's own layout (downmix, float
    // samples, the low-pass above the output rate).
    if (i == 0 && sound.device_buffer) {
      sound.device_buffer->play_looping();
    }
    sound.write_offset = sound.write_offset == 0 ? sound.buffer_size / 2 : 0;
    clock.advance(500);
  }
  device.catch_up();
}

}  // namespace mv::sound::test
