// How many processors this process may run on.
#pragma once

namespace mv::platform {

// The processors in the process's affinity mask (what `taskset` or a container allows), at least
// 1; the machine's count when the system does not say.
int available_processors();

}  // namespace mv::platform
