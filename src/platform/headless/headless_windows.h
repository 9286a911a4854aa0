// Headless windows: records with a virtual desktop position, the last frame kept when tests ask,
// and events made from a script of timed input actions (one step per poll_events call).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/input_script.h"
#include "platform/input_device.h"
#include "platform/instance_guard.h"
#include "platform/window_system.h"

namespace mv::platform {

struct HeadlessWindow {
  WindowId id = kNoWindow;
  bool open = false;
  std::string caption;  // Shift-JIS, as given
  int x = 0;            // client origin on the virtual desktop
  int y = 0;
  int width = 0;        // client size
  int height = 0;
  bool shown = false;
  bool resizable = false;
  bool minimised = false;
  bool maximised = false;
  bool active = false;
  bool maximisable = false;
  bool full_screen = false;
  int menu_rows = 0;  // the bar above the picture; positions stay the picture's
  // The full-screen strip, as show_strip gave it (drawable pixels are the picture's here).
  std::vector<uint8_t> strip;
  int strip_width = 0;
  int strip_height = 0;
  DisplayMode full_screen_mode;  // all zero: over the desktop as it is
  int windowed_x = 0;            // where full screen found the window
  int windowed_y = 0;
  std::vector<ShapeRect> shape;  // empty: unshaped
  std::function<bool(int, int)> draggable;  // the picture it may be moved by; empty: none
  int drags = 0;  // left clicks the desktop took to move the window
  int raised = 0;  // bring_to_front calls
  // The last frame presented, tightly packed (width * 4 bytes a row), when the windows keep
  // frames; all black after blank(). Its size and the count are kept either way.
  std::vector<uint8_t> frame;
  int frame_width = 0;
  int frame_height = 0;
  uint64_t presents = 0;
};

// What the headless InputDevice reports; the script and the cursor calls change it.
struct HeadlessInputState {
  std::array<uint8_t, 256> keys{};
  int cursor_x = 0;  // on the virtual desktop
  int cursor_y = 0;
  bool cursor_shown = true;
  CursorShape cursor_shape = CursorShape::Arrow;
  int joysticks = 0;
};

class HeadlessWindows final : public WindowSystem {
 public:
  // `guard`, when given, is asked for raise requests on every poll; it must outlive this.
  explicit HeadlessWindows(InstanceGuard* guard = nullptr) : guard_(guard) {}

  DesktopInfo desktop() override { return desktop_info; }
  WindowId create_window(const WindowDesc& desc, std::string& error) override;
  void destroy_window(WindowId window) override;
  void set_caption(WindowId window, std::string_view caption_sjis) override;
  void show(WindowId window, bool shown) override;
  void minimise(WindowId window) override;
  void maximise(WindowId window) override;
  void restore(WindowId window) override;
  void bring_to_front(WindowId window) override;
  WindowStatus status(WindowId window) override;
  int present(WindowId window, const FrameView& frame) override;
  void blank(WindowId window) override;
  void set_client_size(WindowId window, int width, int height) override;
  void move_to(WindowId window, int x, int y) override;
  void set_maximisable(WindowId window, bool maximisable) override;
  void set_menu_rows(WindowId window, int rows) override;
  void show_strip(WindowId window, const FrameView* strip) override;
  std::vector<DisplayMode> display_modes() override { return modes; }
  bool enter_full_screen(WindowId window, const DisplayMode* mode, std::string& error) override;
  void leave_full_screen(WindowId window) override;
  void set_scale_mode(ScaleMode mode) override { scale_mode = mode; }
  bool set_shape(WindowId window, const std::vector<ShapeRect>& rects,
                 std::string& error) override;
  void set_drag_test(WindowId window, std::function<bool(int x, int y)> draggable) override;
  void poll_events(std::vector<Event>& events) override;

  // Replaces the script; actions of frames already past are delivered at the next poll.
  void set_script(std::vector<ScriptAction> actions);
  // poll_events calls so far: the frame whose actions the next poll delivers.
  uint32_t frame() const { return frame_; }
  const HeadlessWindow* window(WindowId window) const;
  bool dump_png(WindowId window, const std::string& path, std::string& error) const;

  DesktopInfo desktop_info{1920, 1080, 32, 60};
  // What display_modes lists; the desktop's own mode among them.
  std::vector<DisplayMode> modes{{1920, 1080, 32, 60}, {1280, 1024, 32, 60}, {1280, 720, 32, 60},
                                 {1024, 768, 32, 60},  {800, 600, 32, 60},   {640, 480, 32, 60}};
  // The display, as the last full screen left it (the desktop's size when windowed).
  DisplayMode display{1920, 1080, 32, 60};
  bool refuse_mode_change = false;  // the desktop refuses every switch of the display mode
  bool can_shape = true;
  // present() copies each frame into the window's `frame` (tests, dump_png). Off, a run pays
  // no copy: its dumps read the engine's own picture.
  bool keep_frames = false;
  ScaleMode scale_mode = ScaleMode::Fit;
  HeadlessInputState input;
  // Shared with the dialogs, which take the answers the script gave.
  std::shared_ptr<ScriptedAnswers> answers = std::make_shared<ScriptedAnswers>();
  // Script lines whose window was not open when their frame came (their action was dropped).
  std::vector<int> skipped_lines;

 private:
  HeadlessWindow* find(WindowId window);
  WindowId first_open() const;
  void queue(EventType type, WindowId window);
  void activate(WindowId window);
  void deactivate(WindowId window);
  void apply(const ScriptAction& action);
  void apply_key(const ScriptAction& action);
  void apply_mouse(const ScriptAction& action, HeadlessWindow& w);

  std::vector<HeadlessWindow> windows_;  // index = id - 1
  std::vector<Event> queued_;
  std::vector<ScriptAction> script_;
  size_t next_action_ = 0;
  uint32_t frame_ = 0;
  InstanceGuard* guard_;
  int stop_signals_seen_ = 0;  // stop signals already turned into a quit request
};

// The input device over a HeadlessWindows' state; `windows` must outlive it.
class HeadlessInput final : public InputDevice {
 public:
  explicit HeadlessInput(HeadlessWindows& windows) : windows_(windows) {}
  void read_key_state(std::array<uint8_t, 256>& state) override;
  CursorPoint cursor_position(WindowId window) override;
  void move_cursor(WindowId window, int x, int y) override;
  void show_cursor(bool shown) override;
  void set_cursor_shape(CursorShape shape) override;
  int joystick_count() override { return windows_.input.joysticks; }

 private:
  HeadlessWindows& windows_;
};

}  // namespace mv::platform
