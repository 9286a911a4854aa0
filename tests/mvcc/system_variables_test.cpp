// A compiled game reads the system variables whose values other subsystems own, and writes the
// message window's queues: each must show what its owner holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "compiled_game.h"
#include "files/engine_settings.h"
#include "graphics/graphics_state.h"
#include "graphics/message_window.h"
#include "platform/environment.h"
#include "platform/headless/headless.h"
#include "script/script_state.h"
#include "script/system_variables.h"
#include "shell/shell_state.h"
#include "shell/shell_variables.h"
#include "ui/input_variables.h"
#include "ui/ui_state.h"

namespace mv::test {
namespace {

// Runs small compiled scripts that copy system variables into plain ones, then compares the copies
// with the engine state behind them. Each test compiles and starts a game, writes known values
// into the state that owns them, and only then runs the passes in which the script reads. The
// values must be in place before that run, since most scripts here copy once and stop. Folder
// tests go through a scoped helper that restores the environment afterwards.
TEST(SystemVariables, ReadWhatTheirOwnersHold) {
  CompiledGame g;
  ASSERT_TRUE(g.compile(game(
      "int os, ro, dbg, argc, bpp, dw, dh, ms_now, ms_start\ntext arg1, arg2, arg9, queue, controls",
      "os = os_code\nro = read_only_folder\ndbg = debug_escape\nargc = command_arg_count\n"
      "arg1 = command_arg[1]\narg2 = command_arg[2]\narg9 = command_arg[9]\n"
      "bpp = desktop_bpp\ndw = desktop_width\ndh = desktop_height\n"
      "ms_now = date[7]\nms_start = date[15]\n"
      "queue = message_queue\ncontrols = message_controls\n"
      "message_queue = \"xy\"\nmessage_controls = \"12\"")))
      << g.messages();
  ASSERT_TRUE(g.start());
  Engine& e = g.run.engine;
  e.shell->os_code = 7;
  // The script counts arguments from 1 and this array from 0, so command_arg[1] reads
  // arguments[0]. command_arg[9] lies beyond the count of 2 and must read as an empty text.
  e.shell->arguments[0] = "first";
  e.shell->arguments[1] = "second";
  e.shell->argument_count = 2;
  e.shell->desktop = {1920, 1080, 24, 60};
  e.settings->data_folder_read_only = true;
  e.script->config.debug_corner_escape = 2;  // only 1 switches debugging on
  e.message->characters = "abc";
  e.message->stream = "111";
  e.message->styles.resize(3);
  platform::WallTime t;
  t.millisecond = 345;
  // The clock is set twice around record_start_time: date[15] must keep the 345 recorded here
  // while date[7] follows the clock to 678. With one time for both, a mix-up would go unnoticed.
  g.run.t.clock->set_wall_time(t);
  record_start_time(e);
  t.millisecond = 678;
  g.run.t.clock->set_wall_time(t);
  install_shell_variables(e);
  g.run.run(1);  // to the END
  ASSERT_TRUE(e.errors.message.empty()) << e.errors.message;

  EXPECT_EQ(g.integer("os"), 7);
  EXPECT_EQ(g.integer("ro"), 1);
  EXPECT_EQ(g.integer("dbg"), 0);
  EXPECT_EQ(g.integer("argc"), 2);
  EXPECT_EQ(g.text("arg1"), "first");
  EXPECT_EQ(g.text("arg2"), "second");
  EXPECT_EQ(g.text("arg9"), "");
  EXPECT_EQ(g.integer("bpp"), 24);
  EXPECT_EQ(g.integer("dw"), 1920);
  EXPECT_EQ(g.integer("dh"), 1080);
  EXPECT_EQ(g.integer("ms_now"), 678);
  EXPECT_EQ(g.integer("ms_start"), 345);
  // The script copies both queues before overwriting them, so the copies show the first contents
  // and the owner shows the new ones.
  EXPECT_EQ(g.text("queue"), "abc");
  EXPECT_EQ(g.text("controls"), "111");
  EXPECT_EQ(e.message->characters, "xy");
  EXPECT_EQ(e.message->stream, "12");
  EXPECT_EQ(e.message->styles.size(), 2u);  // one style per control item
}

// Sets environment variables for one test and puts the old values back.
struct ScopedEnvironment {
  // nullopt marks a variable that was not set and is restored by unsetting it; one that held an
  // empty text gets that text back.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  ScopedEnvironment(std::initializer_list<std::pair<const char*, std::string>> values) {
    for (const auto& [name, value] : values) {
      // The old value is copied before setenv runs, because the pointer from getenv may not
      // survive a change to the environment. Give each name once: a second entry would save the
      // first entry's value as the old one.
      const char* old = std::getenv(name);
      saved.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
      setenv(name, value.c_str(), 1);
    }
  }
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
};

// The machine's facts: the DirectX version, the memory figures, the user's folders (from a
// private HOME and XDG folders) and whether the Direct3D renderer is on.
TEST(SystemVariables, MachineFactsFoldersAndTheRenderer) {
  for (bool direct3d : {false, true}) {
    CompiledGame g;
    const std::filesystem::path home = g.run.t.dir / "home";
    // HOME is the private folder, so $HOME/Papers here means home/Papers. The unusual name shows
    // that the documents folder really comes from this file.
    g.run.t.write_file("home/config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    ScopedEnvironment env{{"HOME", home.string()},
                          {"XDG_CONFIG_HOME", (home / "config").string()},
                          {"XDG_DATA_HOME", (home / "data").string()}};
    ASSERT_TRUE(g.compile(game("int dx, total, load, avail, d3d\ntext appdata, docs",
                               "dx = directx_version\ntotal = memory_total\nload = memory_load\n"
                               "avail = memory_available\nd3d = direct3d\n"
                               "appdata = appdata_folder\ndocs = documents_folder")))
        << g.messages();
    ASSERT_TRUE(g.start());
    Engine& e = g.run.engine;
    e.graphics->direct3d_mode = direct3d;
    install_shell_variables(e);
    g.run.run(1);
    ASSERT_TRUE(e.errors.message.empty()) << e.errors.message;

    const struct {
      const char* variable;
      int64_t value;
    } numbers[] = {
        {"dx", 9},
        {"d3d", direct3d ? 1 : 0},
        {"total", static_cast<int64_t>(platform::memory_status().total)},
    };
    for (const auto& c : numbers) {
      EXPECT_EQ(g.integer(c.variable), c.value) << c.variable;
    }
    // Load and free memory move between two readings, so they are held to ranges; only the total
    // is compared exactly.
    EXPECT_GT(g.integer("total"), 0);
    EXPECT_GE(g.integer("load"), 0);
    EXPECT_LE(g.integer("load"), 100);
    EXPECT_GT(g.integer("avail"), 0);
    EXPECT_LE(g.integer("avail"), g.integer("total"));
    const struct {
      const char* variable;
      std::string value;
    } texts[] = {
        {"appdata", (home / "data").string() + "/"},
        {"docs", (home / "Papers").string() + "/"},
    };
    // Scripts get folders in the form of their own names.
    auto script_form = [](std::string folder) {
      std::replace(folder.begin(), folder.end(), '/', '\\');
      return folder;
    };
    for (const auto& c : texts) {
      EXPECT_EQ(g.text(c.variable), script_form(c.value)) << c.variable;
    }
  }
}

TEST(SystemVariables, DebugByteOfOneSwitchesDebuggingOn) {
  // The 2 tells "equal to one" from "not zero". Each byte gets its own game, and is written after
  // the start and before the only pass.
  for (uint8_t byte : {0, 1, 2}) {
    CompiledGame g;
    ASSERT_TRUE(g.compile(game("int dbg", "dbg = debug_escape"))) << g.messages();
    ASSERT_TRUE(g.start());
    g.run.engine.script->config.debug_corner_escape = byte;
    g.run.run(1);
    EXPECT_EQ(g.integer("dbg"), byte == 1 ? 1 : 0) << int{byte};
  }
}

// The example of docs/script-language.md: key[k] is the key's hold counter.
TEST(SystemVariables, WaitingForAKeyPressAsTheLanguageGuideShows) {
  CompiledGame g;
  ASSERT_TRUE(g.compile(game("int pressed",
                             "*wait_for_space\nWAIT frames=1\nif key[32] != 1 {\n"
                             "  goto wait_for_space\n}\npressed = 1")))
      << g.messages();
  ASSERT_TRUE(g.start());
  Engine& e = g.run.engine;
  install_input_variables(e);
  KeyEntry& space = e.ui->input.keys[32];
  // pressed is never set back to 0, so a hold value wrongly taken for a new press fails its own
  // round and the later ones. Two passes let the script leave its one-frame WAIT and test the
  // value just written.
  for (int64_t hold : {0, -1, -7, 2, 5}) {  // up, or held since an earlier frame
    space.hold = hold;
    g.run.run(2);
    EXPECT_EQ(g.integer("pressed"), 0) << hold;
  }
  space.hold = 1;  // went down this frame
  g.run.run(2);
  EXPECT_EQ(g.integer("pressed"), 1) << e.errors.message;
}

}  // namespace
}  // namespace mv::test
