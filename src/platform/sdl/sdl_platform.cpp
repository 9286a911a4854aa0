/*
 * Assembles the SDL backend: checks the environment for a display, opens SDL's windows, then
 * builds the platform's other parts around them.
 */
#include "platform/sdl/sdl_platform.h"

#include <cstdlib>

namespace mv::platform {

namespace {

bool has_env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

}  // namespace

bool make_sdl_platform(const PlatformOptions& options, Platform& platform, std::string& error) {
  // SDL_VIDEODRIVER names a driver on purpose (for instance the dummy one in tests).
  if (!has_env("DISPLAY") && !has_env("WAYLAND_DISPLAY") && !has_env("SDL_VIDEODRIVER")) {
    error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return false;
  }
  // Made first, because the windows get a plain pointer to it. `platform` is not touched before
  // the windows are open, so a failure leaves it as it was.
  auto instance = std::make_unique<InstanceGuard>(options.runtime_folder);
  std::unique_ptr<SdlWindows> windows = SdlWindows::open(instance.get(), error);
  if (!windows) {
    return false;
  }
  platform.backend = "sdl";
  platform.clock = std::make_unique<SdlClock>();
  platform.dialogs = std::make_unique<SdlDialogs>(windows.get());
  platform.clipboard = std::make_unique<SdlClipboard>();
  platform.shell = std::make_unique<DesktopShell>();
  platform.registry = std::make_unique<Registry>(options.registry_file);
  platform.instance = std::move(instance);
  platform.input = std::make_unique<SdlInput>(*windows);
  // Dialogs and input already point at the windows; moving the owner does not change the object's
  // address.
  platform.windows = std::move(windows);
  return true;
}

}  // namespace mv::platform
