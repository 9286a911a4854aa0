/*
 * Keeps the engine's windows on top of SDL's video subsystem. open starts SDL, refuses drivers
 * that show nothing, and prepares the key map and the present path; create_window then adds
 * windows, which the other calls look up by id. The client size leaves out the menu bar, whose
 * rows are added whenever the SDL window is sized. Full screen leaves the stored client size and
 * windowed position alone, and leave_full_screen goes back to them. Steps that change how the
 * picture lies in the window end with draw and then show_drawn.
 */
#include "platform/sdl/sdl_windows.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/sdl/sdl_cursors.h"
#include "platform/sdl/sdl_x11_query.h"
#include "platform/text_encoding.h"

namespace mv::platform {

namespace {

// How many polls (about two seconds of frames) a move is checked for.
constexpr int kPlacingPolls = 120;

}  // namespace

// Textures go before their renderer, and the renderer before its window. Null members are skipped,
// so a window that create_window gave up half way is cleaned up as well.
SdlWindows::Window::~Window() {
  if (strip != nullptr) {
    SDL_DestroyTexture(strip);
  }
  if (texture != nullptr) {
    SDL_DestroyTexture(texture);
  }
  if (renderer != nullptr) {
    SDL_DestroyRenderer(renderer);
  }
  if (window != nullptr) {
    SDL_DestroyWindow(window);
  }
}

SdlWindows::SdlWindows(InstanceGuard* guard) : guard_(guard) {}

namespace {

// Drivers whose windows appear on a desktop. SDL falls back to others (a console's KMS, an
// offscreen one) when no desktop answers; a game there would run with no window to see, so
// those are used only when asked for by name.
bool shows_windows_on_a_desktop(std::string_view driver) {
  return driver == "x11" || driver == "wayland";
}

// SDL_GetHint also reads the SDL_VIDEODRIVER environment variable. The value may be a list, so the
// name is searched for inside it, in lower case: "X11,Dummy" asks for "dummy".
bool asked_for(const char* driver) {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (asked == nullptr) {
    return false;
  }
  std::string list = asked;
  std::string name = driver;
  for (std::string* t : {&list, &name}) {
    for (char& c : *t) {
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  return list.find(name) != std::string::npos;
}

}  // namespace

std::unique_ptr<SdlWindows> SdlWindows::open(InstanceGuard* guard, std::string& error) {
  // The engine decides what closing its last window means, and it runs the screen saver's way.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // The click that gives a window the focus also arrives as a button press, instead of being
  // swallowed.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // A window surface of SDL's own making would be drawn through a renderer.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Stop signals are the engine's own (stop_signals.h), the same in every backend.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The hints above come first, because SDL reads some of them only while it starts.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot start SDL video: ") + SDL_GetError();
    return nullptr;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  // A null pointer could be neither compared as a string_view nor added to the message below.
  if (driver == nullptr) {
    driver = "";
  }
  if (!shows_windows_on_a_desktop(driver) && !asked_for(driver)) {
    error = std::string("the display could not be opened and SDL's '") + driver +
            "' video driver shows no window here (set SDL_VIDEODRIVER=" + driver +
            " to use it anyway)";
    // No SdlWindows object exists yet whose destructor would undo the start, so it is undone here.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  std::unique_ptr<SdlWindows> windows(new SdlWindows(guard));
  // Must follow the video start, since the video driver supplies the keyboard layout that
  // SDL_GetKeyFromScancode answers from.
  windows->keys_ = build_key_map(SDL_GetKeyFromScancode);
  const char* forced = std::getenv("MORVEL_PRESENT");
  windows->path_ = first_present_path(forced != nullptr ? forced : "", gpu_device_present());
  return windows;
}

SdlWindows::~SdlWindows() {
  // Windows and cursors belong to the video subsystem and must be freed before it stops.
  windows_.clear();
  for (SDL_Cursor*& c : cursors_) {
    if (c != nullptr) {
      SDL_FreeCursor(c);
      c = nullptr;
    }
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // SDL_Quit would also stop subsystems that are still in use elsewhere, such as sound, so it
  // waits until none is left.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
    SDL_Quit();  // the last part of SDL in use: also its D-Bus connection and hints
  }
}

// The pointer stays good until that window is destroyed: the list holds owning pointers, so adding
// or removing others does not move the Window itself.
SdlWindows::Window* SdlWindows::find(WindowId window) const {
  for (const auto& w : windows_) {
    if (w->id == window) {
      return w.get();
    }
  }
  return nullptr;
}

// Asks SDL for each window's current id, so a window that make_shaped has made again is still
// found under its new one.
SdlWindows::Window* SdlWindows::find_sdl(Uint32 sdl_id) const {
  for (const auto& w : windows_) {
    if (SDL_GetWindowID(w->window) == sdl_id) {
      return w.get();
    }
  }
  return nullptr;
}

SDL_Window* SdlWindows::sdl_window(WindowId window) const {
  Window* w = find(window);
  return w != nullptr ? w->window : nullptr;
}

SDL_Window* SdlWindows::first_sdl_window() const {
  // Windows stand in the order they were created, so this is the oldest one still open.
  return windows_.empty() ? nullptr : windows_.front()->window;
}

DesktopInfo SdlWindows::desktop() {
  DesktopInfo info;
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    info.width = mode.w;
    info.height = mode.h;
    info.bits_per_pixel = static_cast<int>(SDL_BITSPERPIXEL(mode.format));
    if (info.bits_per_pixel == 24) {
      info.bits_per_pixel = 32;  // X servers report depth 24 for 32-bit pixels
    }
    info.refresh_rate = mode.refresh_rate;
  }
  SDL_Rect usable;
  // Only a fallback for when the display mode gave no width, as the usable area leaves out panels
  // and docks.
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && info.width == 0) {
    info.width = usable.w;
    info.height = usable.h;
  }
  return info;
}

WindowId SdlWindows::create_window(const WindowDesc& desc, std::string& error) {
  // Zero is a valid side length here; negative ones and those above kMaxFrameSide are refused.
  if (desc.client_width < 0 || desc.client_height < 0 || desc.client_width > kMaxFrameSide ||
      desc.client_height > kMaxFrameSide) {
    error = "window size " + std::to_string(desc.client_width) + "x" +
            std::to_string(desc.client_height) + " is out of range";
    return kNoWindow;
  }
  std::string caption;
  sjis_to_utf8(desc.caption, caption);
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (desc.shown ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN) |
                 (desc.resizable ? SDL_WINDOW_RESIZABLE : 0);
  int x = desc.centred ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : desc.x;
  int y = desc.centred ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : desc.y;
  auto w = std::make_unique<Window>();
  // SDL has no zero-size windows; a hidden 1 x 1 one stands in.
  w->window = SDL_CreateWindow(caption.c_str(), x, y, std::max(1, desc.client_width),
                               std::max(1, desc.client_height), flags);
  if (w->window == nullptr) {
    error = std::string("cannot create the window: ") + SDL_GetError();
    return kNoWindow;
  }
  // On failure `w` goes out of scope and takes the SDL window with it, before an id has been given
  // out.
  if (!attach_presenter(*w, error)) {
    return kNoWindow;
  }
  // Ids count up and are not reused when a window goes, so an old id finds nothing rather than a
  // newer window.
  w->id = next_id_++;
  // The size asked for is kept, even if it is zero and the SDL window is 1 x 1.
  w->client_width = desc.client_width;
  w->client_height = desc.client_height;
  w->resizable = desc.resizable;
  windows_.push_back(std::move(w));
  // Gives the window defined content before its first frame arrives.
  draw(*windows_.back());
  show_drawn(*windows_.back());
  // status() treats this window as active until its focus has been reported.
  if (desc.shown && first_shown_ == kNoWindow) {
    first_shown_ = windows_.back()->id;
  }
  return windows_.back()->id;
}

void SdlWindows::destroy_window(WindowId window) {
  auto it = std::find_if(windows_.begin(), windows_.end(),
                         [window](const auto& w) { return w->id == window; });
  if (it != windows_.end()) {
    windows_.erase(it);
  }
  // A drop in progress for this window is forgotten too, so its files are not left behind under an
  // id that is gone.
  if (drop_.window == window) {
    dropping_ = false;
    drop_.files.clear();
  }
}

void SdlWindows::set_caption(WindowId window, std::string_view caption_sjis) {
  if (Window* w = find(window)) {
    std::string caption;
    sjis_to_utf8(caption_sjis, caption);
    SDL_SetWindowTitle(w->window, caption.c_str());
  }
}

void SdlWindows::show(WindowId window, bool shown) {
  if (Window* w = find(window)) {
    if (shown) {
      SDL_ShowWindow(w->window);
      if (first_shown_ == kNoWindow) {
        first_shown_ = window;
      }
    } else {
      SDL_HideWindow(w->window);
    }
  }
}

void SdlWindows::minimise(WindowId window) {
  if (Window* w = find(window)) {
    SDL_MinimizeWindow(w->window);
  }
}

void SdlWindows::maximise(WindowId window) {
  if (Window* w = find(window)) {
    SDL_MaximizeWindow(w->window);
  }
}

void SdlWindows::restore(WindowId window) {
  if (Window* w = find(window)) {
    SDL_RestoreWindow(w->window);
  }
}

void SdlWindows::bring_to_front(WindowId window) {
  if (Window* w = find(window)) {
    SDL_RaiseWindow(w->window);
  }
}

WindowStatus SdlWindows::status(WindowId window) {
  WindowStatus s;
  Window* w = find(window);
  if (w == nullptr) {
    return s;
  }
  Uint32 flags = SDL_GetWindowFlags(w->window);
  s.exists = true;
  s.shown = (flags & SDL_WINDOW_SHOWN) != 0 && (flags & SDL_WINDOW_HIDDEN) == 0;
  s.minimised = (flags & SDL_WINDOW_MINIMIZED) != 0;
  s.maximised = (flags & SDL_WINDOW_MAXIMIZED) != 0;
  // Once `focus_reported` is set, SDL's flag alone decides. Before that, the first window shown
  // also counts as active while it is visible and not minimised.
  s.active = w->focus_reported ? (flags & SDL_WINDOW_INPUT_FOCUS) != 0
                               : (flags & SDL_WINDOW_INPUT_FOCUS) != 0 ||
                                     (window == first_shown_ && s.shown && !s.minimised);
  SDL_GetWindowSize(w->window, &s.width, &s.height);
  // The SDL window includes the menu bar and the reported height does not: 500 rows with a bar of
  // 20 give 480. In full screen nothing is taken off.
  s.height -= w->full_screen ? 0 : w->menu_rows;
  // SDL's position is used only when the X11 query gives no answer.
  if (!x11_client_corner(w->window, s.x, s.y)) {
    SDL_GetWindowPosition(w->window, &s.x, &s.y);
  }
  s.y += w->full_screen ? 0 : w->menu_rows;  // the picture's corner, below the bar
  s.full_screen = w->full_screen;
  return s;
}

PicturePlacement SdlWindows::placement_of(const Window& w) const {
  // Without a frame the picture is taken to be the client area plus the menu bar. A frame's own
  // size is used as it is, so it is expected to hold the bar's rows at its top, and picture_top
  // says how many there are.
  int pw = w.has_frame ? w.frame_width : w.client_width;
  int ph = w.has_frame ? w.frame_height : w.client_height + w.menu_rows;
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(w.window, &ww, &wh);
  drawable_size(w, dw, dh);
  PicturePlacement p = place_picture(pw, ph, ww, wh, dw, dh, scale_mode_);
  p.picture_top = w.menu_rows;
  return p;
}

PicturePlacement SdlWindows::placement(WindowId window) const {
  Window* w = find(window);
  return w != nullptr ? placement_of(*w) : PicturePlacement{};
}

void SdlWindows::set_client_size(WindowId window, int width, int height) {
  Window* w = find(window);
  // Full screen ignores the call altogether, so the size that leave_full_screen returns to stays
  // the earlier one.
  if (w == nullptr || w->full_screen || width < 0 || height < 0 || width > kMaxFrameSide ||
      height > kMaxFrameSide) {
    return;
  }
  w->client_width = width;
  w->client_height = height;
  // With a bar of 20 rows, a client size of 640 x 480 asks SDL for 640 x 500. SDL refuses zero
  // sizes, hence the minimum of 1.
  SDL_SetWindowSize(w->window, std::max(1, width), std::max(1, height + w->menu_rows));
}

void SdlWindows::move_to(WindowId window, int x, int y) {
  if (Window* w = find(window); w != nullptr && !w->full_screen) {
    // `y` is the picture's top; the bar stands above it.
    const int top = y - w->menu_rows;
    SDL_SetWindowPosition(w->window, x, top);
    // Stored with the bar's rows already taken off, so settle_position can compare them directly
    // with the corner X11 reports.
    w->asked_x = x;
    w->asked_y = top;
    w->placing_polls = kPlacingPolls;
  }
}

// Corrects a move whose result is off, for instance by the width of the frame that a window
// manager adds. Each call uses up one of the polls granted by move_to. The check ends early in
// full screen, when X11 gives no position, or when the window is where it was asked to be.
void SdlWindows::settle_position(Window& w) {
  if (w.placing_polls == 0) {
    return;
  }
  w.placing_polls--;
  int x = 0, y = 0;
  if (w.full_screen || !x11_client_corner(w.window, x, y) || (x == w.asked_x && y == w.asked_y)) {
    w.placing_polls = 0;
    return;
  }
  // Once SDL knows the frame's edges, the same move puts the client area in its place. Once
  // only: a player dragging the window meanwhile is not fought.
  int top = 0, left = 0;
  // Borders of zero may mean that the window manager has not reported them yet, so the check goes
  // on until the polls run out.
  if (SDL_GetWindowBordersSize(w.window, &top, &left, nullptr, nullptr) == 0 &&
      (top != 0 || left != 0)) {
    SDL_SetWindowPosition(w.window, w.asked_x, w.asked_y);
    w.placing_polls = 0;
  }
}

void SdlWindows::set_menu_rows(WindowId window, int rows) {
  Window* w = find(window);
  if (w == nullptr || rows < 0 || rows == w->menu_rows) {
    return;
  }
  // The client size stays the same and the window grows or shrinks by the bar. In full screen only
  // the number is stored, and leave_full_screen applies it.
  w->menu_rows = rows;
  if (!w->full_screen) {
    SDL_SetWindowSize(w->window, std::max(1, w->client_width),
                      std::max(1, w->client_height + rows));
  }
}

// SDL has no maximise box of its own: window managers offer maximising to resizable windows.
void SdlWindows::set_maximisable(WindowId window, bool maximisable) {
  if (Window* w = find(window)) {
    // A window created resizable stays so even when maximising is turned off, because its own
    // setting is kept in `resizable`.
    SDL_SetWindowResizable(w->window, maximisable || w->resizable ? SDL_TRUE : SDL_FALSE);
  }
}

std::vector<DisplayMode> SdlWindows::display_modes() {
  std::vector<DisplayMode> modes;
  int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count; i++) {
    SDL_DisplayMode m;
    if (SDL_GetDisplayMode(0, i, &m) == 0) {
      int bits = static_cast<int>(SDL_BITSPERPIXEL(m.format));
      // Depth 24 is reported as 32, as in desktop(), so that the two can be compared.
      modes.push_back({m.w, m.h, bits == 24 ? 32 : bits, m.refresh_rate});
    }
  }
  return modes;
}

bool SdlWindows::enter_full_screen(WindowId window, const DisplayMode* mode, std::string& error) {
  Window* w = find(window);
  if (w == nullptr) {
    error = "no window " + std::to_string(window);
    return false;
  }
  // A second call, made to change the mode, must not overwrite the windowed position with the
  // full-screen one.
  if (!w->full_screen) {
    SDL_GetWindowPosition(w->window, &w->windowed_x, &w->windowed_y);
  }
  // Without a mode the window covers the desktop and the display keeps its current mode.
  Uint32 flag = SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (mode != nullptr) {
    SDL_DisplayMode wanted{};
    int count = SDL_GetNumDisplayModes(0);
    bool found = false;
    // Only width and height are compared. SDL lists modes of one size from the highest depth and
    // refresh rate down, so the first match is the best of them.
    for (int i = 0; i < count && !found; i++) {
      SDL_DisplayMode m;
      if (SDL_GetDisplayMode(0, i, &m) == 0 && m.w == mode->width && m.h == mode->height) {
        wanted = m;
        found = true;
      }
    }
    if (!found || SDL_SetWindowDisplayMode(w->window, &wanted) != 0) {
      error = "the display has no mode " + std::to_string(mode->width) + "x" +
              std::to_string(mode->height) + (found ? std::string(": ") + SDL_GetError() : "");
      return false;
    }
    flag = SDL_WINDOW_FULLSCREEN;
  }
  if (SDL_SetWindowFullscreen(w->window, flag) != 0) {
    error = std::string("the desktop refused full screen: ") + SDL_GetError();
    return false;
  }
  // Set only after SDL has agreed, and before drawing, because draw shows the strip only when this
  // is set.
  w->full_screen = true;
  draw(*w);
  show_drawn(*w);
  return true;
}

void SdlWindows::leave_full_screen(WindowId window) {
  Window* w = find(window);
  if (w == nullptr || !w->full_screen) {
    return;
  }
  SDL_SetWindowFullscreen(w->window, 0);
  w->full_screen = false;
  // Sized from the stored values rather than from what SDL remembers, since the menu rows may have
  // changed during full screen.
  SDL_SetWindowSize(w->window, std::max(1, w->client_width),
                    std::max(1, w->client_height + w->menu_rows));
  SDL_SetWindowPosition(w->window, w->windowed_x, w->windowed_y);
  draw(*w);
  show_drawn(*w);
}

// SDL shapes only windows made for it: the window is made again as a shaped (borderless) one
// in the same place, with its caption, size and visibility. A frame that was in a renderer's
// texture is gone; the engine draws it again.
bool SdlWindows::make_shaped(Window& w, std::string& error) {
  int x = 0, y = 0, width = 0, height = 0;
  SDL_GetWindowPosition(w.window, &x, &y);
  SDL_GetWindowSize(w.window, &width, &height);
  Uint32 old_flags = SDL_GetWindowFlags(w.window);
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (old_flags & (SDL_WINDOW_SHOWN | SDL_WINDOW_HIDDEN));
  // Made before the old window is destroyed, so a failure leaves the old one in use. The position
  // parameters are unsigned, so negative coordinates become 0.
  SDL_Window* shaped = SDL_CreateShapedWindow(SDL_GetWindowTitle(w.window),
                                              static_cast<unsigned>(std::max(0, x)),
                                              static_cast<unsigned>(std::max(0, y)),
                                              static_cast<unsigned>(width),
                                              static_cast<unsigned>(height), flags);
  if (shaped == nullptr) {
    error = std::string("this desktop cannot shape windows: ") + SDL_GetError();
    return false;
  }
  // The renderer has to be released while the window it draws to still exists.
  release_renderer(w);
  SDL_DestroyWindow(w.window);
  w.window = shaped;
  // SDL ties the hit test to its own window, so the new one needs it installed again.
  install_hit_test(w);
  w.shaped = true;
  // A shaped window is drawn through its surface, whatever path the other windows take.
  if (!attach_surface(w)) {
    error = std::string("cannot draw into the shaped window: ") + SDL_GetError();
    return false;
  }
  return true;
}

// Asked by SDL, on the thread that polls events, when the mouse moves or a button goes down in
// the window; a left button down where it answers "draggable" starts the desktop's move.
SDL_HitTestResult SdlWindows::hit_test(SDL_Window*, const SDL_Point* point, void* data) {
  const Window& w = *static_cast<const Window*>(data);
  if (!w.draggable) {
    return SDL_HITTEST_NORMAL;
  }
  int x = 0, y = 0;
  // SDL gives the point in window coordinates, while `draggable` expects the picture's, so the
  // current placement is needed to convert it.
  window_to_picture(w.owner->placement_of(w), point->x, point->y, x, y);
  // The menu bar's rows above the picture are the menu's.
  return y >= 0 && w.draggable(x, y) ? SDL_HITTEST_DRAGGABLE : SDL_HITTEST_NORMAL;
}

void SdlWindows::install_hit_test(Window& w) {
  w.owner = this;
  // SDL keeps the address of `w` and hands it to hit_test as `data`, so the Window must stay in
  // place. With no drag test, the null callback turns hit testing off.
  SDL_SetWindowHitTest(w.window, w.draggable ? hit_test : nullptr, &w);
}

void SdlWindows::set_drag_test(WindowId window, std::function<bool(int x, int y)> draggable) {
  Window* w = find(window);
  if (w == nullptr) {
    return;
  }
  w->draggable = std::move(draggable);
  install_hit_test(*w);
}

bool SdlWindows::set_shape(WindowId window, const std::vector<ShapeRect>& rects,
                           std::string& error) {
  Window* w = find(window);
  if (w == nullptr) {
    error = "no window " + std::to_string(window);
    return false;
  }
  if (w->full_screen) {
    error = "a window in full screen keeps its shape";
    return false;
  }
  // Done only for the first shape; later calls find a shaped window and just replace its mask.
  if (!SDL_IsShapedWindow(w->window) && !make_shaped(*w, error)) {
    return false;
  }
  int width = 0, height = 0;
  SDL_GetWindowSize(w->window, &width, &height);
  // The mask has the window's size in points; rectangles beyond it are cut.
  SDL_Surface* mask =
      SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                     SDL_PIXELFORMAT_ARGB8888);
  if (mask == nullptr) {
    error = std::string("cannot make the shape mask: ") + SDL_GetError();
    return false;
  }
  // Starts fully transparent, which means cut away; the rectangles then mark in opaque pixels what
  // stays. right and bottom are exclusive: left 10 and right 30 give a width of 20.
  SDL_FillRect(mask, nullptr, 0);
  for (const ShapeRect& r : rects) {
    SDL_Rect rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
    SDL_FillRect(mask, &rect, 0xFF000000u);
  }
  SDL_WindowShapeMode mode{};
  mode.mode = ShapeModeBinarizeAlpha;
  // The mask holds just alpha 0 and 255, so a cutoff of 128 separates the two clearly.
  mode.parameters.binarizationCutoff = 128;
  int result = SDL_SetWindowShape(w->window, mask, &mode);
  SDL_FreeSurface(mask);
  if (result != 0) {
    error = "the window could not be shaped (" + std::to_string(result) + "): " + SDL_GetError();
    return false;
  }
  draw(*w);
  show_drawn(*w);
  return true;
}

void SdlWindows::set_cursor(CursorShape shape) {
  auto index = static_cast<size_t>(shape);
  // A shape outside the table falls back to the first cursor.
  if (index >= cursors_.size()) {
    index = 0;
  }
  // Cursors are made on first use and kept until the destructor frees them. If one cannot be made,
  // the current cursor stays and the next call tries again.
  if (cursors_[index] == nullptr) {
    cursors_[index] = create_cursor(static_cast<CursorShape>(index));
  }
  if (cursors_[index] != nullptr) {
    SDL_SetCursor(cursors_[index]);
  }
}

}  // namespace mv::platform
