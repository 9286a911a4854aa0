// Ogg images through vorbisfile's in-memory callbacks and the Ogg stream. Every page's checksum
// is computed afresh first, so that mutated pages reach the Vorbis packet decoder instead of
// being dropped by the page layer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/fuzz_sound.h"
#include "sound/ogg_pages.h"

// Debian's libvorbisfile 1.3.7 loses 8 bytes inside ov_open_callbacks on some damaged files (its
// serial-number list, on a path that fails), with nothing of ours on the way: not ours to fix,
// and no reason to stop fuzzing what lies behind it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisfile.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(data, data + size);
  mv::sound::test::fix_page_checksums(file);
  mv::sound::test::fuzz_stream(file.data(), file.size(), mv::sound::DecoderKind::Ogg);
  return 0;
}
