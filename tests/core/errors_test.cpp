/*
 * Checks error reporting from the lookup of a text by its code to the dialog, the stored message
 * and the information log. A report finds its text, fills in the arguments, may put the script
 * location in front, then stores and logs the result; the dialog appears for the first report.
 * Each test sets the error table by hand on a fresh TestEngine and reads back the recorded dialogs
 * and the log file. Texts are double-byte strings, so the length limits must not split a
 * character.
 */
#include "core/errors.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/error_dialog.h"
#include "support/test_engine.h"

namespace mv {
namespace {

using test::TestEngine;

// "[%s]ファイルが\n存在しません。", the built-in text of 104060.
const char kMissingFile[] = "[%s]\x83t\x83@\x83" "C\x83\x8B\x82\xAA\n\x91\xB6\x8D\xDD\x82\xB5\x82\xDC\x82\xB9\x82\xF1\x81" "B";

// Stands in for a running script. The '%' in the name would be taken for a conversion if the
// location were ever passed through the formatter.
bool location_of_test_script(const Engine&, std::string& file, int32_t& line) {
  file = "scene%01.txt";
  line = 42;
  return true;
}

bool no_script_running(const Engine&, std::string&, int32_t&) { return false; }

TEST(Errors, TextLookupOrder) {
  ErrorState errors;
  errors.table = {{104060, "from the file"}, {200001, "first"}, {200001, "second"}};
  const struct {
    int32_t code;
    std::string_view expected;
  } cases[] = {
      {104060, kMissingFile},  // built in wins over the file
      {200001, "first"},       // first entry of the file
      {999999, "[\x93\xE0\x95\x94\x83G\x83\x89\x81[]\n\n"},  // prefix of the default text
  };
  // Compares only as many bytes as the case lists, so the default text can be checked by its
  // beginning.
  for (const auto& c : cases) {
    std::string_view text = lookup_error_text(errors, c.code);
    EXPECT_EQ(text.substr(0, c.expected.size()), c.expected) << c.code;
  }
}

// The argument after the code is the severity: 0 warns and 1 halts. The one dialog keeps the first
// text, while errors.message follows the latest report.
TEST(Errors, FirstReportShowsDialogLaterOnesOnlyUpdate) {
  TestEngine t;
  t.engine.errors.table = {{200001, "one %d"}, {200002, "two %s"}};
  report(t.engine, 200001, 0, {7});
  EXPECT_FALSE(t.engine.flags.halted);
  report(t.engine, 200002, 1, {"x"});
  EXPECT_TRUE(t.engine.flags.halted);
  report(t.engine, 200001, 0, {8});
  EXPECT_TRUE(t.engine.flags.halted);  // a warning never clears it
  ASSERT_EQ(t.dialogs->records.size(), 1u);
  EXPECT_EQ(t.dialogs->records[0].text, "one 7");
  EXPECT_EQ(t.dialogs->records[0].caption, "MORVEL Debug Info.");
  EXPECT_EQ(t.engine.errors.message, "one 8");
}

// The literals are broken after \x83 where a C follows, because C is a hex digit and would
// otherwise become part of the escape.
TEST(Errors, LocationPrefixAndEditorTarget) {
  // The headers are in the language of the game's error texts; a '%' in the file name is kept.
  const struct {
    const char* text;
    const char* message;
  } languages[] = {
      // "bad %s。"; [対象ファイル]\n%s\n\n[場所]\n%d 行目\n\n[内容]\n\n
      {"bad %s\x81\x42",
       "[\x91\xCE\x8F\xDB\x83t\x83@\x83" "C\x83\x8B]\nscene%01.txt\n\n[\x8F\xEA\x8F\x8A]\n42 "
       "\x8Ds\x96\xDA\n\n[\x93\xE0\x97\x65]\n\nbad arg\x81\x42"},
      {"bad %s.", "[File]\nscene%01.txt\n\n[Location]\nline 42\n\n[Message]\n\nbad arg."},
  };
  for (const auto& l : languages) {
    TestEngine t;
    t.engine.errors.table = {{200001, l.text}};
    t.engine.errors.current_location = location_of_test_script;
    report_in_script(t.engine, 200001, 1, {"arg"});
    EXPECT_EQ(t.engine.errors.message, l.message);
    std::string logged = l.message;  // the log's one line
    // The message spans several lines, but the log keeps one line per report, so each line break
    // is expected there as a space.
    std::replace(logged.begin(), logged.end(), '\n', ' ');
    EXPECT_NE(t.read_file("info.txt").find("error 200001: " + logged), std::string::npos)
        << t.read_file("info.txt");
  }
  TestEngine t;
  t.engine.errors.table = {{200001, "bad %s"}};
  t.engine.errors.current_location = location_of_test_script;
  report_in_script(t.engine, 200001, 1, {"arg"});
  EXPECT_EQ(t.engine.errors.editor_target.file, "scene%01.txt");
  EXPECT_EQ(t.engine.errors.editor_target.line, 42);

  // Without a script running: no prefix, target cleared. Without location: the same.
  t.engine.errors.current_location = no_script_running;
  report_in_script(t.engine, 200001, 1, {"x"});
  EXPECT_EQ(t.engine.errors.message, "bad x");
  EXPECT_EQ(t.engine.errors.editor_target.file, "");
  EXPECT_EQ(t.engine.errors.editor_target.line, 1);
  t.engine.errors.current_location = location_of_test_script;
  // Plain report ignores the location function even though it would give an answer; only
  // report_in_script asks for it.
  report(t.engine, 200001, 1, {"y"});
  EXPECT_EQ(t.engine.errors.message, "bad y");
  EXPECT_EQ(t.engine.errors.editor_target.file, "");
}

// The texts come from a file, so their conversions may not match the arguments. The first case
// passes none at all, and its huge width and precision must still stay within kMessageLimit.
TEST(Errors, HostileFormatsFromTheTextFileAreHarmless) {
  TestEngine t;
  t.engine.errors.table = {{200001, "%s%s%s%n%d %99999d %.99999f"}, {200002, "%d and %s"}};
  report(t.engine, 200001, 1);
  EXPECT_LE(t.engine.errors.message.size(), kMessageLimit);
  report(t.engine, 200002, 1, {"text", 5});  // arguments of the wrong kinds show as themselves
  EXPECT_EQ(t.engine.errors.message, "text and 5");
}

TEST(Errors, ComposedFormatIsCutAt1024BytesNeverInsideACharacter) {
  TestEngine t;
  // The leading single byte puts the pairs at odd offsets, so the 1024-byte limit falls in the
  // middle of one: 1 + 2 * 511 = 1023, and the next pair would end at 1025.
  std::string long_text = "a" + std::string(2000, '\x82');  // "a" then double-byte pairs
  t.engine.errors.table = {{200001, long_text}};
  report(t.engine, 200001, 1);
  EXPECT_EQ(t.engine.errors.message.size(), 1023u);  // 1 + 511 whole pairs
}

// Outside debug mode the button is absent even when the location is known. In debug mode it is
// shown, and enabled only if the report left an editor target.
TEST(Errors, DialogEditButtonFollowsDebugModeAndTarget) {
  const struct {
    bool debug;
    bool located;
    platform::EditButton edit;
  } cases[] = {
      {false, true, platform::EditButton::Absent},
      {true, false, platform::EditButton::Disabled},
      {true, true, platform::EditButton::Enabled},
  };
  for (const auto& c : cases) {
    TestEngine t;
    t.engine.errors.debug_mode = c.debug;
    t.engine.errors.current_location = location_of_test_script;
    if (c.located) {
      report_in_script(t.engine, 100010, 1);
    } else {
      report(t.engine, 100010, 1);
    }
    ASSERT_EQ(t.dialogs->records.size(), 1u);
    EXPECT_EQ(t.dialogs->records[0].edit, c.edit);
  }
}

TEST(Errors, EveryReportIsAppendedToTheInformationLog) {
  TestEngine t;
  t.engine.errors.table = {{200001, "first\nline"}, {200002, "second %d"}};
  report(t.engine, 200001, 0);
  EXPECT_TRUE(t.engine.errors.logged);
  report(t.engine, 200002, 1, {3});  // no dialog this time, but still logged
  std::string log = t.read_file("info.txt");
  EXPECT_NE(log.find("error 200001: first line\n"), std::string::npos) << log;
  EXPECT_NE(log.find("error 200002: second 3\n"), std::string::npos) << log;

  // The folder does not exist, so the append fails. The logged flag tells of the latest report,
  // and must turn false again after the earlier success.
  t.engine.logs.info_path = (t.dir / "missing" / "info.txt").string();
  report(t.engine, 200001, 0);
  EXPECT_FALSE(t.engine.errors.logged);
}

TEST(Errors, DialogTextUsesCrLfAndIsCutAt2048) {
  EXPECT_EQ(error_dialog_text("a\nb\n"), "a\r\nb\r\n");
  // Each line break doubles to two bytes, so 3000 of them would need 6000; the cut leaves 1024
  // whole pairs. The next case keeps 1 + 2 * 1023 = 2047 bytes.
  EXPECT_EQ(error_dialog_text(std::string(3000, '\n')).size(), 2048u);
  EXPECT_EQ(error_dialog_text("x" + std::string(3000, '\x88')).size(), 2047u);
}

}  // namespace
}  // namespace mv
