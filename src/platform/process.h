// Starting other programs, and where this one lives. Arguments are always a list: nothing here
// goes through a command interpreter.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace mv::platform {

// Starts `program` (searched on PATH when it names no folder) and does not wait for it; the
// child is reaped in the background. False with the reason in `error`.
bool start_process(const std::string& program, const std::vector<std::string>& arguments,
                   std::string& error);

// Starts it and returns once it has ended. False with `error` when it could not be started.
bool run_process(const std::string& program, const std::vector<std::string>& arguments,
                 std::string& error);

// Runs it and returns what it wrote on its standard output (at most 64 KiB, the final line
// ends removed); empty when it could not be started.
std::string run_for_output(const std::string& program, const std::vector<std::string>& arguments);

// The running executable's full path; empty when the system does not say.
std::string executable_path();

}  // namespace mv::platform
