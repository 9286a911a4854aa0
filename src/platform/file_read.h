// Reading an open file at an offset without moving it: one call to the system where a seek and
// a read take two, which counts when start-up reads a hundred packs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace mv::platform {

// Reads up to `size` bytes at `offset`. The bytes read (fewer only where the file ends), or -1 on
// an error. The stream must be unbuffered, so no stdio buffer holds bytes of the file.
int64_t read_file_at(std::FILE* f, uint64_t offset, void* out, size_t size);

// The size of an open file, or -1.
int64_t open_file_size(std::FILE* f);

}  // namespace mv::platform
