// The RIFF WAVE parser over an in-memory file image: the chunk walk that finds `fmt ` and
// `data`, with the decoder's error numbers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sound/sound_object.h"

namespace mv::sound {

struct WavLayout {
  WaveFormat format;
  uint32_t data_offset = 0;
  uint32_t data_size = 0;  // cut to the bytes the image holds, in whole frames
};

// 0, or -10040 not RIFF, -10050 not WAVE, -10060 first sub-chunk not `fmt `, -10070 no `data`,
// -10080 a chunk runs past the file, -10090 the direct scan failed, -10200 not PCM (or a PCM
// layout no device plays: no channels, no rate, a block align that does not match).
int parse_wav(const uint8_t* image, size_t size, WavLayout& layout);

}  // namespace mv::sound
