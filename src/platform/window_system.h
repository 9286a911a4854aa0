// Top-level windows, their pictures and the events they receive. The engine keeps its own window
// records (size, state, input); this layer only opens the windows, shows frames in them and turns
// what the desktop reports into engine-level events.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/environment.h"  // DisplayMode
#include "platform/picture_placement.h"
#include "platform/virtual_keys.h"

namespace mv::platform {

// 1, 2, 3... in creation order; never reused within a run.
using WindowId = uint32_t;
inline constexpr WindowId kNoWindow = 0;

struct WindowDesc {
  std::string caption;  // Shift-JIS
  int client_width = 640;
  int client_height = 480;
  bool shown = false;
  bool resizable = false;
  bool centred = true;  // centred on the desktop; otherwise the client area starts at x, y
  int x = 0;
  int y = 0;
};

struct WindowStatus {
  bool exists = false;
  bool shown = false;
  bool minimised = false;
  bool maximised = false;
  bool active = false;  // has the keyboard focus
  int width = 0;        // current client size in points
  int height = 0;
  int x = 0;  // client area's top-left corner on the desktop, in points
  int y = 0;
  bool full_screen = false;
};

struct DesktopInfo {
  int width = 0;
  int height = 0;
  int bits_per_pixel = 32;
  int refresh_rate = 0;  // Hz; 0 when not known
};

// A window's shape: the rectangles (client pixels, right and bottom exclusive) that stay; the
// rest of the client area is cut away.
struct ShapeRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// A picture to show: 32-bit blue, green, red, unused bytes per pixel, rows top-down.
struct FrameView {
  const uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;  // bytes from one row to the next
};

// The frame's rows, packed (width * 4 bytes a row), into `out`: for a backend that keeps a
// frame past the call that gave it.
inline void copy_packed(const FrameView& frame, std::vector<uint8_t>& out) {
  const size_t row = static_cast<size_t>(frame.width) * 4;
  out.resize(row * static_cast<size_t>(frame.height));
  for (size_t y = 0; y < static_cast<size_t>(frame.height); y++) {
    const uint8_t* src = frame.pixels + y * static_cast<size_t>(frame.stride);
    std::copy(src, src + row, out.begin() + static_cast<std::ptrdiff_t>(row * y));
  }
}

enum class EventType : uint8_t {
  CloseRequest,     // the user asked to close the window (close box, window menu, Alt+F4)
  Activated,        // the window got the keyboard focus
  Deactivated,      // ... and lost it
  Minimised,
  Maximised,
  Restored,         // back from minimised or maximised
  Resized,          // width, height: new client size in points
  Exposed,          // the window's picture must be drawn again
  MouseMove,        // x, y
  MouseButtonDown,  // button, x, y
  MouseButtonUp,    // button, x, y
  MouseWheel,       // wheel
  KeyDown,          // key, repeat
  KeyUp,            // key
  TextInput,        // text
  DropFiles,        // files, in the order dropped
  RaiseRequest,     // a second start of this game asked this instance to come to the front
  Quit,             // the system asks the program to end (signal, session end); no window
};

// One tagged struct for every event; the fields a type does not list stay at their defaults.
struct Event {
  EventType type = EventType::Quit;
  WindowId window = kNoWindow;
  // Mouse positions are picture pixels of the window's client area, as the engine sized it:
  // letterbox bars and scaling are taken out, so a point left of or above the picture is < 0.
  int x = 0;
  int y = 0;
  // Mouse events: the same point in the window's drawable pixels (the screen's in full screen),
  // for what is drawn at the screen's resolution over the picture (the full-screen strip).
  int window_x = 0;
  int window_y = 0;
  int width = 0;
  int height = 0;
  uint8_t button = 0;  // kVkLeftButton, kVkRightButton or kVkMiddleButton
  int wheel = 0;       // 120 per notch, positive away from the user
  uint8_t key = 0;     // Win32 virtual-key code; Shift, Ctrl and Alt come as 16, 17, 18
  bool repeat = false;
  bool alt = false;  // a key went down with Alt held (as the key message says, not the state now)
  std::string text;                // Shift-JIS
  std::vector<std::string> files;  // Shift-JIS paths
};

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // The desktop the windows open on. Called at start-up.
  virtual DesktopInfo desktop() = 0;

  // Opens a window; kNoWindow and a reason in `error` on failure. The window belongs to this
  // layer until destroy_window (or until the WindowSystem is destroyed). Rare.
  virtual WindowId create_window(const WindowDesc& desc, std::string& error) = 0;
  // Closes the window for good; later calls naming it do nothing. Its events still queued are
  // dropped.
  virtual void destroy_window(WindowId window) = 0;

  // The calls below do nothing for a window that does not exist. Rare (script commands).
  virtual void set_caption(WindowId window, std::string_view caption_sjis) = 0;
  virtual void show(WindowId window, bool shown) = 0;
  virtual void minimise(WindowId window) = 0;
  virtual void maximise(WindowId window) = 0;
  virtual void restore(WindowId window) = 0;
  // Raises the window above the others and gives it the focus.
  virtual void bring_to_front(WindowId window) = 0;
  // Cheap; may be called every frame.
  virtual WindowStatus status(WindowId window) = 0;

  // Shows a frame in the window. Once per window per drawn frame. Returns 0, or -1 when the
  // window does not exist or the frame is unusable.
  // The pixels stay the caller's and may be read during this call only: they are the engine's
  // (a window's root layer, or the menu overlay that all windows share), changed by the next
  // composition or the next window's menus and freed with the layer. A backend that needs them
  // later copies them here: the SDL one into its texture, the headless one only when told to
  // keep frames (tests); a headless run's dumps read the engine's own picture.
  virtual int present(WindowId window, const FrameView& frame) = 0;
  // Paints the whole client area black and forgets the last frame. Rare.
  virtual void blank(WindowId window) = 0;

  // Client size and position. A resizable window keeps the picture's aspect ratio with bars.
  virtual void set_client_size(WindowId window, int width, int height) = 0;
  virtual void move_to(WindowId window, int x, int y) = 0;
  // The top `rows` rows of the frames shown from now on are the window's menu bar, standing
  // above its picture: the client area grows by them (and shrinks back at 0), the sizes this
  // layer reports leave them out, positions (move_to, status) are the picture's corner, and
  // mouse positions count from the picture's top, the bar's rows being negative. Cheap when
  // nothing changes; may be called every frame.
  virtual void set_menu_rows(WindowId window, int rows) = 0;
  // In full screen, a picture drawn over the scaled one from the screen's top-left corner at
  // the screen's own resolution (a pixel a drawable pixel), blended by its alpha: the menu
  // strip and the menus that open from it. Null takes it away; outside full screen it is not
  // shown. The pixels are copied. Rare (when the menus change).
  virtual void show_strip(WindowId window, const FrameView* strip) = 0;
  // Whether the desktop offers to maximise (or resize) the window.
  virtual void set_maximisable(WindowId window, bool maximisable) = 0;

  // The modes the display can be switched to, in the order the desktop lists them.
  virtual std::vector<DisplayMode> display_modes() = 0;
  // Full screen: with a mode the display is switched to it; without one the window covers the
  // desktop as it is. Either way the picture is scaled into it with bars. False with the reason
  // when the desktop refuses (the window then stays as it was).
  virtual bool enter_full_screen(WindowId window, const DisplayMode* mode, std::string& error) = 0;
  // Back to the window it was, the display back in the desktop's mode.
  virtual void leave_full_screen(WindowId window) = 0;
  // For every window from here on.
  virtual void set_scale_mode(ScaleMode mode) = 0;

  // Cuts the window to the rectangles (no rectangles: the window goes back to its full shape).
  // False with the reason when the desktop cannot shape windows; the window then keeps its shape.
  virtual bool set_shape(WindowId window, const std::vector<ShapeRect>& rects,
                         std::string& error) = 0;

  // Lets the player move the window by its picture: `draggable` is asked, with a point of the
  // picture in picture pixels, whenever the left button goes down in the window; where it says
  // true the desktop moves the window with the mouse and the click is not reported. An empty
  // function ends it.
  virtual void set_drag_test(WindowId window, std::function<bool(int x, int y)> draggable) = 0;

  // Appends every event that arrived since the last call. Called once per main-loop pass and by
  // nested dialog loops; never blocks. The key state and cursor position that InputDevice reports
  // are brought up to date by this call.
  virtual void poll_events(std::vector<Event>& events) = 0;
};

}  // namespace mv::platform
