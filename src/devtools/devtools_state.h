// The developer tools' state: how long the compiler link waits for the compiler.
#pragma once

#include <cstdint>

namespace mv {

struct DevtoolsState {
  // A compiler that neither hands over nor ends within this time is stopped.
  uint32_t compiler_timeout_ms = 120000;
};

}  // namespace mv
