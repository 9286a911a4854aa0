// The version of the engine and its tools: one number for all, set in the top CMakeLists.
#pragma once

namespace mv {

extern const char kVersion[];

}  // namespace mv
