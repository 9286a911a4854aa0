// The streaming decoders behind a sound object: open the loaded file image, seek to a position
// in ms, and fill half of the two-second device buffer with exactly one second of PCM.
// Each returns 0 or a negative sound error number; the sound thread reports and stops on one.
#pragma once

#include <cstdint>

#include "platform/audio_device.h"
#include "sound/sound_object.h"

namespace mv::sound {

// Parses the file, sets total length, loop end, format, byte rate and buffer size, allocates the
// decode and carry buffers and creates the device buffer. Does nothing without a device.
int open_stream(SoundObject& sound, platform::AudioDevice* device);
// Sets stream position, decoder position and pending silence (negative ms: leading silence).
int seek_stream(SoundObject& sound, int64_t ms);
// One second into the device buffer at the write offset, looping and padding as the object says.
int fill_half(SoundObject& sound);

// The steps both kinds share.
int make_stream_buffers(SoundObject& sound, platform::AudioDevice& device, int first_error);
// Steps 1 to 3 of a seek: clamps ms and sets pending silence and stream position.
int64_t seek_stream_position(SoundObject& sound, int64_t ms);

int open_ogg(SoundObject& sound, platform::AudioDevice& device);
int seek_ogg(SoundObject& sound, int64_t ms);
int fill_ogg(SoundObject& sound);
int open_wav(SoundObject& sound, platform::AudioDevice& device);
int seek_wav(SoundObject& sound, int64_t ms);
int fill_wav(SoundObject& sound);

}  // namespace mv::sound
