// Starting another program, and where this one lives.
#pragma once

#include <string>
#include <vector>

namespace mv::platform {

// Starts `path` with `arguments` (not counting the program name) and does not wait for it.
// False with the reason in `error`.
bool start_process(const std::string& path, const std::vector<std::string>& arguments,
                   std::string& error);

// The running executable's full path; empty when the system does not say.
std::string executable_path();

}  // namespace mv::platform
