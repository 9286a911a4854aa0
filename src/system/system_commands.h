// The commands that reach the disk and the desktop: files, the file cache, folders, starting
// programs.
#pragma once

#include <cstdint>

namespace mv {

struct Engine;

int8_t command_file(Engine& engine);        // 15
int8_t command_file_query(Engine& engine);  // 16
int8_t command_reg_read(Engine& engine);    // 60
int8_t command_system(Engine& engine);      // 94

// System variables 14 and 15 (the file list of SYSTEM 21).
void install_system_variables(Engine& engine);

}  // namespace mv
