// The RIFF WAVE parser over an in-memory file image: the chunk walk that finds `fmt ` and
// `data`, with the decoder's error numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "sound/sound_object.h"

namespace mv::sound {

struct WavLayout {
  WaveFormat format;
  uint32_t data_offset = 0;
  uint32_t data_size = 0;  // cut to the bytes the image holds, in whole frames
};

// 0, or -10040 not RIFF, -10050 not WAVE, -10060 no `fmt ` before `data` (LIST, bext and other
// chunks may come first; an odd-sized chunk may lack its pad byte), -10070 no `data`, -10080 a chunk before `data` runs past the file,
// -10090 the direct scan failed, -10200 neither PCM nor 32-bit float (WAVE_FORMAT_EXTENSIBLE with
// either subformat counts), or a layout no device plays: no channels, no rate, a block align
// that does not match. On -10200 `refusal` says what the file holds.
int parse_wav(const uint8_t* image, size_t size, WavLayout& layout, std::string& refusal);

}  // namespace mv::sound
