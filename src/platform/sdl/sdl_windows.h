// SDL windows: each shows its frames through SDL's renderer where a GPU draws, else through its
// window surface (sdl_present.h); frames are scaled up with letterboxing when the window is larger
// than the picture. This object is the SDL video session:
// it starts SDL's video on open and ends it when destroyed, and keeps the keyboard map and the
// cursors that SdlInput uses.
#pragma once

#include <SDL.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/input_device.h"
#include "platform/instance_guard.h"
#include "platform/picture_placement.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_present.h"
#include "platform/window_system.h"

namespace mv::platform {

class SdlWindows final : public WindowSystem {
 public:
  // Starts SDL's video; null with the reason when no window can be opened (no display).
  // `guard`, when given, is asked for raise requests on every poll and must outlive this.
  static std::unique_ptr<SdlWindows> open(InstanceGuard* guard, std::string& error);
  ~SdlWindows() override;
  SdlWindows(const SdlWindows&) = delete;
  SdlWindows& operator=(const SdlWindows&) = delete;

  DesktopInfo desktop() override;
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
  std::vector<DisplayMode> display_modes() override;
  bool enter_full_screen(WindowId window, const DisplayMode* mode, std::string& error) override;
  void leave_full_screen(WindowId window) override;
  void set_scale_mode(ScaleMode mode) override { scale_mode_ = mode; }
  bool set_shape(WindowId window, const std::vector<ShapeRect>& rects,
                 std::string& error) override;
  void set_drag_test(WindowId window, std::function<bool(int x, int y)> draggable) override;
  void poll_events(std::vector<Event>& events) override;

  // Draws the window's last frame again, without showing it, and reads the drawable back as
  // blue, green, red, alpha rows. For checks and screenshots; slow.
  bool read_back(WindowId window, std::vector<uint8_t>& pixels, int& width, int& height,
                 std::string& error);

  // Draws a window's last frame again where the desktop says its picture was lost or resized
  // (for the loops of modal dialogs, which take every event while they run).
  void repaint(const SDL_WindowEvent& e);

  // For SdlInput and SdlDialogs.
  SDL_Window* sdl_window(WindowId window) const;
  SDL_Window* first_sdl_window() const;
  PicturePlacement placement(WindowId window) const;
  // Renderer or Surface once the first window has been made.
  PresentPath present_path() const { return path_; }
  const KeyMap& key_map() const { return keys_; }
  // The presses seen in events since the last call, which starts a new latch.
  PressLatch take_presses();
  // Loads the shape on first use; a shape the system cannot make leaves the cursor as it is.
  void set_cursor(CursorShape shape);

 private:
  struct Window {
    WindowId id = kNoWindow;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;  // null on the surface
    SDL_Texture* texture = nullptr;    // the renderer's last frame
    int frame_width = 0;               // the last frame's size
    int frame_height = 0;
    bool has_frame = false;
    int client_width = 0;  // as asked for: the picture size until a frame is shown
    int client_height = 0;
    bool focus_reported = false;  // the desktop has said whether it has the focus
    bool resizable = false;       // as created
    bool full_screen = false;
    int menu_rows = 0;  // the frame's top rows that are the menu bar, above the client size
    // The full-screen strip, at the screen's resolution: its pixels, and on the renderer its
    // texture, made again when the pixels change.
    std::vector<uint8_t> strip_pixels;
    int strip_width = 0;
    int strip_height = 0;
    SDL_Texture* strip = nullptr;
    bool strip_changed = false;
    int windowed_x = 0;  // where full screen found the window
    int windowed_y = 0;
    // Where the game put the client area, checked for a while after the move: a window manager
    // that has not yet told its frame's edges gets the frame put there instead.
    int asked_x = 0;
    int asked_y = 0;
    int placing_polls = 0;
    // A shaped window presents on its surface: SDL drops the shape of a window that gets a
    // renderer of its own.
    bool shaped = false;
    // Presents through the window surface, which keeps its last frame for the next surface.
    bool on_surface = false;
    std::vector<uint8_t> kept;
    FrameView kept_view;
    std::function<bool(int, int)> draggable;  // empty: the window is not moved by its picture
    const SdlWindows* owner = nullptr;        // for the hit test, which SDL calls with the window
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();
  };

  static constexpr int kMaxFrameSide = 16384;

  explicit SdlWindows(InstanceGuard* guard);
  Window* find(WindowId window) const;
  Window* find_sdl(Uint32 sdl_id) const;
  PicturePlacement placement_of(const Window& w) const;
  // sdl_present.cpp: a renderer, or the surface where the path is the surface.
  bool attach_presenter(Window& w, std::string& error);
  bool attach_surface(Window& w);
  void release_renderer(Window& w);
  void drawable_size(const Window& w, int& width, int& height) const;
  void draw(Window& w);
  // The full-screen strip over what draw() put on the surface, or as the renderer's texture.
  void paint_strip(SDL_Surface& target, Window& w);
  bool strip_texture(Window& w);
  bool make_shaped(Window& w, std::string& error);
  static SDL_HitTestResult hit_test(SDL_Window* window, const SDL_Point* point, void* data);
  void install_hit_test(Window& w);
  bool upload(Window& w, const FrameView& frame);
  void show_drawn(Window& w);
  void settle_position(Window& w);
  void translate(const SDL_Event& e, std::vector<Event>& events);
  void window_pixel(const Window& w, int point_x, int point_y, Event& e) const;
  void translate_window_event(const SDL_WindowEvent& e, std::vector<Event>& events);

  std::vector<std::unique_ptr<Window>> windows_;
  WindowId next_id_ = 1;
  // Counts as active until the desktop reports its focus: window managers tell late or not at
  // all, and the first frames must not run as if the player had switched away.
  WindowId first_shown_ = kNoWindow;
  InstanceGuard* guard_;
  int stop_signals_seen_ = 0;  // stop signals already turned into a quit request
  KeyMap keys_;
  PressLatch presses_;
  std::array<SDL_Cursor*, 14> cursors_{};
  Event drop_;  // files of a drop in progress
  bool dropping_ = false;
  ScaleMode scale_mode_ = ScaleMode::Fit;
  PresentPath path_ = PresentPath::Undecided;
};

}  // namespace mv::platform
