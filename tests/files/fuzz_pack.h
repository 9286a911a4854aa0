// Shared by the pack fuzz targets: the input becomes the only pack of a fresh engine's folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "files/pack_index.h"
#include "support/test_engine.h"

namespace mv::test {

inline int index_fuzz_pack(TestEngine& t, const uint8_t* data, size_t size) {
  t.write_file("data.mpf", std::string(reinterpret_cast<const char*>(data), size));
  return build_pack_index(t.engine);
}

}  // namespace mv::test
