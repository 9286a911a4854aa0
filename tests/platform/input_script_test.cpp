/*
 * Feeds small scripts to parse_input_script and checks the actions, or the error text, that come
 * back. A call gets the script text, a file name for the messages, and output parameters for the
 * actions and the error. Accepted scripts are compared with expected values; refused ones must
 * give an error, and the table of bad lines also requires an empty action list. The last test
 * covers virtual_key_from_name, which turns key names and numbers into codes.
 */
#include "platform/headless/input_script.h"

#include <gtest/gtest.h>

#include "platform/virtual_keys.h"

namespace mv::platform {
namespace {

using K = ScriptActionKind;

TEST(InputScript, ReadsEveryActionInFrameOrder) {
  const char* text =
      "# a comment, then a blank line\n"
      "\n"
      "at 5 key press VK_RETURN\n"
      "at 2 mouse -3 +40 window 2\n"
      "at 2 click right\n"
      "at 7 key down a\n"
      "at 7 key up 13\r\n"
      "at 8 wheel -2\n"
      "at 9 drop \"/tmp/a b.png\" \"say \\\"hi\\\".txt\"\n"
      "at 9 text \"\xE3\x81\x82\"\n"
      "at 10 resize 800 600\n"
      "at 11 button up middle\n"
      "at 12 raise\n"
      "at 12 close window 3\n";
  std::vector<ScriptAction> actions;
  std::string error;
  ASSERT_TRUE(parse_input_script(text, "in.txt", actions, error)) << error;

  // A press or a click becomes a down and an up one frame later, both with the same source line:
  // the press at frame 5 gives KeyDown at 5 and KeyUp at 6. So 12 commands make 14 actions.
  const struct {
    uint32_t frame;
    K kind;
    int a, b;
    WindowId window;
    int line;
  } expected[] = {
      {2, K::Mouse, -3, 40, 2, 4},      {2, K::ButtonDown, kVkRightButton, 0, 0, 5},
      {3, K::ButtonUp, kVkRightButton, 0, 0, 5},
      {5, K::KeyDown, 0x0D, 0, 0, 3},   {6, K::KeyUp, 0x0D, 0, 0, 3},
      {7, K::KeyDown, 'A', 0, 0, 6},    {7, K::KeyUp, 0x0D, 0, 0, 7},
      {8, K::Wheel, -2, 0, 0, 8},       {9, K::Drop, 0, 0, 0, 9},
      {9, K::Text, 0, 0, 0, 10},        {10, K::Resize, 800, 600, 0, 11},
      {11, K::ButtonUp, kVkMiddleButton, 0, 0, 12},
      {12, K::Raise, 0, 0, 0, 13},      {12, K::Close, 0, 0, 3, 14},
  };
  // Has to end the test on a mismatch, because the loop indexes expected and the checks after it
  // read actions[8] and actions[9].
  ASSERT_EQ(actions.size(), std::size(expected));
  for (size_t i = 0; i < actions.size(); i++) {
    EXPECT_EQ(actions[i].frame, expected[i].frame) << i;
    EXPECT_EQ(actions[i].kind, expected[i].kind) << i;
    EXPECT_EQ(actions[i].a, expected[i].a) << i;
    EXPECT_EQ(actions[i].b, expected[i].b) << i;
    EXPECT_EQ(actions[i].window, expected[i].window) << i;
    EXPECT_EQ(actions[i].line, expected[i].line) << i;
  }
  // After sorting, index 8 is the drop and 9 the text. Spaces inside quotes are kept and an
  // escaped quote loses its backslash.
  EXPECT_EQ(actions[8].strings, (std::vector<std::string>{"/tmp/a b.png", "say \"hi\".txt"}));
  EXPECT_EQ(actions[9].strings, (std::vector<std::string>{"\xE3\x81\x82"}));
}

TEST(InputScript, BadLinesNameTheFileLineAndProblem) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"at 1 key down VK_NOPE", "s.txt:1: unknown key 'VK_NOPE'"},
      {"\nat x close", "s.txt:2: expected: at FRAME"},
      {"at -1 close", "expected: at FRAME"},
      {"at 100000001 close", "expected: at FRAME"},
      {"close", "expected: at FRAME"},
      {"at 1", "the action is missing"},
      {"at 1 jump", "unknown action 'jump'"},
      {"at 1 close now", "'close' takes no arguments"},
      {"at 1 key hold A", "expected: key down|up|press KEY"},
      {"at 1 key down 256", "unknown key '256'"},
      {"at 1 click both", "expected: click left|right|middle"},
      {"at 1 button left", "expected: button down|up"},
      {"at 1 mouse 1", "expected: mouse X Y"},
      {"at 1 mouse 1 2000000", "expected: mouse X Y"},
      {"at 1 resize 0 10", "expected: resize WIDTH HEIGHT"},
      {"at 1 wheel 0", "expected: wheel NOTCHES"},
      {"at 1 text hello", "'hello' must be in double quotes"},
      {"at 1 text \"open", "a quoted text is not closed"},
      {"at 1 drop", "expected: drop"},
      {"at 1 raise window 1", "this action belongs to no window"},
      {"at 1 close window 0", "expected: window N"},
  };
  for (const auto& c : cases) {
    // Starts with one stale element, so the emptiness check below proves that a failed parse
    // clears the caller's list.
    std::vector<ScriptAction> actions(1);
    std::string error;
    EXPECT_FALSE(parse_input_script(c.text, "s.txt", actions, error)) << c.text;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " -> " << error;
    EXPECT_TRUE(actions.empty()) << c.text;
  }
  // A NUL byte, even inside quotes, is named with its line.
  for (std::string text : {std::string("at 1 close\nat 2 key down A\0B\n", 29),
                           std::string("#\nat 2 text \"a\0b\"", 17)}) {
    std::vector<ScriptAction> actions;
    std::string error;
    // The texts are built with explicit lengths, 29 and 17; a bare literal would end at the NUL
    // and the parser would never see it.
    EXPECT_FALSE(parse_input_script(text, "s.txt", actions, error));
    EXPECT_NE(error.find("s.txt:2: the line holds a NUL byte"), std::string::npos) << error;
  }
}

TEST(InputScript, LongTextsAreRefused) {
  // Puts kMaxScriptString + 1 characters between the quotes, so one character past the limit is
  // already refused.
  std::string line = "at 1 text \"" + std::string(kMaxScriptString + 1, 'x') + "\"";
  std::vector<ScriptAction> actions;
  std::string error;
  EXPECT_FALSE(parse_input_script(line, "s.txt", actions, error));
  EXPECT_NE(error.find("longer than"), std::string::npos) << error;
}

TEST(InputScript, DialogAnswersNeedNoWindow) {
  std::vector<ScriptAction> actions;
  std::string error;
  ASSERT_TRUE(parse_input_script("at 3 answer cancel\nat 4 input \"Taro\"\n", "in.txt", actions,
                                 error))
      << error;
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0].kind, K::Answer);
  // The answer travels in the integer field a, while typed input goes to strings.
  EXPECT_EQ(actions[0].a, static_cast<int>(BoxAnswer::Cancel));
  EXPECT_EQ(actions[1].kind, K::Input);
  EXPECT_EQ(actions[1].strings[0], "Taro");
  for (const char* bad : {"at 1 answer maybe\n", "at 1 input Taro\n", "at 1 answer yes window 2\n"}) {
    EXPECT_FALSE(parse_input_script(bad, "in.txt", actions, error)) << bad;
  }
}

// 226 is read as a decimal code, which is 0xE2, while a hexadecimal spelling or an empty name
// gives no key.
TEST(VirtualKeys, NamesAndNumbers) {
  EXPECT_EQ(virtual_key_from_name("vk_escape"), 0x1B);
  EXPECT_EQ(virtual_key_from_name("7"), '7');  // a digit names its key, not code 7
  EXPECT_EQ(virtual_key_from_name("226"), 0xE2);
  EXPECT_EQ(virtual_key_from_name("0x0D"), std::nullopt);
  EXPECT_EQ(virtual_key_from_name(""), std::nullopt);
}

}  // namespace
}  // namespace mv::platform
