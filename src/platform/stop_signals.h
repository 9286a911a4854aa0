// SIGTERM, SIGINT and SIGHUP ask the program to end. The first one becomes the system's quit
// request in the event loops of every backend (the run then closes in order: its shutdown
// writes what is pending and removes its files); a second one ends the program at once, after
// removing the files registered for that case, for a run too busy to see the first.
//
// The handler only counts and, the second time, removes files and re-raises: the loops poll the
// count. The count and the file table are the process's own, as signal dispositions are.
#pragma once

#include <string>

namespace mv::platform {

// Installs the handler for the three signals, except where the program was started with a
// signal ignored (nohup, a background job): that one stays ignored. Once per process, by the
// program's entry; false with the reason in `error`.
bool install_stop_signals(std::string& error);

// The number of stop signals received so far.
int stop_signal_count();
// The last one received ("SIGTERM", "SIGINT", "SIGHUP"; empty before any), for the line saying
// why the run ended.
const char* last_stop_signal_name();

// True when a stop signal arrived since the count in `seen`, which is brought up to date.
bool take_stop_request(int& seen);

// Files an abrupt end removes: the instance lock and socket while they exist. Paths longer than
// the table keeps are not kept.
void register_abrupt_end_file(const std::string& path);
void unregister_abrupt_end_file(const std::string& path);

}  // namespace mv::platform
