// The commands that reach the disk and the desktop: files, the file cache, folders, starting
// programs.
#pragma once

#include <cstdint>

namespace mv {

struct Engine;

int8_t command_file(Engine& engine);        // 15
int8_t command_file_query(Engine& engine);  // 16

}  // namespace mv
