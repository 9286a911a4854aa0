// SDL windows: one renderer and one streaming texture per window; frames are scaled up with
// letterboxing when the window is larger than the picture. This object is the SDL video session:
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

  // For SdlInput and SdlDialogs.
  SDL_Window* sdl_window(WindowId window) const;
  SDL_Window* first_sdl_window() const;
  PicturePlacement placement(WindowId window) const;
  const KeyMap& key_map() const { return keys_; }
  // Loads the shape on first use; a shape the system cannot make leaves the cursor as it is.
  void set_cursor(CursorShape shape);

 private:
  struct Window {
    WindowId id = kNoWindow;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;  // the last frame
    int texture_width = 0;
    int texture_height = 0;
    bool has_frame = false;
    int client_width = 0;  // as asked for: the picture size until a frame is shown
    int client_height = 0;
    bool focus_reported = false;  // the desktop has said whether it has the focus
    bool resizable = false;       // as created
    bool full_screen = false;
    int windowed_x = 0;  // where full screen found the window
    int windowed_y = 0;
    // A shaped window draws with a software renderer on its surface (SDL drops the shape of a
    // window that gets a renderer of its own) and keeps its last frame for a new surface.
    bool shaped = false;
    std::vector<uint8_t> kept;
    FrameView kept_view;
    std::function<bool(int, int)> draggable;  // empty: the window is not moved by its picture
    const SdlWindows* owner = nullptr;        // for the hit test, which SDL calls with the window
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();
  };

  explicit SdlWindows(InstanceGuard* guard);
  Window* find(WindowId window) const;
  Window* find_sdl(Uint32 sdl_id) const;
  PicturePlacement placement_of(const Window& w) const;
  void draw(Window& w);
  bool make_shaped(Window& w, std::string& error);
  bool attach_surface_renderer(Window& w, std::string& error);
  static SDL_HitTestResult hit_test(SDL_Window* window, const SDL_Point* point, void* data);
  void install_hit_test(Window& w);
  bool upload(Window& w, const FrameView& frame);
  void show_drawn(Window& w);
  void translate(const SDL_Event& e, std::vector<Event>& events);
  void translate_window_event(const SDL_WindowEvent& e, std::vector<Event>& events);

  std::vector<std::unique_ptr<Window>> windows_;
  WindowId next_id_ = 1;
  // Counts as active until the desktop reports its focus: window managers tell late or not at
  // all, and the first frames must not run as if the player had switched away.
  WindowId first_shown_ = kNoWindow;
  InstanceGuard* guard_;
  int stop_signals_seen_ = 0;  // stop signals already turned into a quit request
  KeyMap keys_;
  std::array<SDL_Cursor*, 14> cursors_{};
  Event drop_;  // files of a drop in progress
  bool dropping_ = false;
  ScaleMode scale_mode_ = ScaleMode::Fit;
};

}  // namespace mv::platform
