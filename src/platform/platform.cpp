/*
 * Tries a table of backends in order and keeps the first that starts, collecting the reasons of
 * those that failed.
 */
#include "platform/platform.h"

#include "platform/headless/headless.h"
#include "platform/sdl/sdl_platform.h"

namespace mv::platform {

namespace {

struct Backend {
  const char* name;
  bool on_demand_only;  // used only when asked for, unless every other one failed
  bool (*make)(const PlatformOptions& options, Platform& platform, std::string& error);
};

// The order is the order of preference.
constexpr Backend kBackends[] = {
    {"sdl", false, make_sdl_platform},
    {"headless", true, make_headless_platform},
};

}  // namespace

bool make_platform(const PlatformOptions& options, Platform& platform, std::string& error) {
  std::string why;
  for (const Backend& b : kBackends) {
    if (options.headless && !b.on_demand_only) {
      continue;
    }
    std::string failure;
    if (b.make(options, platform, failure)) {
      // Success still hands back the earlier failures; the text is empty when the first backend
      // tried started.
      error = why;
      return true;
    }
    // Joins as "sdl: reason; headless: reason".
    why += (why.empty() ? "" : "; ") + std::string(b.name) + ": " + failure;
  }
  error = why;
  return false;
}

}  // namespace mv::platform
