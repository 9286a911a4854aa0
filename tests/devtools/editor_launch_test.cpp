// The error dialog's edit button: the editor table, the program the desktop or the author's
// setting names, the labels in the game's language, and the launch as the shell records it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/error_dialog.h"
#include "core/errors.h"
#include "devtools/editor_command.h"
#include "platform/shell.h"
#include "support/test_engine.h"

namespace mv {
namespace {

using test::TestEngine;

TEST(EditorCommand, EachEditorGetsTheLineInItsOwnSyntax) {
  // The space in the folder name checks that the path stays one element of the argument list,
  // without quoting or splitting.
  const std::string path = "/games/my game/main.mvs";
  // Programs are recognised by file name, whatever the folder and the case of the letters:
  // SAKURA.EXE under a long path gets the same "-Y=120" as sakura.exe, while plain "sakura" is
  // unknown and gets only the path. For vim and emacs the program becomes x-terminal-emulator, and
  // the editor itself moves into the arguments after "-e".
  const struct {
    const char* program;
    std::string expected_program;
    std::vector<std::string> arguments;
  } cases[] = {
      {"sakura.exe", "sakura.exe", {path, "-Y=120"}},
      {"C:/Program Files/sakura/SAKURA.EXE", "C:/Program Files/sakura/SAKURA.EXE", {path, "-Y=120"}},
      {"hidemaru.exe", "hidemaru.exe", {"/j120", path}},
      {"EmEditor.exe", "EmEditor.exe", {path, "/l", "120"}},
      {"MIW.exe", "MIW.exe", {path + "+120"}},
      {"whinny.exe", "whinny.exe", {path + "/120"}},
      {"TeraPad.exe", "TeraPad.exe", {"/jl=120", path}},
      {"QXW32.exe", "QXW32.exe", {"-J120", path}},
      {"/usr/bin/code", "/usr/bin/code", {"--goto", path + ":120"}},
      {"kate", "kate", {"--line", "120", path}},
      {"gedit", "gedit", {"+120", path}},
      {"gnome-text-editor", "gnome-text-editor", {"+120", path}},
      {"geany", "geany", {"+120", path}},
      {"subl", "subl", {path + ":120"}},
      {"vim", "x-terminal-emulator", {"-e", "vim", "+120", path}},
      {"emacs", "x-terminal-emulator", {"-e", "emacs", "-nw", "+120", path}},
      // Not in the table: the path alone.
      {"/usr/bin/mousepad", "/usr/bin/mousepad", {path}},
      {"sakura", "sakura", {path}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    EditorCommand command = editor_command(c.program, path, 120);
    EXPECT_EQ(command.program, c.expected_program);
    EXPECT_EQ(command.arguments, c.arguments);
  }
}

// Plugged in as errors.current_location, so that a report has a script position without a running
// script. The file is given the way the game writes it, relative and with a backslash; the tests
// expect the editor to receive the full host path instead.
bool at_line_120(const Engine&, std::string& file, int32_t& line) {
  file = "scenario\\main.mvs";
  line = 120;
  return true;
}

struct EditFixture : ::testing::Test {
  TestEngine t;
  platform::RecordingShell* shell = nullptr;

  void SetUp() override {
    // A setting in the environment of whoever runs the tests would win over associated_program and
    // change the results.
    unsetenv("MORVEL_EDITOR");
    // The cast holds because the test engine is set up with a RecordingShell. The pointer is only
    // borrowed; the engine keeps ownership.
    shell = static_cast<platform::RecordingShell*>(t.engine.platform.shell.get());
    t.engine.errors.debug_mode = true;
    t.engine.errors.current_location = at_line_120;
    // The recorded dialog answers with this many presses of the edit button before it closes.
    t.dialogs->edit_presses = 1;
  }
  // The environment belongs to the whole process, so a value set by one test would reach the next.
  void TearDown() override { unsetenv("MORVEL_EDITOR"); }
  std::string script() const { return (t.dir / "scenario" / "main.mvs").string(); }
};

TEST_F(EditFixture, TheAssociatedEditorOpensTheScriptAtItsLine) {
  // Backslashes must count as folder separators on this host too, or sakura.exe would not be
  // recognised and "-Y=120" would be missing.
  shell->associated_program = "C:\\Program Files\\sakura\\sakura.exe";
  report_in_script(t.engine, 100010, 1);
  ASSERT_EQ(shell->requests.size(), 1u);
  EXPECT_EQ(shell->requests[0].program, shell->associated_program);
  EXPECT_EQ(shell->requests[0].arguments, (std::vector<std::string>{script(), "-Y=120"}));
  // The error dialog must stay usable while the editor is open, so the launch may not wait for it
  // to end.
  EXPECT_FALSE(shell->requests[0].wait);
  EXPECT_NE(t.read_file("info.txt").find("editor: C:\\Program Files\\sakura\\sakura.exe " +
                                         script() + " -Y=120"),
            std::string::npos);
}

TEST_F(EditFixture, EachPressOpensTheEditorAgain) {
  shell->associated_program = "gedit";
  t.dialogs->edit_presses = 2;
  report_in_script(t.engine, 100010, 1);
  ASSERT_EQ(shell->requests.size(), 2u);
  EXPECT_EQ(shell->requests[1].arguments, (std::vector<std::string>{"+120", script()}));
}

TEST_F(EditFixture, TheAuthorsSettingWinsOverTheDesktop) {
  // The file has to exist, since a setting that names a missing program is refused. "myeditor" is
  // not in the editor table, so the request below carries the path without a line number.
  const std::filesystem::path editor = t.write_file("bin/myeditor", "#!/bin/sh\n");
  setenv("MORVEL_EDITOR", editor.c_str(), 1);
  shell->associated_program = "gedit";
  report_in_script(t.engine, 100010, 1);
  ASSERT_EQ(shell->requests.size(), 1u);
  EXPECT_EQ(shell->requests[0].program, editor.string());
  EXPECT_EQ(shell->requests[0].arguments, std::vector<std::string>{script()});
}

// Nothing can be started: the author is told why in a box and the log, and nothing runs.
TEST_F(EditFixture, AMissingEditorIsExplained) {
  // Covers a bare name that cannot be found, a known editor name at a path that does not exist,
  // and no setting at all with no associated program either.
  const struct {
    const char* setting;  // null: none
    const char* expected;
  } cases[] = {
      {"no-such-editor-anywhere", "MORVEL_EDITOR names the editor 'no-such-editor-anywhere'"},
      {"/nowhere/bin/gedit", "MORVEL_EDITOR names the editor '/nowhere/bin/gedit'"},
      {nullptr, "No program opens "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    TestEngine fresh;
    fresh.engine.errors.debug_mode = true;
    fresh.engine.errors.current_location = at_line_120;
    fresh.dialogs->edit_presses = 1;
    if (c.setting != nullptr) {
      setenv("MORVEL_EDITOR", c.setting, 1);
    } else {
      unsetenv("MORVEL_EDITOR");
    }
    report_in_script(fresh.engine, 100010, 1);
    // Each case has its own engine and so its own recorder; the fixture's `shell` would stay empty
    // whatever happened here.
    auto* recorder = static_cast<platform::RecordingShell*>(fresh.engine.platform.shell.get());
    EXPECT_TRUE(recorder->requests.empty());
    // The first record is the error dialog whose edit button was pressed, the second the box with
    // the explanation.
    ASSERT_EQ(fresh.dialogs->records.size(), 2u);
    EXPECT_EQ(fresh.dialogs->records[1].kind, platform::DialogRecord::Kind::MessageBox);
    EXPECT_NE(fresh.dialogs->records[1].text.find(c.expected), std::string::npos);
    EXPECT_NE(fresh.read_file("info.txt").find(c.expected), std::string::npos);
  }
}

TEST(ErrorDialogLabels, FollowTheGamesLanguage) {
  const struct {
    // The labels follow the texts in the error table. An empty table gives the Japanese labels,
    // and so does one whose 104010 is Japanese although its 104060 is plain ASCII; with both in
    // English the labels are English. The strings are Shift-JIS bytes, split as in "\x83" "C"
    // because the C would otherwise be read as another hex digit.
    std::vector<ErrorText> table;
    const char* edit;
    const char* close;
    const char* copy;
  } cases[] = {
      {{}, "\x95\xD2\x8FW(&E)", "\x8FI\x97\xB9(&X)", "\x83R\x83s\x81[(&C)"},
      {{{104010, "[%s]\x83t\x83@\x83" "C\x83\x8B"}, {104060, "missing"}},
       "\x95\xD2\x8FW(&E)", "\x8FI\x97\xB9(&X)", "\x83R\x83s\x81[(&C)"},
      {{{104010, "Cannot read the file [%s]."}, {104060, "The file [%s] does not exist."}},
       "&Edit", "E&xit", "&Copy"},
  };
  for (const auto& c : cases) {
    TestEngine t;
    t.engine.errors.table = c.table;
    report(t.engine, 100010, 0);
    ASSERT_EQ(t.dialogs->records.size(), 1u);
    EXPECT_EQ(t.dialogs->records[0].edit_label, c.edit);
    EXPECT_EQ(t.dialogs->records[0].close_label, c.close);
    EXPECT_EQ(t.dialogs->records[0].copy_label, c.copy);
  }
}

}  // namespace
}  // namespace mv
