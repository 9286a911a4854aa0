// Games that open, place, shape and read windows and switch full screen, compiled with mvcc and
// started with the engine's whole start-up on the headless window system.
#include <gtest/gtest.h>

#include <string>

#include "compiled_game.h"
#include "core/engine.h"
#include "files/engine_settings.h"
#include "graphics/picture_fixtures.h"  // tests/graphics
#include "platform/headless/headless_windows.h"
#include "shell/frame_tick.h"
#include "shell/shell_state.h"
#include "shell/startup.h"
#include "sound/movie_state.h"
#include "ui/full_screen.h"
#include "ui/input.h"
#include "ui/ui_state.h"
#include "ui/window_procedure.h"

namespace mv::test {
namespace {

using platform::DisplayMode;
using platform::HeadlessWindows;

HeadlessWindows& headless(CompiledGame& g) {
  return *static_cast<HeadlessWindows*>(g.run.engine.platform.windows.get());
}

// Main-loop passes: window events, the input poll, the frame tick.
void frames(CompiledGame& g, int n) {
  Engine& engine = g.run.engine;
  for (int i = 0; i < n && pump_window_events(engine); i++) {
    poll_input(engine);
    if (frame_tick(engine)) {
      break;
    }
    g.run.t.clock->advance(16);
  }
}

// A 1-pixel-high picture of `runs` white pixels, each followed by a black one.
std::string striped_bmp(int runs) {
  BmpSpec spec{.width = runs * 2, .height = 1, .bit_count = 24};
  Bytes row;
  for (int i = 0; i < runs; i++) {
    row.insert(row.end(), {255, 255, 255, 0, 0, 0});
  }
  spec.rows.push_back(row);
  const Bytes b = make_bmp(spec);
  return std::string(b.begin(), b.end());
}

TEST(WindowCommands, SubWindowsOpenPlaceHideAndRead) {
  CompiledGame g;
  ASSERT_TRUE(g.compile(game("int before, open, w, h, shown, x, hidden, after, mx, my\ntext cap\n",
                             R"(WINDOW_GET window=2, result=before, open=1
WINDOW_SET window=2, caption="Sub"
WINDOW_GET window=2, result=open, open=1
WINDOW_GET window=2, result=w, width=1
WINDOW_GET window=2, result=h, height=1
WINDOW_GET window=2, result=shown, visible=1
WINDOW_GET window=2, result=cap, caption=1
WINDOW_SET window=2, x=30, y=40, width=200, height=100, caption="Moved"
WINDOW_GET window=2, result=x, x=1
WINDOW_SET window=2, x+=5, y*=2
WINDOW_GET window=2, result=mx, x=1
WINDOW_GET window=2, result=my, y=1
WINDOW_SET window=2, x-=5, y/=2
WINDOW_HIDE window=2
WINDOW_GET window=2, result=hidden, visible=1
WINDOW_SET window=2, close=3
WAIT frames=1000
)"))) << g.messages();
  ASSERT_TRUE(g.start_up_engine()) << g.run.engine.errors.message;
  frames(g, 2);
  ASSERT_TRUE(g.run.engine.errors.message.empty()) << g.run.engine.errors.message;
  EXPECT_EQ(g.integer("before"), 0);  // closed
  EXPECT_EQ(g.integer("open"), 1);
  EXPECT_EQ(g.integer("w"), 128);  // no size given
  EXPECT_EQ(g.integer("h"), 128);
  EXPECT_EQ(g.integer("shown"), 1);  // a sub-window shows at once
  EXPECT_EQ(g.text("cap"), "Sub");
  EXPECT_EQ(g.integer("x"), 30);
  EXPECT_EQ(g.integer("mx"), 35);  // moved from where it was by the operator
  EXPECT_EQ(g.integer("my"), 80);
  EXPECT_EQ(g.integer("hidden"), 0);
  const WindowRecord& r = g.run.engine.ui->windows.records[2];
  const platform::HeadlessWindow* w = headless(g).window(r.window);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->caption, "Moved");
  EXPECT_EQ(w->width, 200);
  EXPECT_EQ(w->x, 30);
  EXPECT_EQ(w->y, 40);
  EXPECT_FALSE(w->shown);

  // The user closes it: the game goes on and reads the window as closed.
  std::vector<platform::ScriptAction> close;
  std::string error;
  ASSERT_TRUE(platform::parse_input_script(
      "at " + std::to_string(headless(g).frame()) + " close window " +
          std::to_string(r.window) + "\n",
      "test", close, error))
      << error;
  headless(g).set_script(close);
  frames(g, 2);
  EXPECT_FALSE(g.run.engine.flags.halted);
  EXPECT_EQ(g.run.engine.ui->windows.records[2].window, platform::kNoWindow);
  shut_down(g.run.engine);
}

TEST(WindowCommands, ErrorsNameTheirCause) {
  const struct {
    const char* body;
    int32_t code;
  } cases[] = {
      {"WINDOW_SET window=2, width=300\n", 101320},    // no caption to open it
      {"WINDOW_SET window=0, close=3\n", 101310},      // the main window takes 0 to 2
      {"WINDOW_HIDE window=0\n", 101330},              // the main window cannot be hidden
      {"WINDOW_SET window=1, caption=\"S\", root=\"none/\"\n", 101250},
      {"WINDOW_SET window=0, shape=\"none\"\n", 101250},
      {"WINDOW_SET window=0, drag=\"none\"\n", 101250},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    CompiledGame g;
    ASSERT_TRUE(g.compile(game("", c.body))) << g.messages();
    ASSERT_TRUE(g.start_up_engine()) << g.run.engine.errors.message;
    frames(g, 1);
    EXPECT_TRUE(g.run.reported(c.code)) << g.run.engine.errors.message;
    shut_down(g.run.engine);
  }
}

TEST(WindowCommands, ASubWindowShowsItsRootLayer) {
  CompiledGame g;
  ASSERT_TRUE(g.compile(game("", R"(GRAPHIC_SET path="side/", width=128, height=64, order=5, visible=1
GRAPHIC_SET path="side/pic", file="cg\\red", order=1, visible=1
WINDOW_SET window=1, caption="Side", width=128, height=64, root="side/"
WAIT frames=4
WINDOW_HIDE window=1
WAIT frames=4
WINDOW_SET window=1, visible=1
WAIT frames=1000
)"))) << g.messages();
  BmpSpec red{.width = 128, .height = 64, .bit_count = 24};
  red.rows.assign(64, Bytes());
  for (Bytes& row : red.rows) {
    for (int x = 0; x < 128; x++) row.insert(row.end(), {0, 0, 255});
  }
  const Bytes bmp = make_bmp(red);
  g.run.t.write_file("cg/red.bmp", std::string(bmp.begin(), bmp.end()));
  ASSERT_TRUE(g.start_up_engine()) << g.run.engine.errors.message;
  frames(g, 3);
  ASSERT_TRUE(g.run.engine.errors.message.empty()) << g.run.engine.errors.message;
  const platform::HeadlessWindow* w =
      headless(g).window(g.run.engine.ui->windows.records[1].window);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->frame_width, 128);
  ASSERT_EQ(w->frame_height, 64);
  EXPECT_EQ(int{w->frame[2]}, 255) << int{w->frame[0]} << "," << int{w->frame[1]};  // red
  EXPECT_EQ(int{w->frame[0]}, 0);
  frames(g, 5);
  EXPECT_FALSE(w->shown);
  EXPECT_EQ(int{w->frame[2]}, 0) << "hidden, the window keeps no picture";
  // Shown again with nothing changed in its layer, it shows the layer again.
  frames(g, 5);
  EXPECT_TRUE(w->shown);
  EXPECT_EQ(int{w->frame[2]}, 255) << int{w->frame[0]} << "," << int{w->frame[1]};
  shut_down(g.run.engine);
}

// The player moves the window by the coloured pixels of the named object (inside a moved
// layer); clicks on black pixels or beside it stay the game's.
TEST(WindowCommands, TheWindowIsDraggedByThePicturesColouredPixels) {
  CompiledGame g;
  ASSERT_TRUE(g.compile(game("int clicks\n", R"(GRAPHIC_SET path="ui/", width=200, height=200, x=10, y=20, order=1, visible=1
GRAPHIC_SET path="ui/handle", file="", width=40, height=30, x=5, y=5, order=1, visible=1
GRAPHIC_EFFECT path="ui/handle", fill=1, value=0x00FF00, x0=0, y0=0, x1=19, y1=29
WINDOW_SET window=0, drag="ui/handle"
*count
if mouse_click != 0 {
  clicks += 1
  mouse_click = 0
}
WAIT frames=1
goto count
)"))) << g.messages();
  ASSERT_TRUE(g.start_up_engine()) << g.run.engine.errors.message;
  HeadlessWindows& windows = headless(g);
  frames(g, 2);
  ASSERT_TRUE(g.run.engine.errors.message.empty()) << g.run.engine.errors.message;
  // The handle's green half covers picture x 15..34, y 25..54; its right half is black.
  std::vector<platform::ScriptAction> clicks;
  std::string error;
  ASSERT_TRUE(platform::parse_input_script(
      "at 0 activate\n"
      "at 1 mouse 16 26\nat 2 button down left\nat 3 button up left\n"       // green: a drag
      "at 5 mouse 34 54\nat 6 button down left\nat 7 button up left\n"       // its last pixel
      "at 9 mouse 40 30\nat 10 button down left\nat 11 button up left\n"     // black: a click
      "at 13 mouse 100 150\nat 14 button down left\nat 15 button up left\n",  // beside it
      "test", clicks, error))
      << error;
  windows.set_script(clicks);
  frames(g, 20);
  const platform::HeadlessWindow* w = windows.window(g.run.engine.ui->windows.records[0].window);
  EXPECT_EQ(w->drags, 2);
  EXPECT_EQ(g.integer("clicks"), 2);
  shut_down(g.run.engine);
}

// SYSTEM's text input box over the main window: typed text and editing keys reach it while it
// has the focus, the script reads and sets its text, and it is drawn over the frame until closed.
TEST(TextBox, TypedTextAndKeysReachItWhileItHasTheFocus) {
  CompiledGame g;
  ASSERT_TRUE(g.compile(game("text typed, after_set, unfocused\nint last\n",
                             R"(SYSTEM function=10102, n1=20, n2=30, n3=200, n4=24, s1="ab"
SYSTEM function=20005
WAIT frames=10
SYSTEM function=10105, result=typed
SYSTEM function=10104, s1="set"
SYSTEM function=10105, result=after_set
SYSTEM function=20006
WAIT frames=10
SYSTEM function=10105, result=unfocused
last = last_key
SYSTEM function=10103
WAIT frames=1000
)"))) << g.messages();
  ASSERT_TRUE(g.start_up_engine()) << g.run.engine.errors.message;
  HeadlessWindows& windows = headless(g);
  std::vector<platform::ScriptAction> typing;
  std::string error;
  ASSERT_TRUE(platform::parse_input_script("at 0 activate\n"
                                           "at 2 text \"cかな\"\n"  // cかな
                                           "at 3 key press VK_BACK\n"
                                           "at 5 key press VK_LEFT\n"
                                           "at 7 text \"X\"\n"
                                           "at 14 text \"zz\"\n"        // no focus: the game's
                                           "at 15 key press VK_RIGHT\n",
                                           "test", typing, error))
      << error;
  windows.set_script(typing);
  frames(g, 3);
  const platform::HeadlessWindow* w = windows.window(g.run.engine.ui->windows.records[0].window);
  auto pixel = [&](int x, int y) {
    const uint8_t* p = w->frame.data() + (static_cast<size_t>(y) * static_cast<size_t>(w->frame_width) +
                                          static_cast<size_t>(x)) * 4;
    return p[2] << 16 | p[1] << 8 | p[0];
  };
  EXPECT_EQ(pixel(20, 30), 0x0078D7);  // the focused box's border
  EXPECT_EQ(pixel(210, 50), 0xFFFFFF);  // its inside, right of the text
  EXPECT_EQ(pixel(10, 10), 0x000000);   // the game's picture around it
  frames(g, 30);
  ASSERT_TRUE(g.run.engine.errors.message.empty()) << g.run.engine.errors.message;
  EXPECT_EQ(g.text("typed"), "abcX\x82\xA9");  // abcXか
  EXPECT_EQ(g.text("after_set"), "set");
  EXPECT_EQ(g.text("unfocused"), "set");
  EXPECT_EQ(g.integer("last"), 39);  // without the focus, keys are the game's again
  EXPECT_FALSE(g.run.engine.ui->text_box.open);
  EXPECT_EQ(pixel(210, 50), 0x000000);  // closed: the picture shows again
  shut_down(g.run.engine);
}

TEST(FullScreen, TheModeOfTheDesktopsRatioThatHoldsThePicture) {
  const platform::DesktopInfo desktop{1280, 1024, 32, 60};
  const std::vector<DisplayMode> modes{{1280, 1024, 32, 60}, {1024, 768, 32, 60},
                                       {800, 640, 32, 60},   {640, 512, 16, 60},
                                       {600, 480, 32, 60},   {720, 576, 32, 60}};
  const struct {
    const char* what;
    int32_t width, height;
    bool change_resolution;
    int32_t want_width, want_height;
  } cases[] = {
      // 640 x 512 has the ratio 1250 but another depth; 600 x 480 is too narrow.
      {"640 x 480 game", 640, 480, true, 720, 576},
      {"800 x 600 game", 800, 600, true, 800, 640},
      {"nothing holds it: the client size", 1600, 1200, true, 1600, 1200},
      {"without the setting: the client size", 640, 480, false, 640, 480},
  };
  for (const auto& c : cases) {
    int32_t w = 0, h = 0;
    choose_full_screen_size(desktop, modes, c.width, c.height, c.change_resolution, w, h);
    EXPECT_EQ(w, c.want_width) << c.what;
    EXPECT_EQ(h, c.want_height) << c.what;
  }
}

struct FullScreenCase {
  const char* what;
  std::vector<DisplayMode> modes;
  bool refuse;
  int64_t flag;           // what WINDOW_GET reads after the switch
  bool display_changed;   // to a mode of the chosen size
  int32_t reported;       // 0: nothing
  const char* noticed;    // a line of info.txt, or null
};

TEST(FullScreen, AGameSwitchesInAndOut) {
  const FullScreenCase cases[] = {
      {"the 640 x 480 mode exists", {{1920, 1080, 32, 60}, {640, 480, 32, 60}}, false, 1, true, 0,
       nullptr},
      // Not an error in the player's way: the game goes on in full screen, scaled.
      {"no such mode: the desktop scaled", {{1920, 1080, 32, 60}}, false, 1, false, 0,
       "the display has no 640x480 mode: the picture is scaled over the desktop"},
      {"the desktop refuses", {{1920, 1080, 32, 60}, {640, 480, 32, 60}}, true, 0, false, 105210,
       nullptr},
  };
  for (const FullScreenCase& c : cases) {
    SCOPED_TRACE(c.what);
    CompiledGame g;
    ASSERT_TRUE(g.compile(game("int mx, my, inside, fx, back\n", R"(WINDOW_SET window=0, x=100, y=50
WINDOW_SET window=0, fullscreen=1
WINDOW_GET window=0, result=inside, fullscreen=1
WAIT frames=3
mx = mouse_x
my = mouse_y
WINDOW_SET window=0, fullscreen=0
WINDOW_GET window=0, result=back, fullscreen=1
WINDOW_GET window=0, result=fx, x=1
WAIT frames=1000
)"))) << g.messages();
    HeadlessWindows& windows = headless(g);
    windows.modes = c.modes;
    windows.refuse_mode_change = c.refuse;
    ASSERT_TRUE(g.start_up_engine()) << g.run.engine.errors.message;
    std::vector<platform::ScriptAction> mouse;
    std::string error;
    ASSERT_TRUE(platform::parse_input_script("at 0 activate\nat 1 mouse 100 200\n", "test", mouse,
                                             error));
    windows.set_script(mouse);
    frames(g, 2);
    const platform::HeadlessWindow* w =
        windows.window(g.run.engine.ui->windows.records[0].window);
    EXPECT_EQ(g.integer("inside"), c.flag);
    EXPECT_EQ(w->full_screen, c.flag == 1);
    EXPECT_EQ(windows.display.width, c.display_changed ? 640 : 1920);
    EXPECT_EQ(w->width, 640);  // the picture's size: the window system scales it
    if (c.reported != 0) {
      EXPECT_TRUE(g.run.reported(c.reported)) << g.run.engine.errors.message;
    } else {
      EXPECT_TRUE(g.run.engine.errors.message.empty()) << g.run.engine.errors.message;
      EXPECT_TRUE(g.run.t.dialogs->records.empty()) << "no box in the way";
    }
    if (c.noticed != nullptr) {
      EXPECT_NE(g.run.t.read_file("info.txt").find(c.noticed), std::string::npos)
          << g.run.t.read_file("info.txt");
    }
    EXPECT_FALSE(g.run.engine.flags.halted);  // not fatal
    frames(g, 4);
    EXPECT_EQ(g.integer("mx"), 100);  // full screen leaves the mouse in picture pixels
    EXPECT_EQ(g.integer("my"), 200);
    EXPECT_EQ(g.integer("back"), 0);
    EXPECT_EQ(g.integer("fx"), 100);  // back where it was
    EXPECT_EQ(windows.display.width, 1920);
    shut_down(g.run.engine);
  }
}

TEST(FullScreen, NotWhileAGraphMovieIsPlaying) {
  for (bool playing : {true, false}) {
    SCOPED_TRACE(playing ? "playing" : "no movie");
    CompiledGame g;
    ASSERT_TRUE(g.compile(game("int fs\n", "WINDOW_SET window=0, fullscreen=1\n"
                                            "WINDOW_GET window=0, result=fs, fullscreen=1\n"
                                            "WAIT frames=1000\n")))
        << g.messages();
    ASSERT_TRUE(g.start_up_engine()) << g.run.engine.errors.message;
    g.run.engine.movie->playing = playing;
    frames(g, 1);
    EXPECT_EQ(g.integer("fs"), playing ? 0 : 1);
    g.run.engine.movie->playing = false;
    shut_down(g.run.engine);
  }
}

TEST(FullScreen, AGameAsLargeAsTheDesktopStartsInFullScreen) {
  for (bool fits : {true, false}) {
    SCOPED_TRACE(fits ? "fits" : "smaller");
    CompiledGame g;
    ASSERT_TRUE(g.compile(game(fits ? "config {\n  width = 1280\n  height = 1024\n}\n" : "",
                               "WAIT frames=1000\n")))
        << g.messages();
    headless(g).desktop_info = {1280, 1024, 32, 60};
    headless(g).display = {1280, 1024, 32, 60};
    ASSERT_TRUE(g.start_up_engine()) << g.run.engine.errors.message;
    const std::vector<std::string>& steps = g.run.engine.shell->startup_steps;
    auto at = [&](const char* name) { return std::find(steps.begin(), steps.end(), name); };
    ASSERT_NE(at("full screen"), steps.end());
    EXPECT_LT(at("main window"), at("full screen"));
    EXPECT_LT(at("full screen"), at("object tree"));
    EXPECT_LT(at("show main window"), at("enter full screen"));
    EXPECT_EQ(g.run.engine.ui->windows.full_screen, fits ? 1 : 0);
    const platform::HeadlessWindow* w =
        headless(g).window(g.run.engine.ui->windows.records[0].window);
    EXPECT_EQ(w->full_screen, fits);
    EXPECT_EQ(w->shown, true);
    shut_down(g.run.engine);
    EXPECT_FALSE(w->full_screen);  // left at shutdown
  }
}

TEST(WindowShape, RunsOfNonBlackPixelsUpTo1999) {
  const struct {
    int runs;
    size_t rects;
    int64_t after;  // the command after WINDOW_SET ran in the same pass
  } cases[] = {{1999, 1999, 1}, {2000, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.runs);
    CompiledGame g;
    ASSERT_TRUE(g.compile(game("int after\n", R"(GRAPHIC_SET path="shape", file="cg\\shape", order=1, visible=0
WINDOW_SET window=0, shape="shape"
after = 1
WAIT frames=1000
)"))) << g.messages();
    g.run.t.write_file("cg/shape.bmp", striped_bmp(c.runs));
    ASSERT_TRUE(g.start_up_engine()) << g.run.engine.errors.message;
    frames(g, 1);
    ASSERT_TRUE(g.run.engine.errors.message.empty()) << g.run.engine.errors.message;
    const platform::HeadlessWindow* w =
        headless(g).window(g.run.engine.ui->windows.records[0].window);
    ASSERT_EQ(w->shape.size(), c.rects);
    if (c.rects > 0) {
      EXPECT_EQ(w->shape[1].left, 2);  // white at 2, black at 3
      EXPECT_EQ(w->shape[1].right, 3);
      EXPECT_EQ(w->shape[1].bottom, 1);
    }
    EXPECT_EQ(g.integer("after"), c.after);  // a failing shape ends the task's turn
    frames(g, 1);
    EXPECT_EQ(g.integer("after"), 1);
    shut_down(g.run.engine);
  }
}

}  // namespace
}  // namespace mv::test
