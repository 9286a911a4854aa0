// A headless engine with the main window open and the window procedure and input wired, driven
// pass by pass from a scripted input file.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/headless/input_script.h"
#include "core/engine.h"
#include "support/game_harness.h"
#include "ui/input.h"
#include "ui/ui_hooks.h"
#include "ui/window_procedure.h"
#include "ui/window_records.h"
#include "ui/ui_state.h"
#include "script/script_state.h"

namespace mv::test {

struct UiFixture {
  GameRun run;
  Engine& engine = run.engine;
  platform::HeadlessWindows& windows =
      *static_cast<platform::HeadlessWindows*>(run.engine.platform.windows.get());
  platform::HeadlessDialogs& dialogs = *run.t.dialogs;

  // The main window is shown, so it gets the focus at the first pass.
  explicit UiFixture(int width = 640, int height = 480) {
    install_ui_hooks(engine);
    engine.script->config.caption = "Game";
    EXPECT_TRUE(create_main_window(engine, "Game", width, height, true, false));
  }

  // Input script lines, "at FRAME ACTION"; frame n is delivered by pass n.
  void script(const std::string& text) {
    std::vector<platform::ScriptAction> actions;
    std::string error;
    ASSERT_TRUE(platform::parse_input_script(text, "test", actions, error)) << error;
    windows.set_script(std::move(actions));
  }

  // One main-loop pass and its frame's input update; events come first so that a script line
  // of frame n is seen by pass n. Returns what the pump returned.
  bool pass() {
    bool go_on = pump_window_events(engine);
    poll_input(engine);
    update_input(engine);
    return go_on;
  }

  // Passes with the script machine's frame after each input update (16 ms of virtual time).
  void frames(int n) {
    for (int i = 0; i < n; i++) {
      pass();
      ASSERT_TRUE(run.run(1)) << engine.errors.message;
    }
  }

  const KeyEntry& key(int code) const { return engine.ui->input.keys[static_cast<size_t>(code)]; }

  // The hold counter of `code` after each of `n` passes.
  std::vector<int64_t> holds(int code, int n) {
    std::vector<int64_t> out;
    for (int i = 0; i < n; i++) {
      pass();
      out.push_back(key(code).hold);
    }
    return out;
  }

  platform::WindowId main_id() const { return engine.ui->windows.records[0].window; }
  const platform::HeadlessWindow& main_window() const { return *windows.window(1); }
};

}  // namespace mv::test
