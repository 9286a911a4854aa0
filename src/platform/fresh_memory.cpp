/*
 * Shrinks a byte range to the whole pages inside it and asks the system to map them writable in
 * one madvise call.
 */
#include "platform/fresh_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14; older kernels refuse it, which is harmless
#endif

namespace mv::platform {

void prefault(void* data, size_t size) {
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  // Rounds up here and down for the end, so partly covered pages are left alone: with 4096-byte
  // pages, address 5000 and size 10000 give 8192 to 12288, one page.
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(page - 1);
  if (end > begin) {
    // The result is ignored, as a refusal only means the pages fault in when written.
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
  }
}

}  // namespace mv::platform
