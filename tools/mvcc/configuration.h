// The `config` block: screen size, caption and start-up options of the configuration file, with
// the checks the engine applies when it loads that file.
#pragma once

#include <cstdint>
#include <vector>

#include "ast.h"
#include "code_page.h"
#include "diagnostics.h"
#include "script/builder/script_file_builder.h"

namespace mv::mvcc {

struct GameConfiguration {
  build::Configuration file;
  int32_t data_count = 0;  // what scripts read from system variable 68
};

// Applies every `config` block (at most one in the whole program) to the defaults.
GameConfiguration read_configuration(const std::vector<ScriptUnit>& scripts,
                                     Diagnostics& diagnostics);

}  // namespace mv::mvcc
