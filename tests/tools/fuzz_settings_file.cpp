// The settings program's reading of mvcfg.dat made of arbitrary bytes: the file it would write
// back is whole, and the engine reads it exactly as it read the original.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "files/engine_settings.h"
#include "settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace s = mv::settings;
  const std::vector<uint8_t> bytes(data, data + std::min<size_t>(size, 4 * s::kWordCount));
  const std::vector<uint8_t> rewritten = s::bytes_of(s::mended(s::words_of(bytes)));
  mv::EngineSettings before, after;
  mv::apply_settings_words(before, bytes);
  mv::apply_settings_words(after, rewritten);
  if (rewritten.size() != 4 * s::kWordCount || !(before == after)) std::abort();
  return 0;
}
