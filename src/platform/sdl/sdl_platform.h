// The SDL backend: its input device, clock and dialogs, and the call that assembles them.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/dialog_layout.h"
#include "platform/dialog_paint.h"
#include "platform/environment.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_windows.h"

namespace mv::platform {

// Polled keyboard, mouse and cursor over SdlWindows; `windows` must outlive it.
class SdlInput final : public InputDevice {
 public:
  explicit SdlInput(SdlWindows& windows) : windows_(windows) {}
  void read_key_state(std::array<uint8_t, 256>& state) override;
  CursorPoint cursor_position(WindowId window) override;
  void move_cursor(WindowId window, int x, int y) override;
  void show_cursor(bool shown) override;
  void set_cursor_shape(CursorShape shape) override;
  int joystick_count() override;

 private:
  SdlWindows& windows_;
};

class SdlClock final : public Clock {
 public:
  uint32_t now_ms() override;
  void sleep_ms(uint32_t ms) override;
  WallTime wall_time() override;
};

// Boxes and dialogs drawn by the engine in a small modal SDL window with the font layer, so
// Japanese text shows whatever fonts the X server has; SDL's own box only where that window
// cannot be made. `windows` (may be null) gives the owner window; it must outlive this.
class SdlDialogs final : public Dialogs {
 public:
  explicit SdlDialogs(SdlWindows* windows);
  ~SdlDialogs() override;
  BoxAnswer message_box(const MessageBoxRequest& request) override;
  void error_dialog(const ErrorDialogRequest& request) override;
  bool input_box(const InputBoxRequest& request, std::string& text) override;
  std::string choose_folder(const std::string& title, const std::string& initial) override;
  void flash_taskbar(uint32_t count, uint32_t interval_ms) override;

 private:
  // Runs one dialog until a button ends it, calling `pressed` for the buttons that do not
  // (with the layout the state's places refer to); false when its window cannot be made.
  using Pressed = std::function<void(int index, const DialogLayout& layout)>;
  bool run(const DialogSpec& spec, DialogState& state, const Pressed& pressed);
  DialogGlyphs* glyphs();

  SdlWindows* windows_;
  std::unique_ptr<fonts::FontSystem> fonts_;  // made on the first dialog
  std::unique_ptr<DialogGlyphs> glyphs_;
  bool fonts_tried_ = false;
};

class SdlClipboard final : public Clipboard {
 public:
  void set_text(std::string_view sjis) override;
  bool get_text(std::string& sjis) override;
};

// The display devices, display modes and sound devices SDL knows.
void probe_sdl_devices(EnvironmentInfo& info);

// Fills `platform` with the SDL backend; false with the reason when there is no display.
bool make_sdl_platform(const PlatformOptions& options, Platform& platform, std::string& error);

}  // namespace mv::platform
