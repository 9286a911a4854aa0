// The environment report that starts a fresh information log when the settings ask for it:
// system, processor, memory, screen, display devices, sound devices and display modes.
#pragma once

#include <cstdint>

#include "platform/environment.h"
#include "platform/window_system.h"

namespace mv {

struct Engine;

struct EnvironmentFacts {
  int32_t os_code = 0;
  int32_t cores_used = 1;  // compositor workers
  platform::DesktopInfo desktop;
};

// Deletes the information log and writes the report as its first lines.
void write_environment_report(Engine& engine, const EnvironmentFacts& facts,
                              const platform::EnvironmentInfo& info);

}  // namespace mv
