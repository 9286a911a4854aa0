#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/headless/headless_windows.h"
#include "platform/sdl/sdl_cursors.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/sdl_present.h"

namespace mv::platform {
namespace {

using E = EventType;

// A w x h frame in rows of w * 4 + 8 bytes, each pixel different.
struct Pattern {
  int width, height, stride;
  std::vector<uint8_t> bytes;
  Pattern(int w, int h) : width(w), height(h), stride(w * 4 + 8) {
    bytes.assign(static_cast<size_t>(stride) * static_cast<size_t>(h), 0xEE);
    for (int y = 0; y < h; y++) {
      for (int x = 0; x < w; x++) {
        uint8_t* p = &bytes[static_cast<size_t>(y * stride + x * 4)];
        p[0] = static_cast<uint8_t>(x * 7);
        p[1] = static_cast<uint8_t>(y * 11);
        p[2] = static_cast<uint8_t>((x + y) * 3);
        p[3] = 0;  // unused: must not make the picture transparent
      }
    }
  }
  FrameView view() const { return {bytes.data(), width, height, stride}; }
};

// The colour of picture pixel (x / scale, y / scale) of the headless copy, or black in the bars.
void expect_matches(const std::vector<uint8_t>& window, int ww, int wh,
                    const HeadlessWindow& reference, int left, int top, int scale) {
  int wrong = 0;
  for (int y = 0; y < wh; y++) {
    for (int x = 0; x < ww; x++) {
      const uint8_t* got = &window[static_cast<size_t>((y * ww + x) * 4)];
      int px = (x - left) / scale, py = (y - top) / scale;
      bool in_picture = x >= left && y >= top && px < reference.frame_width &&
                        py < reference.frame_height;
      uint8_t want[3] = {0, 0, 0};
      if (in_picture) {
        const uint8_t* r = &reference.frame[static_cast<size_t>(
            (py * reference.frame_width + px) * 4)];
        want[0] = r[0];
        want[1] = r[1];
        want[2] = r[2];
      }
      if (got[0] != want[0] || got[1] != want[1] || got[2] != want[2]) {
        if (wrong++ < 5) {
          ADD_FAILURE() << "pixel " << x << "," << y << " is " << int{got[2]} << ","
                        << int{got[1]} << "," << int{got[0]} << " not " << int{want[2]} << ","
                        << int{want[1]} << "," << int{want[0]};
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

// Presents a frame in an SDL window and in a headless one and compares what each shows, at
// the window's own size and scaled up with bars.
void check_presentation(SdlWindows& sdl) {
  Pattern pattern(64, 48);
  WindowDesc desc;
  desc.client_width = 64;
  desc.client_height = 48;
  desc.shown = true;
  std::string error;
  WindowId w = sdl.create_window(desc, error);
  ASSERT_NE(w, kNoWindow) << error;
  HeadlessWindows headless;
  headless.keep_frames = true;
  WindowId hw = headless.create_window(desc, error);
  ASSERT_EQ(headless.present(hw, pattern.view()), 0);
  ASSERT_EQ(sdl.present(w, pattern.view()), 0);

  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
  ASSERT_TRUE(sdl.read_back(w, pixels, width, height, error)) << error;
  ASSERT_EQ(width, 64);
  ASSERT_EQ(height, 48);
  expect_matches(pixels, width, height, *headless.window(hw), 0, 0, 1);

  // Twice the width and height plus 20 points across: bars of 10 left and right.
  SDL_SetWindowSize(sdl.sdl_window(w), 148, 96);
  std::vector<Event> events;
  for (int i = 0; i < 50 && sdl.status(w).width != 148; i++) {
    sdl.poll_events(events);
    SDL_Delay(10);
  }
  ASSERT_EQ(sdl.status(w).width, 148);
  ASSERT_TRUE(sdl.read_back(w, pixels, width, height, error)) << error;
  ASSERT_EQ(width, 148);
  expect_matches(pixels, width, height, *headless.window(hw), 10, 0, 2);

  sdl.blank(w);
  ASSERT_TRUE(sdl.read_back(w, pixels, width, height, error)) << error;
  size_t lit = 0;
  for (size_t i = 0; i < pixels.size(); i++) {
    lit += i % 4 != 3 && pixels[i] != 0;
  }
  EXPECT_EQ(lit, 0u) << "blank: all black";
  sdl.destroy_window(w);
}

class SdlDummy : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    std::string error;
    sdl = SdlWindows::open(nullptr, error);
    ASSERT_TRUE(sdl) << error;
  }
  void TearDown() override { sdl.reset(); }

  WindowId open_window(int w, int h) {
    WindowDesc desc;
    desc.client_width = w;
    desc.client_height = h;
    desc.shown = true;
    desc.caption = "\x83" "e\x83X\x83g";  // "テスト"
    std::string error;
    WindowId id = sdl->create_window(desc, error);
    EXPECT_NE(id, kNoWindow) << error;
    return id;
  }

  std::vector<Event> drain() {
    std::vector<Event> events;
    sdl->poll_events(events);
    return events;
  }

  std::unique_ptr<SdlWindows> sdl;
};

TEST_F(SdlDummy, PresentsScaledLikeTheHeadlessFrame) { check_presentation(*sdl); }

// MORVEL_PRESENT for one scope.
struct ForcedPresentPath {
  explicit ForcedPresentPath(const char* path) { setenv("MORVEL_PRESENT", path, 1); }
  ~ForcedPresentPath() { unsetenv("MORVEL_PRESENT"); }
  ForcedPresentPath(const ForcedPresentPath&) = delete;
  ForcedPresentPath& operator=(const ForcedPresentPath&) = delete;
};

TEST(SdlDummyRenderer, PresentsScaledLikeTheHeadlessFrame) {
  ForcedPresentPath forced("renderer");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  std::string error;
  std::unique_ptr<SdlWindows> sdl = SdlWindows::open(nullptr, error);
  ASSERT_TRUE(sdl) << error;
  check_presentation(*sdl);
  EXPECT_EQ(sdl->present_path(), PresentPath::Renderer);
}

TEST(PresentPathChoice, ForcedByNameElseTheSurfaceWithoutAGpuDevice) {
  struct Case {
    const char* forced;
    bool gpu_device;
    PresentPath path;
  } cases[] = {
      {"surface", true, PresentPath::Surface},    {"Renderer", false, PresentPath::Renderer},
      {"", false, PresentPath::Surface},          {"", true, PresentPath::Undecided},
      {"auto", true, PresentPath::Undecided},     {"gpu", false, PresentPath::Surface},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(first_present_path(c.forced, c.gpu_device), c.path)
        << "'" << c.forced << "', GPU device " << c.gpu_device;
  }
  struct Gl {
    const char* renderer;
    bool software;
  } gl[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"zink (llvmpipe (LLVM 15.0.6, 256 bits))", true},
      {"D3D12 (Microsoft Basic Render Driver)", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
      {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
  };
  for (const Gl& g : gl) {
    EXPECT_EQ(is_software_gl(g.renderer), g.software) << g.renderer;
  }
}

TEST_F(SdlDummy, CaptionIsConvertedFromShiftJis) {
  WindowId w = open_window(32, 32);
  EXPECT_STREQ(SDL_GetWindowTitle(sdl->sdl_window(w)), "テスト");
  sdl->set_caption(w, "\x82\xA0!");
  EXPECT_STREQ(SDL_GetWindowTitle(sdl->sdl_window(w)), "あ!");
}

// Window managers report the focus late or never; until the desktop has said, the first window
// shown counts as active, so the game's first frames are not paused.
TEST_F(SdlDummy, TheFirstShownWindowIsActiveUntilTheDesktopSaysOtherwise) {
  WindowId first = open_window(32, 32);
  WindowId second = open_window(32, 32);
  EXPECT_TRUE(sdl->status(first).active);
  EXPECT_FALSE(sdl->status(second).active);
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(sdl->sdl_window(first));
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  drain();
  EXPECT_FALSE(sdl->status(first).active);
}

TEST_F(SdlDummy, EventsBecomeWindowMessages) {
  WindowId w = open_window(64, 48);
  // Picture 64 x 48 in a 148 x 96 window: scale 2, bars of 10 points on the left and right.
  SDL_SetWindowSize(sdl->sdl_window(w), 148, 96);
  Pattern pattern(64, 48);
  ASSERT_EQ(sdl->present(w, pattern.view()), 0);
  drain();
  const Uint32 id = SDL_GetWindowID(sdl->sdl_window(w));

  auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };
  SDL_Event e{};
  auto window_event = [&](Uint8 what, int d1 = 0, int d2 = 0) {
    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = what;
    e.window.data1 = d1;
    e.window.data2 = d2;
    push(e);
  };
  window_event(SDL_WINDOWEVENT_CLOSE);
  window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
  window_event(SDL_WINDOWEVENT_MINIMIZED);
  window_event(SDL_WINDOWEVENT_SIZE_CHANGED, 148, 96);
  window_event(SDL_WINDOWEVENT_MOVED, 5, 5);  // nothing the engine needs
  e = {};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = id;
  e.motion.x = 9;  // in the left bar
  e.motion.y = 95;
  push(e);
  e = {};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = id;
  e.button.button = SDL_BUTTON_RIGHT;
  e.button.x = 12;
  e.button.y = 4;
  push(e);
  e.button.button = SDL_BUTTON_X1;  // would read as the wheel pseudo-key 5
  push(e);
  e = {};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.windowID = id;
  e.wheel.y = 1;
  e.wheel.preciseY = 1.0f;
  e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  push(e);
  e = {};
  e.type = SDL_KEYDOWN;
  e.key.windowID = id;
  e.key.keysym.scancode = SDL_SCANCODE_LCTRL;
  e.key.repeat = 1;
  push(e);
  e = {};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = id;
  std::strcpy(e.text.text, "\xE3\x81\x82");
  push(e);
  e = {};
  e.type = SDL_DROPBEGIN;
  e.drop.windowID = id;
  push(e);
  for (const char* name : {"/a/\xE7\x94\xBB.png", "/b/\xF0\x9F\x98\x80", "/c"}) {
    e = {};
    e.type = SDL_DROPFILE;
    e.drop.windowID = id;
    e.drop.file = SDL_strdup(name);
    push(e);
  }
  e = {};
  e.type = SDL_DROPCOMPLETE;
  e.drop.windowID = id;
  push(e);
  e = {};
  e.type = SDL_KEYUP;
  e.key.windowID = id + 100;  // not one of ours
  e.key.keysym.scancode = SDL_SCANCODE_A;
  push(e);
  e = {};
  e.type = SDL_QUIT;
  push(e);

  std::vector<Event> events = drain();
  const std::vector<E> expected = {E::CloseRequest, E::Activated,  E::Minimised,  E::Resized,
                                   E::MouseMove,    E::MouseButtonDown, E::MouseWheel,
                                   E::KeyDown,      E::TextInput,  E::DropFiles,  E::Quit};
  std::vector<E> got;
  for (const Event& ev : events) {
    got.push_back(ev.type);
  }
  ASSERT_EQ(got, expected);
  for (size_t i = 0; i + 1 < events.size(); i++) {
    EXPECT_EQ(events[i].window, w) << i;
  }
  EXPECT_EQ(events[3].width, 148);
  EXPECT_EQ(events[4].x, -1) << "left of the picture";
  EXPECT_EQ(events[4].y, 47);
  EXPECT_EQ(events[5].button, kVkRightButton);
  EXPECT_EQ(events[5].x, 1);
  EXPECT_EQ(events[5].y, 2);
  EXPECT_EQ(events[6].wheel, -120) << "natural scrolling turns the sign";
  EXPECT_EQ(events[7].key, 0x11);
  EXPECT_TRUE(events[7].repeat);
  EXPECT_EQ(events[8].text, "\x82\xA0");
  EXPECT_EQ(events[9].files, (std::vector<std::string>{"/a/\x89\xE6.png", "/c"}));
  EXPECT_EQ(events[10].window, kNoWindow);
}

// xdotool's clicks and keys go down and up within a millisecond, between two frames: SDL's own
// state is up again when the frame reads it, yet the press must count once, then the release.
TEST_F(SdlDummy, PressesShorterThanAFrameReadAsDownOnce) {
  WindowId w = open_window(32, 32);
  const Uint32 id = SDL_GetWindowID(sdl->sdl_window(w));
  SdlInput input(*sdl);
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = id;
    e.key.keysym.scancode = SDL_SCANCODE_RETURN;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = id;
    e.button.button = SDL_BUTTON_LEFT;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  drain();
  std::array<uint8_t, 256> state{};
  input.read_key_state(state);
  EXPECT_EQ(state[0x0D], 0x80) << "Return";
  EXPECT_EQ(state[kVkLeftButton], 0x80);
  input.read_key_state(state);
  EXPECT_EQ(state[0x0D], 0) << "released by the next frame";
  EXPECT_EQ(state[kVkLeftButton], 0);
}

TEST_F(SdlDummy, EventsOfADestroyedWindowAreDropped) {
  WindowId w = open_window(16, 16);
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(sdl->sdl_window(w));
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&e);
  sdl->destroy_window(w);
  for (const Event& ev : drain()) {
    EXPECT_NE(ev.type, E::CloseRequest);
  }
  uint8_t pixel[4] = {};
  EXPECT_EQ(sdl->present(w, {pixel, 1, 1, 4}), -1);
}

// Runs `test` again inside xvfb-run (CTest's xvfb tests set MORVEL_XVFB_TEST); true when this
// is that inner run.
bool inside_xvfb(const char* test) {
  if (std::getenv("MORVEL_XVFB_CHILD") != nullptr) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    return true;
  }
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  // X11 and D-Bus libraries that SDL loads keep allocations past their unloading; the leak check
  // would only see those (the dummy-driver tests check this code for leaks).
  std::string command = "MORVEL_XVFB_CHILD=1 ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 800x600x24' '" + self +
                        "' --gtest_filter=" + test;
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return false;
}

// Why an xvfb test does not run here; empty when it runs.
std::string xvfb_skip_reason() {
  if (std::getenv("MORVEL_XVFB_CHILD") != nullptr) {
    return "";
  }
  if (std::getenv("MORVEL_XVFB_TEST") == nullptr) {
    return "run by the platform_sdl_xvfb tests";
  }
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
    return "xvfb-run is not installed (scripts/install-deps installs xvfb and xauth)";
  }
  return "";
}

// Polls until `done` holds or two seconds pass: the X server answers in its own time.
template <class Done>
bool wait_for(SdlWindows& sdl, std::vector<Event>& events, Done done) {
  for (int i = 0; i < 200; i++) {
    sdl.poll_events(events);
    if (done()) {
      return true;
    }
    SDL_Delay(10);
  }
  return false;
}

// Runs under a virtual X server: CTest's platform_sdl_xvfb sets MORVEL_XVFB_TEST and this test
// starts the same program again inside xvfb-run.
TEST(SdlXvfb, PresentedFrameMatchesTheHeadlessOne) {
  if (std::string why = xvfb_skip_reason(); !why.empty()) {
    GTEST_SKIP() << why;
  }
  if (!inside_xvfb("SdlXvfb.PresentedFrameMatchesTheHeadlessOne")) {
    return;
  }
  std::string error;
  std::unique_ptr<SdlWindows> sdl = SdlWindows::open(nullptr, error);
  ASSERT_TRUE(sdl) << error;
  check_presentation(*sdl);
  for (int shape = 0; shape <= 13; shape++) {
    SDL_Cursor* c = create_cursor(static_cast<CursorShape>(shape));
    EXPECT_NE(c, nullptr) << "shape " << shape << ": " << SDL_GetError();
    SDL_FreeCursor(c);
  }
}

// The same frame through the renderer and through the window surface, at the window's own size,
// scaled by whole and by fractional factors with bars, smooth at a whole factor, and in a window
// smaller than the picture: the same pixels, within a few steps of rounding where bilinear.
// Without MORVEL_PRESENT a virtual X server (which has no GPU) gets the surface.
TEST(SdlXvfb, BothPresentPathsShowTheSameFrame) {
  if (std::string why = xvfb_skip_reason(); !why.empty()) {
    GTEST_SKIP() << why;
  }
  if (!inside_xvfb("SdlXvfb.BothPresentPathsShowTheSameFrame")) {
    return;
  }
  struct Case {
    int width, height;
    ScaleMode mode;
    int tolerance;
  } cases[] = {
      {64, 48, ScaleMode::Fit, 0},     {148, 96, ScaleMode::Fit, 0},
      {200, 150, ScaleMode::Integer, 0}, {110, 75, ScaleMode::Fit, 4},
      {128, 96, ScaleMode::Smooth, 4}, {40, 30, ScaleMode::Fit, 0},
  };
  // Two smooth gradients and squares of 2 x 2 pixels, which nearest-neighbour scaling would
  // show far from what bilinear scaling shows.
  std::vector<uint8_t> picture(64 * 48 * 4, 0);
  for (int y = 0; y < 48; y++) {
    for (int x = 0; x < 64; x++) {
      uint8_t* p = &picture[static_cast<size_t>((y * 64 + x) * 4)];
      p[0] = static_cast<uint8_t>(x * 4);
      p[1] = (x / 2 + y / 2) % 2 == 0 ? 255 : 0;
      p[2] = static_cast<uint8_t>(250 - (x + y) * 2);
    }
  }
  std::vector<std::vector<uint8_t>> shown[2];
  const PresentPath paths[2] = {PresentPath::Renderer, PresentPath::Surface};
  // Each path in a session of its own, all open at once: SDL's video starts only once.
  std::unique_ptr<SdlWindows> sessions[3];
  for (int k = 0; k < 2; k++) {
    ForcedPresentPath forced(k == 0 ? "renderer" : "surface");
    std::string error;
    sessions[k] = SdlWindows::open(nullptr, error);
    ASSERT_TRUE(sessions[k]) << error;
    SdlWindows* sdl = sessions[k].get();
    WindowDesc desc;
    desc.client_width = 64;
    desc.client_height = 48;
    desc.shown = true;
    WindowId w = sdl->create_window(desc, error);
    ASSERT_NE(w, kNoWindow) << error;
    EXPECT_EQ(sdl->present_path(), paths[k]);
    ASSERT_EQ(sdl->present(w, {picture.data(), 64, 48, 64 * 4}), 0);
    for (const Case& c : cases) {
      sdl->set_scale_mode(c.mode);
      SDL_SetWindowSize(sdl->sdl_window(w), c.width, c.height);
      std::vector<Event> events;
      ASSERT_TRUE(wait_for(*sdl, events, [&] { return sdl->status(w).width == c.width; }));
      std::vector<uint8_t> pixels;
      int width = 0, height = 0;
      ASSERT_TRUE(sdl->read_back(w, pixels, width, height, error)) << error;
      ASSERT_EQ(width, c.width);
      ASSERT_EQ(height, c.height);
      shown[k].push_back(std::move(pixels));
    }
  }
  for (size_t i = 0; i < std::size(cases); i++) {
    const Case& c = cases[i];
    int largest = 0;
    size_t where = 0;
    for (size_t at = 0; at < shown[0][i].size(); at++) {
      const int difference = std::abs(shown[0][i][at] - shown[1][i][at]);
      if (at % 4 != 3 && difference > largest) {
        largest = difference;
        where = at;
      }
    }
    EXPECT_LE(largest, c.tolerance)
        << c.width << "x" << c.height << ": pixel " << where / 4 % c.width << ","
        << where / 4 / c.width << " byte " << where % 4 << " is " << int{shown[0][i][where]}
        << " through the renderer, " << int{shown[1][i][where]} << " on the surface";
  }
  std::string error;
  sessions[2] = SdlWindows::open(nullptr, error);
  ASSERT_TRUE(sessions[2]) << error;
  WindowDesc desc;
  ASSERT_NE(sessions[2]->create_window(desc, error), kNoWindow) << error;
  EXPECT_EQ(sessions[2]->present_path(), PresentPath::Surface) << "a virtual X server has no GPU";
}

// Full screen over the 800 x 600 screen scales a 320 x 200 picture by 2.5 into 800 x 500 with
// bars of 50 above and below; the mouse still reads in picture pixels; leaving gives the window
// back; a shape cuts the window and the next frame still shows.
TEST(SdlXvfb, FullScreenScalesWithBarsAndKeepsTheMouseInPicturePixels) {
  if (std::string why = xvfb_skip_reason(); !why.empty()) {
    GTEST_SKIP() << why;
  }
  if (!inside_xvfb("SdlXvfb.FullScreenScalesWithBarsAndKeepsTheMouseInPicturePixels")) {
    return;
  }
  std::string error;
  std::unique_ptr<SdlWindows> sdl = SdlWindows::open(nullptr, error);
  ASSERT_TRUE(sdl) << error;
  WindowDesc desc;
  desc.client_width = 320;
  desc.client_height = 200;
  desc.shown = true;
  WindowId w = sdl->create_window(desc, error);
  ASSERT_NE(w, kNoWindow) << error;
  std::vector<uint8_t> red(320 * 200 * 4, 0);
  for (size_t i = 0; i < red.size(); i += 4) red[i + 2] = 255;
  ASSERT_EQ(sdl->present(w, {red.data(), 320, 200, 320 * 4}), 0);
  EXPECT_FALSE(sdl->display_modes().empty());

  ASSERT_TRUE(sdl->enter_full_screen(w, nullptr, error)) << error;
  std::vector<Event> events;
  ASSERT_TRUE(wait_for(*sdl, events, [&] { return sdl->status(w).width == 800; }))
      << sdl->status(w).width;
  EXPECT_TRUE(sdl->status(w).full_screen);
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
  ASSERT_TRUE(sdl->read_back(w, pixels, width, height, error)) << error;
  ASSERT_EQ(width, 800);
  auto at = [&](int x, int y) { return &pixels[static_cast<size_t>((y * width + x) * 4)]; };
  EXPECT_EQ(at(400, 25)[2], 0) << "the bar above is black";
  EXPECT_EQ(at(400, 300)[2], 255) << "the picture in the middle";
  EXPECT_EQ(at(400, 575)[2], 0) << "the bar below is black";

  events.clear();
  SDL_WarpMouseInWindow(sdl->sdl_window(w), 400, 300);
  bool moved = wait_for(*sdl, events, [&] {
    for (const Event& e : events) {
      if (e.type == EventType::MouseMove) return true;
    }
    return false;
  });
  ASSERT_TRUE(moved);
  const Event* last = nullptr;
  for (const Event& e : events) {
    if (e.type == EventType::MouseMove) last = &e;
  }
  EXPECT_EQ(last->x, 160);  // (400 - 0) / 2.5
  EXPECT_EQ(last->y, 100);  // (300 - 50) / 2.5

  sdl->leave_full_screen(w);
  ASSERT_TRUE(wait_for(*sdl, events, [&] { return sdl->status(w).width == 320; }))
      << sdl->status(w).width;
  EXPECT_FALSE(sdl->status(w).full_screen);

  ASSERT_TRUE(sdl->set_shape(w, {{0, 0, 160, 200}}, error)) << error;
  ASSERT_EQ(sdl->present(w, {red.data(), 320, 200, 320 * 4}), 0);
  EXPECT_EQ(sdl->status(w).width, 320);
  ASSERT_TRUE(sdl->read_back(w, pixels, width, height, error)) << error;
  ASSERT_EQ(width, 320);
  EXPECT_EQ(pixels[static_cast<size_t>((10 * width + 10) * 4) + 2], 255)
      << "a shaped window still shows its frame";
}

}  // namespace
}  // namespace mv::platform
