// Compiled games started the way the engine starts, run frame by frame on the headless backend
// with scripted mouse input: a window's menu bar standing above the picture and chosen from, the
// full-screen strip that shows on the top rows, and the tray icon with its menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "compiled_game.h"
#include "core/engine.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_windows.h"
#include "platform/tray.h"
#include "script/variables.h"
#include "shell/frame_tick.h"
#include "shell/shell_state.h"
#include "shell/startup.h"
#include "ui/input.h"
#include "ui/full_screen.h"
#include "ui/menu_attach.h"
#include "ui/menu_layout.h"
#include "ui/ui_state.h"
#include "ui/window_procedure.h"

namespace mv::test {
namespace {

// A compiled game in a scratch folder, started with the whole start-up sequence.
struct StartedGame {
  TestEngine t;
  Engine& engine = t.engine;
  CompiledGame compiled;

  explicit StartedGame(const std::string& source) {
    EXPECT_TRUE(compiled.compile({{"game.mvs", source}})) << compiled.messages();
    for (const mvcc::CompiledFile& f : compiled.result.files) {
      std::string path = f.name;
      std::replace(path.begin(), path.end(), '\\', '/');
      t.write_file(path, std::string(f.bytes.begin(), f.bytes.end()));
    }
    EXPECT_TRUE(start_up(engine, {})) << engine.errors.message;
    pump_window_events(engine);
  }
  ~StartedGame() { shut_down(engine); }

  platform::HeadlessWindows& windows() {
    return *static_cast<platform::HeadlessWindows*>(engine.platform.windows.get());
  }
  platform::RecordingTray& tray() {
    return *static_cast<platform::RecordingTray*>(engine.platform.tray.get());
  }
  // Input script lines; frame numbers count from the next frame.
  void input(const std::string& text) {
    std::vector<platform::ScriptAction> actions;
    std::string error;
    ASSERT_TRUE(platform::parse_input_script(text, "test", actions, error)) << error;
    for (platform::ScriptAction& a : actions) {
      a.frame += windows().frame();
    }
    windows().set_script(std::move(actions));
  }
  // Frames as the main loop runs them.
  void frames(int n) {
    for (int i = 0; i < n; i++) {
      poll_input(engine);
      ASSERT_FALSE(frame_tick(engine)) << engine.errors.message;
      pump_window_events(engine);
    }
  }
  // The pixel the main window shows, 0xRRGGBB.
  int32_t shown(int x, int y) {
    const platform::HeadlessWindow& w = *windows().window(engine.ui->windows.records[0].window);
    const uint8_t* p = w.frame.data() + (static_cast<size_t>(y) * static_cast<size_t>(w.frame_width) +
                                         static_cast<size_t>(x)) * 4;
    return p[2] << 16 | p[1] << 8 | p[0];
  }
  int64_t number(const std::string& name) { return read_integer(engine, compiled.number_of(name), 0); }
};

constexpr int32_t kBarWhite = 0xFFFFFF;
constexpr int32_t kPanelGrey = 0xF2F2F2;

const char kBarGame[] =
    "config {\n  width = 320\n  height = 240\n}\n"
    "int first, second\n"
    "*SYSTEM_START\n"
    "MENU_SET path=\"bar/\", caption=\"Bar\", order=1\n"
    "MENU_SET path=\"bar/file/\", caption=\"&File\", order=1\n"
    "MENU_SET path=\"bar/file/open\", caption=\"&Open\", order=1, command=11\n"
    "MENU_SET path=\"bar/file/close\", caption=\"&Close\", order=2, command=12\n"
    "MENU_SET path=\"bar/help\", caption=\"Help\", order=2, command=40\n"
    "WINDOW_SET window=0, menu=\"bar/\"\n"
    "while menu_command == 0 {\n  WAIT frames=1\n}\n"
    "first = menu_command\n"
    "menu_command = 0\n"
    "while menu_command == 0 {\n  WAIT frames=1\n}\n"
    "second = menu_command\n"
    "WAIT frames=100000\n"
    "END\n";

TEST(MenuRun, TheWindowsBarStandsAboveThePictureAndIsChosenFrom) {
  StartedGame g(kBarGame);
  g.frames(3);
  // The window shows the bar's 20 rows and then the whole 240-row picture.
  const platform::HeadlessWindow& w = *g.windows().window(g.engine.ui->windows.records[0].window);
  EXPECT_EQ(w.menu_rows, 20);
  EXPECT_EQ(w.frame_height, 260);
  EXPECT_EQ(g.shown(300, 5), kBarWhite);
  EXPECT_EQ(g.shown(300, 100), 0x000000);  // the game's own black picture below
  EXPECT_EQ(g.engine.ui->windows.records[0].client_height, 240);
  // Mouse positions stay the picture's: the bar is above row 0. File, then Close in its menu
  // (the second item, the picture's rows 23 to 44).
  g.input("at 0 mouse 10 -10\nat 1 click left\nat 4 mouse 40 33\nat 5 click left\n");
  g.frames(3);
  EXPECT_EQ(g.shown(70, 23), kPanelGrey);  // the open panel
  EXPECT_EQ(g.engine.ui->windows.mouse_buttons, 0);  // the bar's click is not the game's
  g.frames(5);
  EXPECT_EQ(g.number("first"), 12);
  EXPECT_EQ(g.shown(70, 23), 0x000000);  // closed, the picture shows again
  // Help stands on the bar without a menu: one click chooses it.
  const MenuRect help = g.engine.ui->menus.bar_items[1];
  g.input("at 0 mouse " + std::to_string(help.x + 4) + " -12\nat 1 click left\n");
  g.frames(5);
  EXPECT_EQ(g.number("second"), 40);
  // An empty name takes the bar away; a missing group is the script's error.
  ASSERT_EQ(set_window_menu(g.engine, 0, ""), 0);
  g.frames(1);
  EXPECT_EQ(w.menu_rows, 0);
  EXPECT_EQ(w.frame_height, 240);
  EXPECT_EQ(g.shown(300, 5), 0x000000);
  EXPECT_EQ(set_window_menu(g.engine, 0, "none/"), -1);
  EXPECT_NE(g.engine.errors.message.find("M0/none"), std::string::npos) << g.engine.errors.message;
}

// The strip is shown apart from the picture, at the screen's resolution (the headless screen's
// pixels are the picture's): the picture itself stays whole under it.
TEST(MenuRun, InFullScreenTheStripShowsOnTheTopRowsOnlyAndItsMenusChoose) {
  StartedGame g(kBarGame);
  g.frames(2);
  ASSERT_EQ(set_full_screen(g.engine, 1), 1) << g.engine.errors.message;
  const platform::HeadlessWindow& w = *g.windows().window(g.engine.ui->windows.records[0].window);
  g.input("at 0 mouse 100 120\n");
  g.frames(2);
  EXPECT_EQ(w.menu_rows, 0);
  EXPECT_EQ(g.shown(300, 5), 0x000000);
  EXPECT_FALSE(g.engine.ui->windows.menu_bar_shown);
  EXPECT_EQ(w.strip_height, 0);
  g.input("at 0 mouse 100 5\n");
  g.frames(2);
  EXPECT_TRUE(g.engine.ui->windows.menu_bar_shown);
  EXPECT_EQ(g.shown(300, 5), 0x000000);
  ASSERT_EQ(w.strip_height, kMenuBarHeight);
  ASSERT_EQ(w.strip_width, 320);
  auto strip = [&](int x, int y) {
    const uint8_t* p = w.strip.data() + (static_cast<size_t>(y) * static_cast<size_t>(w.strip_width) +
                                         static_cast<size_t>(x)) * 4;
    return std::array<int, 4>{p[2], p[1], p[0], p[3]};
  };
  EXPECT_EQ(strip(300, 5), (std::array<int, 4>{255, 255, 255, 255}));
  // File on the strip, then Close in its menu, which opens on the strip too.
  g.input("at 0 mouse 10 10\nat 1 click left\nat 4 mouse 40 53\nat 5 click left\n");
  g.frames(3);
  ASSERT_GT(w.strip_height, 64);  // down to the open menu's bottom
  EXPECT_EQ(strip(70, 23)[3], 255);
  EXPECT_EQ(strip(300, 30)[3], 0);  // transparent beside it
  g.frames(5);
  EXPECT_EQ(g.number("first"), 12);
  g.input("at 0 mouse 100 " + std::to_string(kMenuBarHeight) + "\n");
  g.frames(2);
  EXPECT_FALSE(g.engine.ui->windows.menu_bar_shown);
  EXPECT_EQ(w.strip_height, 0);
}

TEST(MenuRun, TheTrayIconTakesItsPictureTipAndMenu) {
  StartedGame g("config {\n  width = 320\n  height = 240\n}\n"
                  "text tip = \"\"\n"
                  "*SYSTEM_START\n"
                  "GRAPHIC_SET path=\"small/\", width=16, height=16, order=5, visible=0\n"
                  "GRAPHIC_SET path=\"big/\", width=32, height=32, order=6, visible=0\n"
                  "MENU_SET path=\"tray/\", caption=\"T\", order=1\n"
                  "MENU_SET path=\"tray/show\", caption=\"&Show\", order=1, command=70\n"
                  "repeat 10 {\n  tip += \"0123456789\"\n}\n"
                  "TRAY_ICON show=1, tip=tip, icon=\"none/\", menu=\"tray/\"\n"
                  "TRAY_ICON show=1, tip=tip, icon=\"small/\", menu=\"tray/\"\n"
                  "WAIT frames=2\n"
                  "TRAY_ICON show=1, icon=\"big/\"\n"
                  "while menu_command == 0 {\n  WAIT frames=1\n}\n"
                  "TRAY_ICON show=0, icon=\"small/\"\n"
                  "WAIT frames=100000\n"
                  "END\n");
  g.frames(1);
  platform::RecordingTray& tray = g.tray();
  ASSERT_TRUE(tray.shown);
  EXPECT_EQ(tray.updates, 1);  // the missing object ended the first command
  EXPECT_EQ(tray.last.pixels.size(), 16u * 16u * 4u);
  std::string tip;
  for (int i = 0; i < 10; i++) {
    tip += "0123456789";
  }
  EXPECT_EQ(tray.last.tip, tip.substr(0, 63));
  g.frames(3);
  EXPECT_EQ(tray.updates, 2);
  EXPECT_TRUE(tray.last.pixels.empty());  // the program's icon
  EXPECT_EQ(tray.last.tip.size(), 63u);   // kept from before
  ASSERT_FALSE(g.t.dialogs->records.empty());
  EXPECT_EQ(g.t.dialogs->records.back().text,
            "\x83\x8C\x83" "C\x83\x84\x83T\x83" "C\x83Y\x82\xAA 16x16 \x82\xC5\x82\xCD\x82\xA0"
            "\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81" "B");
  // A right click on the icon opens its menu in the main window at the cursor.
  g.input("at 0 mouse 60 70\n");
  g.frames(1);
  tray.pending.push_back(platform::TrayClick::Context);
  g.frames(1);
  ASSERT_TRUE(g.engine.ui->menus.session.open);
  EXPECT_EQ(g.engine.ui->menus.session.panels[0].frame.x, 60);
  g.input("at 0 mouse 80 82\nat 1 click left\n");
  g.frames(4);
  EXPECT_EQ(g.engine.ui->windows.last_menu_command, 70);
  EXPECT_FALSE(tray.shown);
}

}  // namespace
}  // namespace mv::test
