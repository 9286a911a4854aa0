// Applies arbitrary bytes as an engine settings file: every word is either taken or ignored.
#include <cstddef>
#include <cstdint>
#include <span>

#include "files/engine_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mv::EngineSettings settings;
  mv::apply_settings_words(settings, std::span<const uint8_t>(data, size));
  return settings.texture_size_limit <= 2 && settings.sampler_a <= 2 ? 0 : 1;
}
