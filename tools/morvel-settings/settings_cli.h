// The command-line form of the settings program, for scripts and packagers.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace mv::settings {

// --show, --set NAME=VALUE..., --reset on the game folder; prints to `out`, errors to `err`.
// Returns the exit status: 0 done, 1 the file could not be read or written, 2 a bad name/value.
int run_show(const std::string& folder, std::FILE* out, std::FILE* err);
int run_set(const std::string& folder, const std::vector<std::string>& assignments, std::FILE* err);
int run_reset(const std::string& folder, std::FILE* err);

}  // namespace mv::settings
