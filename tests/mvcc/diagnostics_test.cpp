// Faults in sources are reported as file:line:col with a message, several per run, and nothing is
// written; warnings do not stop the compile.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "compiled_game.h"
#include "files/pack_writer.h"
#include "mvcc/cli.h"
#include "script/script_files.h"
#include "shell/script_start.h"
#include "support/test_engine.h"

namespace mv::test {
namespace {

struct Case {
  const char* body;  // after "int i\nreal r\ntext t\nint a[2]\n*SYSTEM_START\n" (lines 1-5)
  const char* expected;
};

// The fixture only carries the parameter type. Its instances run under the suite name
// Sources/Errors, apart from the plain Errors tests further down.
class Errors : public ::testing::TestWithParam<Case> {};

TEST_P(Errors, AreReportedWhereTheyAre) {
  const Case& c = GetParam();
  // The closing END keeps a body from running off the end of the script, so that a case shows its
  // own fault. A body that leaves a block or a parenthesis open takes the END in with it.
  mvcc::CompileResult r = compile_sources(
      {{"main.mvs", std::string("int i\nreal r\ntext t\nint a[2]\n*SYSTEM_START\n") + c.body + "\nEND\n"}});
  EXPECT_FALSE(r.ok());
  // One error is enough to withhold all output: the result must hold no compiled files, even where
  // the rest of the source is correct.
  EXPECT_TRUE(r.files.empty());
  // The expectation is searched for as a substring, so a case may leave out the position or the
  // end of the message, and further errors in the same report do not fail it.
  EXPECT_NE(r.diagnostics.text().find(c.expected), std::string::npos) << r.diagnostics.text();
}

INSTANTIATE_TEST_SUITE_P(
    Sources, Errors,
    ::testing::Values(
        Case{"x = 1", "main.mvs:6:1: error: unknown variable 'x'"},
        Case{"i = \"a\"", "main.mvs:6:5: error: a number variable needs a number"},
        Case{"t = i", "main.mvs:6:5: error: a text variable needs a text"},
        Case{"Hello 😀!", "main.mvs:6:7: error: character '😀' (U+1F600) has no code page 932 form"},
        Case{"t = \"a😀\"", "main.mvs:6:7: error: character '😀'"},
        Case{"i = 1 + \"a\"", "main.mvs:6:7: error: '+' between an integer and a text"},
        Case{"r = r * 2 + i % 3", "main.mvs:6:15: error: '%' needs integer arithmetic"},
        Case{"t %= \"a\"", "main.mvs:6:1: error: a text variable takes '=' and '+=' only"},
        Case{"pi = 3", "main.mvs:6:1: error: system variable 'pi' cannot be written"},
        Case{"i = a[0, 1]", "main.mvs:6:5: error: 'a' has 1 dimension(s) but 2 index(es)"},
        Case{"i = a + 1", "main.mvs:6:5: error: array 'a' needs 1 index(es) here"},
        Case{"while {\n*inner\n}\ngoto inner", "main.mvs:9:1: error: 'goto inner' jumps into a block"},
        Case{"if i {\n*sub\n}\ncall sub", "main.mvs:9:1: error: 'call sub' starts inside a block"},
        Case{"break", "main.mvs:6:1: error: 'break' needs an enclosing loop"},
        Case{"while {\n if i {\n  continue 2\n }\n}", "main.mvs:8:3: error: 'continue 2' needs 2 enclosing loops"},
        Case{"call f(1.5, 2, 3, 4, 5, 6, 7, 8)\n*f\nreturn",
             "main.mvs:6:8: error: with 8 parameters the first may not be a real"},
        Case{"return 0.5, 1, 2, 3, 4, 5, 6, 7", "main.mvs:6:8: error: with 8 results the first"},
        Case{"call f(1, 2, 3, 4, 5, 6, 7, 8, 9)\n*f\nreturn", "main.mvs:6:32: error: at most 8 parameters"},
        Case{"goto nowhere", "main.mvs:6:1: error: no label is named 'nowhere'"},
        Case{"*SYSTEM_START", "main.mvs:6:1: error: label 'SYSTEM_START' is defined twice"},
        Case{"WAIT frames=1, seconds=2", "main.mvs:6:16: error: WAIT has no argument 'seconds'; it takes frames, ms"},
        Case{"WAIT frames=\"1\"", "main.mvs:6:13: error: argument 'frames' takes a number"},
        Case{"WAIT frames%=1", "main.mvs:6:6: error: command arguments take '='"},
        Case{"LOOP_BEGIN", "main.mvs:6:1: error: LOOP_BEGIN is written as 'if' or 'while'"},
        Case{"ASSIGN target=i", "error: ASSIGN is written as an assignment"},
        Case{"GRAPHIC_SET path=\"bg\", order=1, alpha=999",
             "main.mvs:6:39: error: argument 'alpha' is 999, outside 0..256 (the engine would stop with error 101000)"},
        Case{"WAIT frames=-2", "main.mvs:6:13: error: argument 'frames' is -2, below 0"},
        Case{"GRAPHIC_SET path=\"bg\", order=1, alpha=100 + 200", "error: argument 'alpha' is 300"},
        Case{"MATH result=i, x=4.0, sqrt=1",
             "main.mvs:6:18: error: argument 'x' names a number variable or array element, not a value"},
        Case{"MATH result=i, x=i + 7, sqrt=1", "error: argument 'x' names a number variable"},
        Case{"MATH result=i, x=t, sqrt=1", "main.mvs:6:18: error: argument 'x' names a number "
                                           "variable or array element, not a value (this one holds text)"},
        Case{"MATH result=3, x=a[1], y=r, pow=1", "main.mvs:6:13: error: argument 'result' names"},
        Case{"TASK_GET result=5, exists=1", "main.mvs:6:17: error: argument 'result' names the variable that receives the result, not a value"},
        Case{"TASK_GET result=task_count, exists=1", "main.mvs:6:17: error: system variable 'task_count' cannot be written"},
        Case{"if i {\n i = 1", "main.mvs:6:1: error: block is not closed"},
        Case{"i = (1 +\n 2", "main.mvs:6:5: error: '(' is never closed"},
        Case{"i = a[(1]", "main.mvs:6:7: error: '(' is never closed"},
        Case{"}", "main.mvs:6:1: error: '}' without an open block"},
        Case{"Press [x] now", "main.mvs:6:7: error: unknown message code"},
        Case{"Value {i + } here", "main.mvs:6:12: error: expected a value"},
        Case{"t = \"open", "main.mvs:6:5: error: text is not closed"},
        Case{"if i {\n int late\n}", "main.mvs:7:2: error: declarations belong at the top level"},
        Case{"i = 99999999999999999999", "main.mvs:6:5: error: number '99999999999999999999' is out of range"},
        Case{"repeat \"x\" {\n}", "main.mvs:6:8: error: 'repeat' needs a number of times"},
        Case{"if t {\n}", "main.mvs:6:4: error: a condition must be a number"},
        Case{"} else {\n}", "main.mvs:6:1: error: '}' without an open block"},
        Case{"if i {\n} else {\n} else {\n}", "main.mvs:8:3: error: nothing may follow"}));

TEST(Errors, ShowTheSourceLineWithACaretUnderTheColumn) {
  // Columns count characters, not bytes: the tab is one and あ is one, although it takes three
  // bytes in UTF-8, so x is at column 12. The tab is repeated in the caret's line, which keeps the
  // caret aligned at any tab width.
  mvcc::CompileResult r = compile_sources(
      {{"main.mvs", "int i\n*SYSTEM_START\n\ti = \"あ\" + x\nEND\n"}});
  EXPECT_NE(r.diagnostics.text().find("main.mvs:3:12: error: unknown variable 'x'\n"
                                      " \ti = \"あ\" + x\n"
                                      " \t          ^\n"),
            std::string::npos)
      << r.diagnostics.text();
}

TEST(Errors, MisspelledStatementsAreNotDialogue) {
  // The table draws the line between a misspelled statement and dialogue. A near miss of a command
  // or keyword is an error when the rest of the line also looks like a statement: "got home" is
  // taken for a goto, but "got it, thanks" is dialogue. A leading backslash settles it, so
  // "\\retrun i" is dialogue although "retrun i" is an error. Upper-case words joined by
  // underscores are refused even when no known command is close.
  const struct {
    const char* line;
    const char* expected;  // nullptr: a line of dialogue, no error
  } cases[] = {
      {"GRAPIC_SET path=\"a\", order=1", "main.mvs:3:1: error: unknown command 'GRAPIC_SET' (did you mean 'GRAPHIC_SET'?)"},
      {"GRAPHIC_STE", "error: unknown command 'GRAPHIC_STE' (did you mean 'GRAPHIC_SET'?)"},
      {"NO_SUCH_THING", "error: unknown command 'NO_SUCH_THING'; dialogue that starts this way begins with '\\'"},
      {"WIAT frames=1", "error: unknown command 'WIAT' (did you mean 'WAIT'?)"},
      {"graphic_set path=\"a\", order=1", "error: commands are written in upper case (did you mean 'GRAPHIC_SET'?)"},
      {"End", "main.mvs:3:1: error: commands are written in upper case (did you mean 'END'?)"},
      {"retrun i", "error: unknown word 'retrun' (did you mean 'return'?)"},
      {"whiel i < 3 {\n}", "error: unknown word 'whiel' (did you mean 'while'?)"},
      {"got home\n*home", "error: unknown word 'got' (did you mean 'goto'?)"},
      {"i == 3", "main.mvs:3:1: error: a comparison alone does nothing"},
      // A command spelled right with its arguments written another way: the right form.
      {"MESSAGE_APPEND \"text\"", "main.mvs:3:1: error: 'MESSAGE_APPEND' takes its arguments as "
                                  "name=value, separated by commas: write MESSAGE_APPEND text=\"text\""},
      {"WAIT 30", "write WAIT frames=30 (its arguments: frames, ms)"},
      {"GRAPHIC_SET \"bg\", 1", "write GRAPHIC_SET path=..., visible=..."},
      {"MESSAGE_END 1", "error: 'MESSAGE_END' takes no arguments"},
      {"END of the story", nullptr},
      {"ああ、GRAPIC_SET のことか", nullptr},
      {"if you go there, tell me.", "error: unexpected character '.'; if this line is dialogue, begin it with '\\'"},
      {"Wait, what is that?", nullptr},
      {"And so it goes.", nullptr},
      {"The END of it.", nullptr},
      {"got it, thanks", nullptr},
      {"\\retrun i", nullptr},
      {"\\GRAPIC_SET is not a command", nullptr},
  };
  for (const auto& c : cases) {
    mvcc::CompileResult r = compile_sources(game("int i", c.line));
    if (c.expected == nullptr) {
      // Dialogue has to compile without any error, not just without the message about a
      // misspelling.
      EXPECT_TRUE(r.ok()) << c.line << "\n" << r.diagnostics.text();
    } else {
      EXPECT_NE(r.diagnostics.text().find(c.expected), std::string::npos)
          << c.line << "\n" << r.diagnostics.text();
    }
  }
}

// Source bytes never reach the terminal as they are: a script's escape sequences and a binary
// file given as a script show as \x1b-style escapes, with the caret still under the column.
TEST(Errors, ControlBytesAreShownEscaped) {
  // The source mixes an escape byte, a bell and two bytes that are not valid UTF-8, so control
  // bytes and undecodable bytes both go through the report.
  mvcc::CompileResult r = compile_sources(
      {{"main.mvs", "*SYSTEM_START\n\x1b[31mred\nx\x07 = \xff\x9b\nEND\n"}});
  const std::string text = r.diagnostics.text();
  EXPECT_NE(text.find("main.mvs:2:2: error: unknown message code"), std::string::npos) << text;
  // The caret follows the text as shown, not as stored. The escape byte is column 1 of the source
  // but takes four places as \x1b, so the '[' at column 2 has its caret after the margin space and
  // four more.
  EXPECT_NE(text.find(" \\x1b[31mred\n     ^\n"), std::string::npos) << text;
  for (char c : text) {
    // The cast gives the byte its value from 0 to 255, so the failure message prints 155 and not a
    // negative number where char is signed.
    const unsigned char b = static_cast<unsigned char>(c);
    EXPECT_TRUE(b == '\n' || b == '\t' || (b >= 0x20 && b < 0x7F)) << "raw byte " << int{b} << "\n"
                                                                  << text;
  }
}

// Every fault is counted, the first twenty of each kind are shown in line order (whichever
// pass found them), and a last line says how many more there are.
TEST(Errors, AreShownInLineOrderUpToALimit) {
  std::string body = "goto nowhere\n";  // found after every other fault, when labels are checked
  for (int i = 0; i < 30; i++) body += "x = " + std::to_string(i) + "\n";
  mvcc::CompileResult r = compile_sources(game("", body));
  const std::string text = r.diagnostics.text();
  // The count covers the errors that are not shown as well.
  EXPECT_EQ(r.diagnostics.error_count(), 31u);
  const size_t jump = text.find("main.mvs:3:1: error: no label is named 'nowhere'");
  const size_t first = text.find("main.mvs:4:1: error: unknown variable 'x'");
  ASSERT_NE(jump, std::string::npos) << text;
  EXPECT_LT(jump, first) << text;
  EXPECT_NE(text.find("main.mvs:22:1: error"), std::string::npos) << text;
  EXPECT_EQ(text.find("main.mvs:23:1: error"), std::string::npos) << text;
  EXPECT_NE(text.find("mvcc: 11 more error(s) not shown; fix the ones above first\n"),
            std::string::npos)
      << text;
}

TEST(Errors, DeepNestingIsRefused) {
  std::string body;
  for (int i = 0; i < 16; i++) body += "if 1 {\n";
  for (int i = 0; i < 16; i++) body += "}\n";
  mvcc::CompileResult r = compile_sources(game("", body));
  EXPECT_NE(r.diagnostics.text().find("main.mvs:18:1: error: more than 15 nested 'if' and 'while'"),
            std::string::npos)
      << r.diagnostics.text();
  // Parentheses have a depth limit of their own. Five thousand levels must end in a message, since
  // a parser that recursed without a limit could exhaust the stack here.
  std::string deep = "i = " + std::string(5000, '(') + "1" + std::string(5000, ')');
  r = compile_sources(game("int i", deep));
  EXPECT_NE(r.diagnostics.text().find("expression nested too deeply"), std::string::npos);
}

TEST(Errors, GameWithoutStartLabel) {
  // The missing start label belongs to no particular line, so the message names the file alone,
  // without line and column.
  mvcc::CompileResult r = compile_sources({{"main.mvs", "int i\n*begin\nEND\n"}});
  EXPECT_NE(r.diagnostics.text().find("main.mvs: error: no label '*SYSTEM_START'"), std::string::npos)
      << r.diagnostics.text();
}

TEST(Warnings, LabelsThatNothingReaches) {
  // `lost` follows a goto and no jump names it, so nothing can reach it. `fallen_into` is not
  // named by a jump either, but execution runs into it from i = 2, so it draws no warning and the
  // count stays at 1.
  mvcc::CompileResult r = compile_sources(
      game("int i", "goto used\n*lost\ni = 1\n*used\ni = 2\n*fallen_into\ni = 3"));
  EXPECT_TRUE(r.ok()) << r.diagnostics.text();
  EXPECT_EQ(r.diagnostics.warning_count(), 1u) << r.diagnostics.text();
  EXPECT_NE(r.diagnostics.text().find("main.mvs:4:1: warning: label 'lost' is never reached"),
            std::string::npos)
      << r.diagnostics.text();
  // A label named only by a computed jump may be reached: no warning can be given then.
  r = compile_sources(game("text t = \"used\"", "goto (t)\n*lost\n*used"));
  EXPECT_EQ(r.diagnostics.warning_count(), 0u) << r.diagnostics.text();
}

TEST(Warnings, RunningPastTheEndAndLabelsAfterFaults) {
  // None of these sources has an END. A `while` without a condition and a `repeat` without a count
  // never finish, so nothing runs past them. The `break` in the last case gives the loop a way
  // out, and the warning then stands at the loop's own line, 3, as its last command.
  const struct {
    const char* source;
    const char* expected;  // nullptr: no warning at all
  } cases[] = {
      {"int i\n*SYSTEM_START\ni = 1\n",
       "main.mvs:3:1: warning: the script can run past its last command (line 3)"},
      {"int i\n*SYSTEM_START\nwhile {\n  WAIT frames=1\n}\n", nullptr},
      {"int i\n*SYSTEM_START\nrepeat {\n  WAIT frames=1\n}\n", nullptr},
      {"int i\n*SYSTEM_START\nwhile {\n  if i {\n    break\n  }\n}\n",
       "main.mvs:3:1: warning: the script can run past its last command (line 3)"},
  };
  for (const auto& c : cases) {
    mvcc::CompileResult r = compile_sources({{"main.mvs", c.source}});
    if (c.expected == nullptr) {
      // These sources are checked for the absence of every warning, not only of the one about the
      // end of the script.
      EXPECT_EQ(r.diagnostics.warning_count(), 0u) << c.source << r.diagnostics.text();
    } else {
      EXPECT_NE(r.diagnostics.text().find(c.expected), std::string::npos)
          << c.source << r.diagnostics.text();
    }
  }
  // An unclosed block cuts the body short: no warning about the label before it.
  mvcc::CompileResult r = compile_sources({{"main.mvs", "int i\n*SYSTEM_START\nif i {\n*lab\n"}});
  // The unclosed block is the only fault reported, so the label inside it does not lead to
  // follow-up errors.
  EXPECT_EQ(r.diagnostics.error_count(), 1u) << r.diagnostics.text();
  EXPECT_EQ(r.diagnostics.warning_count(), 0u) << r.diagnostics.text();
}

// An operator on an argument the engine stores as given would be dropped without a word.
TEST(Warnings, OperatorsOnArgumentsThatTakeTheirValueAsGiven) {
  // Position, order, progress and text size accept an operator and change relative to their
  // current value. Width, visible and frames do not: width+=200 would set the width to 200 and add
  // nothing, which is what the warning spells out.
  const struct {
    const char* line;
    const char* expected;  // nullptr: no warning
  } cases[] = {
      {"GRAPHIC_SET path=\"a\", x+=4, order-=1, progress*=2", nullptr},
      {"WINDOW_SET window=0, x+=50, y-=2", nullptr},
      {"TEXT_STYLE_SET size+=2", nullptr},
      {"TASK_SET order+=4", nullptr},
      {"WINDOW_SET window=0, width+=200",
       "main.mvs:3:22: warning: argument 'width' of WINDOW_SET takes its value as given: '+=' "
       "acts as '=' (write 'width=' to say so)"},
      {"WAIT frames*=2", "argument 'frames' of WAIT takes its value as given: '*='"},
      {"GRAPHIC_SET path=\"a\", visible-=1", "argument 'visible' of GRAPHIC_SET"},
  };
  for (const auto& c : cases) {
    mvcc::CompileResult r =
        compile_sources({{"main.mvs", std::string("int i\n*SYSTEM_START\n") + c.line + "\nEND\n"}});
    // An ignored operator is only a warning, so each of these lines must still compile.
    EXPECT_TRUE(r.ok()) << c.line << r.diagnostics.text();
    if (c.expected == nullptr) {
      EXPECT_EQ(r.diagnostics.warning_count(), 0u) << c.line << r.diagnostics.text();
    } else {
      // Exactly one warning is expected, so the other argument on the line, window=0, must not
      // draw one for its plain '='.
      EXPECT_EQ(r.diagnostics.warning_count(), 1u) << c.line << r.diagnostics.text();
      EXPECT_NE(r.diagnostics.text().find(c.expected), std::string::npos)
          << c.line << r.diagnostics.text();
    }
  }
}

TEST(Errors, BadScreenSizeIsReportedAtItsSettingWithTheOtherErrors) {
  mvcc::CompileResult r = compile_sources(
      {{"main.mvs", "config {\n  caption = \"x\"\n  width = 640\n  height = 9000\n}\n"
                    "*SYSTEM_START\nx = 1\nEND\n"}});
  const std::string text = r.diagnostics.text();
  EXPECT_NE(text.find("main.mvs:4:3: error: screen size 640x9000 is out of range"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("main.mvs:7:1: error: unknown variable 'x'"), std::string::npos) << text;
}

std::string read(const std::filesystem::path& p) {
  // The file is read in binary, so no byte is translated. A file that cannot be opened gives an
  // empty string, which lets a caller check for existence and content in one step.
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A game compiled with --lang en reports in English, the file and line headers included; one
// compiled with --lang ja in Japanese.
TEST(CommandLine, TheLanguageOfAGameIsTheLanguageOfItsReports) {
  // The expected Japanese text is written as code page 932 bytes. Some literals are split, as in
  // \x83 followed by a separate "C", because C is a hexadecimal digit and would otherwise be read
  // as part of the escape.
  const struct {
    const char* lang;
    std::string file_header, location_headers;  // around the source's name
    std::string text;
  } cases[] = {
      {"en", "[File]\n", "\n\n[Location]\nline 4\n\n[Message]\n\n",
       "[GRAPHIC_SET]\nArgument [alpha] is out of range: 300."},
      // [対象ファイル] … [場所] 4 行目 … [内容]; 引数[alpha]の値 300 が範囲外です。
      {"ja", "[\x91\xCE\x8F\xDB\x83t\x83@\x83" "C\x83\x8B]\n",
       "\n\n[\x8F\xEA\x8F\x8A]\n4 \x8Ds\x96\xDA\n\n[\x93\xE0\x97\x65]\n\n",
       "[GRAPHIC_SET]\n\x88\xF8\x90\x94[alpha]\x82\xCC\x92l 300 \x82\xAA\x94\xCD\x88\xCD\x8AO"},
  };
  for (const auto& c : cases) {
    GameRun run;
    run.t.write_file("main.mvs",
                     "int n\n*SYSTEM_START\nn = 300\nGRAPHIC_SET path=\"a\", file=\"\", order=1, "
                     "alpha=n\nEND\n");
    std::ostringstream out, err;
    const std::string dir = run.t.dir.string();
    // The files are compiled straight into the run's own folder, where the engine then loads them.
    ASSERT_EQ(mvcc::run_cli({"-o", dir, "--lang", c.lang, dir + "/main.mvs"}, out, err), 0)
        << err.str();
    // The three steps depend on their order, configuration, then system task, then scripts. The &&
    // stops at the first one that fails, and its message is printed.
    ASSERT_TRUE(load_configuration_script(run.engine) == 0 && create_system_task(run.engine) &&
                load_game_scripts(run.engine))
        << run.engine.errors.message;
    run.run(3);
    const std::string& m = run.engine.errors.message;
    // The game names its sources from its own folder.
    const std::string headers = c.file_header + "main.mvs" + c.location_headers;
    // Headers and text are compared from the very start of the message, so anything in front of
    // them fails the test. What follows the expected text is left open.
    EXPECT_EQ(m.substr(0, headers.size()), headers) << c.lang << ": " << m;
    EXPECT_EQ(m.substr(headers.size(), c.text.size()), c.text) << c.lang << ": " << m;
    // The log keeps a report on a single line, with a space where the message has a line break, so
    // the expected headers are converted the same way before the search.
    std::string logged = headers;  // the log's one line
    std::replace(logged.begin(), logged.end(), '\n', ' ');
    EXPECT_NE(run.t.read_file("info.txt").find(logged), std::string::npos) << c.lang;
  }
}

TEST(CommandLine, WritesTheFilesOrReportsEveryError) {
  TestEngine t;
  t.write_file("src/main.mvs", "int i\n*SYSTEM_START\ni = 1\nEND\n");
  t.write_file("src/bad.mvs", "int i\n*SYSTEM_START\nx = 1\ni = \"a\"\ngoto nowhere\n");
  std::ostringstream out, err;
  std::string dir = t.dir.string();
  // The exit status is part of what is tested: 0 for success and for --help, 1 when a source has
  // errors or cannot be read, 2 for an option value that cannot be used, such as an unknown
  // language.
  EXPECT_EQ(mvcc::run_cli({"-o", dir + "/game", "--lang", "en", "--pack", dir + "/game.mpf",
                           dir + "/src/main.mvs"},
                          out, err),
            0)
      << err.str();
  // Output goes to the mvbin folder below the -o folder, which the command has to create, since
  // nothing here makes it beforehand.
  for (const char* name : {"mvcfg", "mve", "mvc", "mvt", "mvt_list", "mvv", "mvl", "mvt00000"}) {
    EXPECT_TRUE(std::filesystem::exists(t.dir / "game" / "mvbin" / (std::string(name) + ".mbn"))) << name;
  }
  // The pack is written beside the loose files, not in place of them.
  EXPECT_FALSE(read(t.dir / "game.mpf").empty());

  std::ostringstream err2;
  EXPECT_EQ(mvcc::run_cli({"-o", dir + "/bad", dir + "/src/bad.mvs"}, out, err2), 1);
  const std::string& e = err2.str();
  std::string file = dir + "/src/bad.mvs";
  EXPECT_NE(e.find(file + ":3:1: error: unknown variable 'x'"), std::string::npos) << e;
  EXPECT_NE(e.find(file + ":4:5: error:"), std::string::npos) << e;
  EXPECT_NE(e.find(file + ":5:1: error: no label is named 'nowhere'"), std::string::npos) << e;
  // A failed compile leaves no trace: even the output folder must not have been created.
  EXPECT_FALSE(std::filesystem::exists(t.dir / "bad"));

  std::ostringstream err3;
  EXPECT_EQ(mvcc::run_cli({"--lang", "fr", "x.mvs"}, out, err3), 2);
  EXPECT_EQ(mvcc::run_cli({dir + "/missing.mvs"}, out, err3), 1);
  EXPECT_NE(err3.str().find("cannot read source file"), std::string::npos);
  EXPECT_EQ(mvcc::run_cli({"--help"}, out, err3), 0);
  EXPECT_NE(out.str().find("usage: mvcc"), std::string::npos);
}

TEST(CommandLine, CheckFindsMediaNamesNoFileAnswers) {
  TestEngine t;
  // The picture is a loose file and the sound exists only inside a pack, so the check has to look
  // in both places.
  t.write_file("game/cg/bg.png", "picture");
  std::vector<uint8_t> pack;
  std::string error;
  // The pack is built in memory with a single entry, whose name is first brought into the
  // canonical form that packs use.
  ASSERT_TRUE(write_pack({{canonical_pack_name("se/click.ogg"), {1, 2, 3}}}, {}, pack, error)) << error;
  t.write_file("game/data.mpf", std::string(pack.begin(), pack.end()));
  // Names are given without an extension, in mixed case and with '/', as a script may write them.
  // The lookup lowers the case, uses '\\' and tries the known extensions in turn, so CG/Missing is
  // looked for as cg\missing.png first. The warning still quotes the name as the script has it.
  t.write_file("src/main.mvs",
               "*SYSTEM_START\n"
               "GRAPHIC_SET path=\"a\", order=1, file=\"cg/bg\"\n"
               "GRAPHIC_SET path=\"b\", order=1, file=\"CG/Missing\"\n"
               "SOUND_SET path=\"s\", file=\"se/click\"\n"
               "MOVIE_PLAY file=\"op.mpg\"\n"
               "END\n");
  std::ostringstream out, err;
  const std::string dir = t.dir.string();
  // Missing media are warnings, so the compile still succeeds and returns 0.
  EXPECT_EQ(mvcc::run_cli({"-o", dir + "/out", "--check", dir + "/game", dir + "/src/main.mvs"}, out,
                          err),
            0)
      << err.str();
  const std::string& e = err.str();
  const std::string file = dir + "/src/main.mvs";
  EXPECT_NE(e.find(file + ":3:37: warning: picture 'CG/Missing' is not in the game folder or its "
                          "packs (looked for cg\\missing.png, cg\\missing.jpg, cg\\missing.bmp,"),
            std::string::npos)
      << e;
  EXPECT_NE(e.find(file + ":5:17: warning: movie 'op.mpg'"), std::string::npos) << e;
  // Names that were found must not be mentioned at all. This also proves that the extension was
  // added, because the script says cg/bg and the file is bg.png.
  EXPECT_EQ(e.find("cg/bg"), std::string::npos) << e;
  EXPECT_EQ(e.find("se/click"), std::string::npos) << e;

  std::ostringstream err2;
  // A folder to check that does not exist is a fault in the command line, not in the sources,
  // hence 2 and not 1.
  EXPECT_EQ(mvcc::run_cli({"--check", dir + "/nowhere", dir + "/src/main.mvs"}, out, err2), 2);
  EXPECT_NE(err2.str().find("is not a folder"), std::string::npos) << err2.str();
}

}  // namespace
}  // namespace mv::test
