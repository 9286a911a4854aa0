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

// A started program that the caller watches until it ends.
struct ChildProcess {
  pid_t pid = -1;
};

// Starts it; false with `error` when it could not be started.
bool start_child(const std::string& program, const std::vector<std::string>& arguments,
                 ChildProcess& child, std::string& error);
// True once it has ended (it is reaped then, and true again on every later call).
bool child_ended(ChildProcess& child);
// Ends it if it still runs, and reaps it.
void stop_child(ChildProcess& child);

// This process's id, and its parent's.
int process_id();
int parent_process_id();

// The running executable's full path; empty when the system does not say.
std::string executable_path();

}  // namespace mv::platform
