// The four window records (the main window and three sub-windows) and the engine-wide window
// state that the window procedure fills and scripts read: requests, dropped files, mouse and
// key fields.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_system.h"

namespace mv {

struct Engine;

inline constexpr int kWindowRecordCount = 4;  // 0 the main window, 1 to 3 sub-windows

// What the user's close request does.
enum CloseReason : uint8_t {
  kCloseRaisesRequest = 0,  // only sets the script-visible close request
  kCloseAsksFirst = 1,      // asks for confirmation, then closes and quits
  kCloseAndQuit = 2,        // closes and quits (the engine's own close request)
  kCloseOnly = 3,           // closes the window without quitting
};

struct WindowRecord {
  int32_t index = 0;
  int32_t client_width = 0;  // drawing size in pixels
  int32_t client_height = 0;
  // Both positive while the window takes part in frame pacing; shown also carries the
  // configuration script's initial-show value for the main window.
  uint8_t shown = 0;
  uint8_t drawable = 0;
  uint8_t close_reason = kCloseRaisesRequest;
  uint8_t minimise_allowed = 0;
  std::string menu_name;       // empty for none
  uint8_t active = 0;
  int32_t mouse_x = 0;  // client pixels of the picture, may lie outside it
  int32_t mouse_y = 0;
  uint8_t outside = 0;  // 1 while the cursor is outside the client area
  // Cursor auto-hide (read for the main window).
  uint8_t auto_hidden = 0;
  uint32_t auto_hide_start = 0;
  uint8_t reappear_on_move = 0;
  uint8_t reappear_on_buttons = 0;
  uint8_t reappear_on_wheel = 0;
  // Set while the engine itself minimises the window, so the event is not taken for the user's.
  uint8_t minimising = 0;
  // Placed and named by WINDOW_SET.
  int32_t x = 0;
  int32_t y = 0;
  std::string caption;  // Shift-JIS, at most kMaxCaptionBytes
  uint8_t option = 0;   // on the main window, 1 keeps Alt+Enter from switching full screen
  std::string drag_path;  // the display object the window is dragged by; empty: none
  platform::WindowId window = platform::kNoWindow;
};

inline constexpr size_t kMaxCaptionBytes = 260;

// Dropped files: at most this many names of at most this many bytes each.
inline constexpr size_t kMaxDroppedFiles = 65536;
inline constexpr size_t kMaxDroppedNameBytes = 260;

struct WindowState {
  std::array<WindowRecord, kWindowRecordCount> records = make_records();
  // -1 for each window that has been destroyed or never opened.
  std::array<int8_t, kWindowRecordCount> closed_marker = {-1, -1, -1, -1};
  // While set the frame tick does nothing.
  uint8_t close_confirmation_open = 0;
  // Script-visible requests; scripts clear them.
  int64_t close_requested = 0;
  int64_t minimise_requested = 0;
  int64_t maximise_requested = 0;  // window index + 1
  int64_t last_menu_command = 0;
  std::vector<std::string> dropped_files;  // Shift-JIS
  // Written by the window procedure, read by the per-frame input update.
  int64_t mouse_buttons = 0;  // 1 left, 2 right, 4 middle: the last button pressed
  uint8_t mouse_moved = 0;    // 128 after a mouse move
  int32_t wheel = 0;          // signed delta of the last wheel turn, 120 a notch
  int64_t last_key = 0;       // virtual-key code of the last key down
  bool menu_bar_shown = false;  // the full-screen menu bar
  // Full screen of the main window.
  uint8_t full_screen = 0;
  bool full_screen_available = false;  // set by start-up; never in screen-saver mode
  int32_t full_screen_width = 0;       // the display size chosen when it was entered
  int32_t full_screen_height = 0;
  int32_t desktop_depth = 32;
  // The window follows its frame (set from the configuration script).
  bool resizable = false;
  // Installed by the shell: a movie of the graph method is playing. Scripts cannot switch full
  // screen meanwhile. Null: none plays.
  bool (*graph_movie_playing)(Engine& engine) = nullptr;

  static std::array<WindowRecord, kWindowRecordCount> make_records() {
    std::array<WindowRecord, kWindowRecordCount> r{};
    for (int i = 0; i < kWindowRecordCount; i++) {
      r[static_cast<size_t>(i)].index = i;
    }
    return r;
  }
};

// The record of a platform window, or null for a window the engine has no record of.
WindowRecord* record_of(Engine& engine, platform::WindowId window);

// Opens the main window centred on the desktop and fills record 0. False with the reason in the
// information log; the caller shows the message box.
bool create_main_window(Engine& engine, std::string_view caption_sjis, int32_t width,
                        int32_t height, bool shown, bool resizable);

// Shows or hides window `index` and records it in its shown byte.
void show_window(Engine& engine, int index, bool shown);

// Closes window `index` as its close reason says: the window goes, and unless the reason is
// "close only" the engine halts and the program quits.
void close_window(Engine& engine, int index);

// The engine's own close: the main window goes with the reason "close and quit".
void close_main_window(Engine& engine);

// Shutdown: every window still open goes, whatever its close reason.
void destroy_windows(Engine& engine);

// Minimises a window for a script; its minimise event is then not a user request.
void minimise_window(Engine& engine, int index);

}  // namespace mv
