#include "shell/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "catalog/command_catalog.h"
#include "graphics/compositor_start.h"
#include "graphics/graphics_state.h"
#include "graphics/present.h"
#include "shell/frame_tick.h"
#include "shell/run.h"
#include "support/game_harness.h"
#include "script/script_state.h"
#include "shell/shell_state.h"

namespace mv {
namespace {

using namespace test::prog;
using test::GameProgram;
using build::Expression;

constexpr uint16_t kFrames = 1000;

// Counts frames into a variable, then ends the program at the fifth.
GameProgram counting_game() {
  Expression five = variable(kFrames);
  five.integer(5).op('Z');  // kFrames >= 5
  GameProgram p;
  p.scripts.push_back({
      assign(variable(kFrames), number(1), 1),
      command(30, {arg(loop_begin_arg::condition, five), target(loop_begin_arg::exit, 4)}),
      end(),
      command(34),
      wait_frames(1),
      go_to_start(),
  });
  p.labels.push_back({"SYSTEM_START", 0, 0, 0, 0});
  p.declarations = {{1, 0, kFrames, 1, {}, 0, 0, {}}};
  p.config.caption = "counting";
  return p;
}

size_t position(const std::vector<std::string>& steps, const std::string& name) {
  return static_cast<size_t>(std::find(steps.begin(), steps.end(), name) - steps.begin());
}

TEST(Startup, StepsRunInOrderAndTheGameRuns) {
  test::TestEngine t;
  test::write_game(t, counting_game());
  ASSERT_TRUE(start_up(t.engine, {})) << t.engine.errors.message;
  const std::vector<std::string>& steps = t.engine.shell->startup_steps;
  // A few pairs whose order matters: settings before packs, packs before the configuration
  // script, the window before the object tree, scripts before the compositor, timers last.
  const std::pair<const char*, const char*> before[] = {
      {"engine settings", "pack archives"},   {"pack archives", "configuration script"},
      {"configuration script", "main window"}, {"main window", "object tree"},
      {"object tree", "compiled scripts"},     {"compiled scripts", "compositor workers"},
      {"compositor workers", "script timers"}, {"main window", "menu bar"},
      {"menu bar", "object tree"},
  };
  for (const auto& [first, second] : before) {
    EXPECT_LT(position(steps, first), position(steps, second)) << first << " / " << second;
  }
  EXPECT_EQ(steps.back(), "direct3d");
  int ticks = 0;
  while (!frame_tick(t.engine) && ticks < 100) {
    ticks++;
  }
  EXPECT_EQ(ticks, 4);  // the fifth frame ends the program
  EXPECT_TRUE(t.engine.flags.halted);
  EXPECT_NE(presented_frame(t.engine, 0).pixels, nullptr);
  shut_down(t.engine);
}

TEST(Startup, AScreenSaverTakesTheDesktopsSize) {
  for (const bool screen_saver : {false, true}) {
    test::TestEngine t;
    test::write_game(t, counting_game());  // configured for 640 x 480
    t.engine.paths.screen_saver_mode = screen_saver;
    ASSERT_TRUE(start_up(t.engine, {})) << t.engine.errors.message;
    const platform::DesktopInfo& desktop = t.engine.shell->desktop;
    ASSERT_GT(desktop.width, 640);
    EXPECT_EQ(t.engine.script->config.screen_width, screen_saver ? desktop.width : 640);
    EXPECT_EQ(t.engine.script->config.screen_height, screen_saver ? desktop.height : 480);
    EXPECT_EQ(t.engine.shell->fits_desktop, screen_saver);
    shut_down(t.engine);
  }
}

TEST(Startup, AFailingStepStopsTheSequence) {
  test::TestEngine t;  // no game files at all
  EXPECT_FALSE(start_up(t.engine, {}));
  EXPECT_EQ(t.engine.shell->startup_steps.back(), "configuration script");
  EXPECT_NE(t.engine.errors.message.find("mvcfg.mbn"), std::string::npos);
  shut_down(t.engine);
}

// A text variable whose initial value cannot be worked out (an unknown operator, as a damaged
// mvv.mbn holds) halts the engine while the scripts load: the start-up fails there, and a whole
// run ends with status 1 instead of waiting for frames that never come.
TEST(Startup, AHaltWhileTheScriptsLoadEndsTheStartUpAndTheRun) {
  GameProgram game = counting_game();
  Expression damaged;
  damaged.instruction(0xFF, {});
  game.declarations.push_back({1, 0, kFrames + 1, 3, {}, 0, 0, damaged.bytes()});
  {
    test::TestEngine t;
    test::write_game(t, game);
    EXPECT_FALSE(start_up(t.engine, {}));
    EXPECT_EQ(t.engine.shell->failed_step, "compiled scripts");
    EXPECT_TRUE(t.engine.flags.halted);
    shut_down(t.engine);
  }
  test::TestEngine t;
  test::write_game(t, game);
  RunOptions options;
  options.headless = true;
  options.frames = 5;
  options.game_dir = t.dir.string();
  EXPECT_EQ(run_engine(options), 1);
  EXPECT_NE(t.read_file("info.txt").find("start-up stopped at: compiled scripts"),
            std::string::npos);
}

TEST(Startup, AnOldSystemIsRefusedWithItsBox) {
  test::TestEngine t;
  test::write_game(t, counting_game());
  t.engine.shell->os_code = 10;  // one of the codes 1 to 19
  EXPECT_FALSE(start_up(t.engine, {}));
  EXPECT_EQ(t.engine.shell->startup_steps.back(), "operating system check");
  ASSERT_EQ(t.dialogs->records.size(), 1u);
  EXPECT_EQ(t.dialogs->records[0].text.substr(0, 19), "Windows95/NT3.5/NT4");
  // The blend tables were made before, the workers not yet.
  ASSERT_NE(t.engine.graphics->compositor, nullptr);
  EXPECT_EQ(t.engine.graphics->compositor->pool, nullptr);
  shut_down(t.engine);
}

TEST(Startup, InfoSwitchShowsTheLicenceNotice) {
  test::TestEngine t;
  test::write_game(t, counting_game());
  StartOptions options;
  options.arguments = {"/INFO"};
  EXPECT_FALSE(start_up(t.engine, options));
  ASSERT_EQ(t.dialogs->records.size(), 1u);
  EXPECT_EQ(t.dialogs->records[0].caption, "License Information");
  EXPECT_NE(t.dialogs->records[0].text.find("zlib"), std::string::npos);
  shut_down(t.engine);
}

TEST(Startup, SettingsSwitchStartsTheSettingsProgramOrSaysWhereItBelongs) {
  StartOptions options;
  options.arguments = {"/MvCfg"};
  {
    test::TestEngine t;
    test::write_game(t, counting_game());
    EXPECT_FALSE(start_up(t.engine, options));  // the game itself does not start
    ASSERT_EQ(t.dialogs->records.size(), 1u);
    EXPECT_NE(t.dialogs->records[0].text.find("morvel-settings"), std::string::npos);
  }
  // Ours beside the engine comes first and gets the game folder; a game's own program in its
  // folder gets the switch. Headless runs only record the start.
  struct Case {
    const char* beside_engine;
    const char* in_game_folder;
    const char* started;
    bool gets_switch;
  };
  const Case cases[] = {
      {"morvel-settings", "KONFIGA", "engine/morvel-settings", false},
      {nullptr, "morvel-settings", "morvel-settings", false},
      {nullptr, "KONFIGA", "KONFIGA", true},
  };
  for (const Case& c : cases) {
    test::TestEngine t;
    test::write_game(t, counting_game());
    t.engine.paths.executable_path = (t.dir / "engine" / "morvel").string();
    if (c.beside_engine != nullptr) t.write_file(std::string("engine/") + c.beside_engine, "#!/bin/sh\n");
    t.write_file(c.in_game_folder, "#!/bin/sh\n");
    EXPECT_FALSE(start_up(t.engine, options));
    EXPECT_TRUE(t.dialogs->records.empty());
    auto& shell = static_cast<platform::RecordingShell&>(*t.engine.platform.shell);
    ASSERT_EQ(shell.requests.size(), 1u) << c.started;
    EXPECT_EQ(shell.requests[0].program, (t.dir / c.started).string());
    const std::string game = t.dir.string();
    EXPECT_EQ(shell.requests[0].arguments,
              std::vector<std::string>{c.gets_switch ? std::string("/mvcfg") : game});
    EXPECT_NE(t.read_file("info.txt").find("started the settings program"), std::string::npos);
    EXPECT_TRUE(t.engine.shell->stopped_on_purpose);
  }
}

TEST(RunEngine, HeadlessRunDumpsTheLastFrame) {
  test::TestEngine t;  // only for its scratch folder and the game files
  test::write_game(t, counting_game());
  RunOptions options;
  options.headless = true;
  options.game_dir = t.dir.string();
  std::string png = (t.dir / "last.png").string();
  options.dumps.push_back({-1, png});
  EXPECT_EQ(run_engine(options), 0);
  std::ifstream in(png, std::ios::binary);
  char signature[8] = {};
  in.read(signature, 8);
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
}

}  // namespace
}  // namespace mv
