// Asking for memory that is about to be written to be mapped at once.
#pragma once

#include <cstddef>

namespace mv::platform {

// Maps the whole pages of [data, data + size) in one call to the system, where writing them
// would fault once a page; on a virtual machine a fault can cost as much as reading a few pages
// of a cached file. The contents stay as they are. Does nothing where the system cannot.
void prefault(void* data, size_t size);

}  // namespace mv::platform
