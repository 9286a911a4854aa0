/*
 * Runs single compiled commands through ScriptFixture and checks their return value, the reported
 * code and the variables they leave behind. The commands tested declare variables (20, 36, 74),
 * assign (39), convert (83) and query (84). Failure cases expect -1 with a code, except refused
 * resizes, which show a dialog box. Where several cases share one fixture, the message is cleared
 * before each, so a code belongs to the command just run.
 */
#include "script/variable_commands.h"

#include <gtest/gtest.h>

#include "script/variables.h"
#include "script_fixture.h"
#include "core/engine.h"
#include "script/script_state.h"

namespace mv {
namespace {

using build::Expression;
using test::arg;
using test::ScriptFixture;

// Starts a new, empty expression each time, so builder calls can be chained without sharing
// operands between arguments.
Expression E() { return {}; }

// V number [i] [j]... )
Expression element(uint16_t number, std::initializer_list<int> indices) {
  // Each index is followed by a separator, the last one too: {1, 2} is written as 1, separator, 2,
  // separator, then the close.
  Expression e;
  e.open_array(number);
  for (int i : indices) {
    e.integer(i).separator();
  }
  return e.close_array();
}

// Commands 36, 20 and 74 declare integer, real and text variables. Argument 0 carries the target,
// whose indices serve as sizes here, and argument 1 the initial value.
TEST(DeclareCommands, ShapeAndInitialValue) {
  ScriptFixture f;
  ASSERT_EQ(f.run({36, {arg(0, element(1000, {2, 3})), arg(1, E().byte(7))}, 1}), 0);
  // Refers to the table's own entry, so the checks after the second declaration see the new type
  // and shape without another lookup.
  const Variable& v = f.engine.script->variables[1000];
  EXPECT_EQ(v.type, kTypeInteger);
  EXPECT_EQ(v.dimension_count, 2);
  EXPECT_EQ(v.element_count, 6);
  // [1][2] is element 5.
  integer_of_integer_expression(f.engine, element(1000, {1, 2}).bytes());
  // The last index runs fastest: 1 * 3 + 2 = 5. Evaluating the expression leaves the resolved
  // element in the evaluator's reference, which is what is checked; the value itself is not used.
  EXPECT_EQ(f.engine.script->evaluator.reference.element, 5);

  // The third parameter of arg selects how the value is evaluated: 2 as a real, 3 as a text.
  ASSERT_EQ(f.run({20, {arg(0, E().variable(1001)), arg(1, E().real(2.5), 2)}, 1}), 0);
  EXPECT_DOUBLE_EQ(f.engine.script->variables[1001].reals[0], 2.5);
  ASSERT_EQ(f.run({74, {arg(0, element(1002, {3})), arg(1, E().text("a").text("b").op('+'), 3)}, 1}),
            0);
  // Element 2 is the last of three, so this also shows that the initial value reaches the end of
  // the array.
  EXPECT_EQ(f.engine.script->variables[1002].texts[2], "ab");

  // Declaring again changes the type and shape.
  ASSERT_EQ(f.run({74, {arg(0, E().variable(1000)), arg(1, E().text("t"), 3)}, 1}), 0);
  EXPECT_EQ(v.type, kTypeText);
  EXPECT_EQ(v.element_count, 1);
  EXPECT_EQ(v.dimension_count, 0);
  // The integer storage of the earlier 2 by 3 array must be gone once the variable holds text.
  EXPECT_TRUE(v.integers.empty());
  EXPECT_EQ(f.message(), "");
}

// A size product of exactly 4000000 is accepted, while 2001 * 2000 = 4002000 is refused. The other
// cases are a zero size, nine dimensions, a system variable and a number one above the table's
// highest, 1200.
TEST(DeclareCommands, Limits) {
  ScriptFixture f;
  EXPECT_EQ(f.run({36, {arg(0, element(1000, {2000, 2000})), arg(1, E().byte(1))}, 1}), 0);
  EXPECT_EQ(f.engine.script->variables[1000].element_count, 4000000);
  const struct {
    Expression target;
    const char* code;
  } cases[] = {
      {element(1001, {2001, 2000}), "101100"},
      {element(1001, {0}), "101110"},
      {element(1001, {1, 1, 1, 1, 1, 1, 1, 1, 1}), "107010"},  // more than 8 dimensions
      {E().variable(33), "101150"},
      {E().variable(1201), "108010"},
  };
  for (const auto& c : cases) {
    f.clear_error();
    EXPECT_EQ(f.run({36, {arg(0, c.target)}, 1}), -1) << c.code;
    EXPECT_EQ(f.error_code(), c.code);
  }
  // Three of the refused declarations named 1001, and none of them may leave it with a type.
  EXPECT_EQ(f.engine.script->variables[1001].type, kTypeNone);
}

// Each case starts from 10, or "ten" for texts, and applies one operator through command 39. An
// empty code means success. Examples: remainder 10 % 4 = 2, and real multiply 10 * 1.5 = 15. The
// refused append would make 3 + 4093 = 4096 bytes, far below the 65534 a text element can hold, so
// the command has a tighter limit of its own.
TEST(Assign, OperatorsByType) {
  const struct {
    const char* what;
    uint8_t type;
    uint8_t op;
    Expression value;
    uint8_t selector;
    int64_t integer;
    double real;
    const char* text;
    const char* code;
  } cases[] = {
      {"set", kTypeInteger, 0, E().byte(5), 1, 5, 0, "", ""},
      {"add", kTypeInteger, 1, E().byte(5), 1, 15, 0, "", ""},
      {"divide by 0 leaves the element", kTypeInteger, 4, E().byte(0), 1, 10, 0, "", ""},
      {"remainder", kTypeInteger, 5, E().byte(4), 1, 2, 0, "", ""},
      {"value evaluated as real, truncated", kTypeInteger, 0, E().real(2.9), 2, 2, 0, "", ""},
      {"unknown operator", kTypeInteger, 9, E().byte(1), 1, 10, 0, "", "900000"},
      {"real multiply", kTypeReal, 3, E().real(1.5), 2, 0, 15, "", ""},
      {"real divide by 0", kTypeReal, 4, E().byte(0), 1, 0, 10, "", ""},
      {"text set", kTypeText, 0, E().text("new"), 3, 0, 0, "new", ""},
      {"text append", kTypeText, 1, E().text("+"), 3, 0, 0, "ten+", ""},
      {"text append too long", kTypeText, 1, E().text(std::string(4093, 'x')), 3, 0, 0, "ten",
       "102000"},
      {"other text operator", kTypeText, 2, E().text("x"), 3, 0, 0, "ten", "101140"},
  };
  for (const auto& c : cases) {
    // A new fixture for each case restores the starting value and empties the message.
    ScriptFixture f;
    if (c.type == kTypeInteger) {
      f.integer_variable(1000, {}, 10);
    } else if (c.type == kTypeReal) {
      f.real_variable(1000, {}, 10);
    } else {
      f.text_variable(1000, {}, "ten");
    }
    // The operator travels in the fourth parameter of the target argument, while the selector on
    // argument 1 decides how the value is evaluated.
    int8_t result = f.run({39, {arg(0, E().variable(1000), 1, c.op), arg(1, c.value, c.selector)}, 1});
    EXPECT_EQ(result, c.code[0] ? -1 : 0) << c.what;
    EXPECT_EQ(f.error_code(), c.code) << c.what;
    const Variable& v = f.engine.script->variables[1000];
    if (c.type == kTypeInteger) {
      EXPECT_EQ(v.integers[0], c.integer) << c.what;
    } else if (c.type == kTypeReal) {
      EXPECT_DOUBLE_EQ(v.reals[0], c.real) << c.what;
    } else {
      EXPECT_EQ(v.texts[0], c.text) << c.what;
    }
  }
}

TEST(Assign, TargetsOtherThanUserElements) {
  ScriptFixture f;
  f.integer_variable(1000, {3});
  // System variables take the value as it is, whatever the operator.
  EXPECT_EQ(f.run({39, {arg(0, E().variable(87), 1, 1), arg(1, E().byte(65))}, 1}), 0);
  // The operator was 1, which adds for user variables, yet 87 holds exactly 65.
  EXPECT_EQ(read_integer(f.engine, 87, 0), 65);
  EXPECT_EQ(f.run({39, {arg(0, E().variable(72), 3), arg(1, E().text("W0/a"), 3)}, 1}), 0);
  // Variable 72 has its value in the display tree, so the write must show up there.
  EXPECT_EQ(f.engine.trees.display.current_group, "W0/a");
  const struct {
    const char* what;
    Expression target;
    const char* code;
  } cases[] = {
      {"read-only system number", E().variable(33), "101150"},
      {"read-only system text", E().variable(53), "101150"},
      {"variable without a type", E().variable(1100), "108010"},
      {"element outside the array", element(1000, {3}), "107010"},
  };
  // Variable 1100 lies inside the table but was never given storage, and index 3 is one past the
  // end of the three elements of 1000.
  for (const auto& c : cases) {
    f.clear_error();
    EXPECT_EQ(f.run({39, {arg(0, c.target), arg(1, E().byte(1))}, 1}), -1) << c.what;
    EXPECT_EQ(f.error_code(), c.code) << c.what;
  }
}

// Prepares one variable of each kind that command 83 converts between: integer 1000, real 1001,
// texts 1002 and 1003, and integer arrays of one and two dimensions, 1004 and 1005. In the
// command, the id of the argument after source and target picks the conversion.
class VariableConvert : public ::testing::Test {
 protected:
  void SetUp() override {
    f.integer_variable(1000, {}, 7);
    f.real_variable(1001, {}, 2.5);
    f.text_variable(1002);
    f.text_variable(1003);
    f.integer_variable(1004, {3});
    f.integer_variable(1005, {2, 2});
  }
  int8_t convert(uint16_t source, uint16_t target, std::vector<build::ArgumentRecord> ops) {
    f.clear_error();
    // Source and target go in front of the caller's arguments, so a test lists only the ids that
    // choose the operation. The vector is taken by value, which leaves the caller's copy
    // unchanged.
    ops.insert(ops.begin(), {arg(0, E().variable(source)), arg(1, E().variable(target))});
    return f.run({83, ops, 1});
  }
  // Valid only for text variables: read_text gives null for the others, and the result is
  // dereferenced here.
  std::string text(int32_t v) { return *read_text(f.engine, v, 0); }

  ScriptFixture f;
};

// Id 2 converts between numbers and text. Parsing skips leading blanks, accepts a sign and stops
// at the first character that does not fit, so "  -42abc" gives -42.
TEST_F(VariableConvert, NumbersAndTexts) {
  EXPECT_EQ(convert(1000, 1002, {arg(2, E().byte(1))}), 0);
  EXPECT_EQ(text(1002), "7");
  EXPECT_EQ(convert(1001, 1002, {arg(2, E().byte(1))}), 0);
  EXPECT_EQ(text(1002), "2.500000");
  store_text(f.engine, 1003, 0, "  -42abc");
  EXPECT_EQ(convert(1003, 1000, {arg(2, E().byte(1))}), 0);
  EXPECT_EQ(read_integer(f.engine, 1000, 0), -42);
  store_text(f.engine, 1003, 0, "3.25x");
  EXPECT_EQ(convert(1003, 1001, {arg(2, E().byte(1))}), 0);
  EXPECT_DOUBLE_EQ(read_real(f.engine, 1001, 0), 3.25);

  const struct {
    uint16_t source, target;
    const char* source_text;
    const char* code;
  } failures[] = {
      {1003, 1000, "abc", "108210"},
      {1003, 1001, "", "108210"},
      {1000, 1001, "", "108200"},
      {1003, 1002, "1", "108200"},
  };
  // Text with no leading number gives 108210, even when empty. Two numbers or two texts are no
  // valid pair for this conversion and give 108200.
  for (const auto& c : failures) {
    store_text(f.engine, 1003, 0, c.source_text);
    EXPECT_EQ(convert(c.source, c.target, {arg(2, E().byte(1))}), -1) << c.code;
    EXPECT_EQ(f.error_code(), c.code);
  }
}

// Ids 3 and 4 take a start counted from 0, in characters and in bytes. Start 1 with length 2
// therefore gives three bytes under id 3 but only the two of あ under id 4. A start equal to the
// full length is still valid and gives an empty text; one more is an error.
TEST_F(VariableConvert, Substrings) {
  // a あ b い: four characters, six bytes.
  store_text(f.engine, 1003, 0, "a\x82\xA0" "b\x82\xA2");
  const struct {
    int id;
    int start;
    int length;  // -1: not given
    const char* result;
    const char* code;
  } cases[] = {
      {3, 1, 2, "\x82\xA0" "b", ""},
      {3, 2, -1, "b\x82\xA2", ""},
      {3, 4, 0, "", ""},
      {3, 5, -1, "", "120010"},
      {3, -1, 1, "", "120010"},
      {3, 1, 4, "", "120020"},
      {4, 1, 2, "\x82\xA0", ""},
      {4, 6, 0, "", ""},
      {4, 7, -1, "", "120110"},
      {4, 5, 2, "", "120120"},
  };
  for (const auto& c : cases) {
    // The old content shows whether a failed conversion left the target alone.
    store_text(f.engine, 1002, 0, "old");
    std::vector<build::ArgumentRecord> ops = {arg(static_cast<uint8_t>(c.id), E().integer(c.start))};
    if (c.length >= 0) {
      // The length is an argument of its own, id 5. Left out, the substring runs to the end of the
      // text.
      ops.push_back(arg(5, E().integer(c.length)));
    }
    EXPECT_EQ(convert(1003, 1002, ops), c.code[0] ? -1 : 0) << c.id << " " << c.start;
    EXPECT_EQ(f.error_code(), c.code) << c.id << " " << c.start;
    EXPECT_EQ(text(1002), c.code[0] ? "old" : c.result) << c.id << " " << c.start;
  }
}

// Id 6 widens and 7 narrows; 8 makes letters upper case and 9 lower case. Widening joins a
// half-width kana with its following voicing mark, so B6 DE becomes the single character 83 4B,
// and narrowing splits it again.
TEST_F(VariableConvert, WidthAndCase) {
  const struct {
    int id;
    const char* source;
    const char* result;
  } cases[] = {
      // Ab1 ｶﾞﾊﾟ to Ａｂ１　ガパ and back
      {6, "Ab1 \xB6\xDE\xCA\xDF", "\x82\x60\x82\x82\x82\x50\x81\x40\x83\x4B\x83\x70"},
      {7, "\x82\x60\x82\x82\x82\x50\x81\x40\x83\x4B\x83\x70", "Ab1 \xB6\xDE\xCA\xDF"},
      {7, "\x82\xA0", "\x82\xA0"},  // hiragana has no single-byte form
      // Trail bytes that look like letters stay: ヂ is 83 61, ア is 83 41.
      {8, "a\x83\x61z", "A\x83\x61Z"},
      {9, "A\x83\x41Z", "a\x83\x41z"},
  };
  for (const auto& c : cases) {
    store_text(f.engine, 1003, 0, c.source);
    EXPECT_EQ(convert(1003, 1002, {arg(static_cast<uint8_t>(c.id), E().byte(1))}), 0) << c.id;
    EXPECT_EQ(text(1002), c.result) << c.id;
  }
  // Case conversion needs a text source, and 1000 is an integer.
  EXPECT_EQ(convert(1000, 1002, {arg(8, E().byte(1))}), -1);
  EXPECT_EQ(f.error_code(), "108220");
}

TEST_F(VariableConvert, ResizeOneDimensionalArrays) {
  Variable& v = f.engine.script->variables[1004];
  v.integers = {1, 2, 3};
  // Resizing changes the variable in place, so no target argument is passed and convert() cannot
  // be used.
  auto resize = [&](uint16_t variable, int count) {
    f.clear_error();
    return f.run({83, {arg(0, E().whole_variable(variable)), arg(10, E().integer(count))}, 1});
  };
  EXPECT_EQ(resize(1004, 5), 0);
  EXPECT_EQ(v.integers, (std::vector<int64_t>{1, 2, 3, 0, 0}));
  EXPECT_EQ(v.dimension_sizes[0], 5);
  EXPECT_EQ(v.element_count, 5);
  EXPECT_EQ(resize(1004, 2), 0);
  EXPECT_EQ(v.integers, (std::vector<int64_t>{1, 2}));

  // A two-dimensional array and a bad count each get their plain message box.
  EXPECT_EQ(resize(1005, 8), -1);
  EXPECT_EQ(resize(1004, 0), -1);
  EXPECT_EQ(resize(1004, 4000001), -1);
  const auto& boxes = f.t.dialogs->records;
  ASSERT_EQ(boxes.size(), 3u);
  // 配列サイズを変更しようとしましたが、この変数は１次元配列ではありません。
  EXPECT_EQ(boxes[0].text,
            "\x94z\x97\xF1\x83T\x83" "C\x83Y\x82\xF0\x95\xCF\x8DX\x82\xB5\x82\xE6\x82\xA4\x82\xC6"
            "\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x82\xAA\x81" "A\x82\xB1\x82\xCC\x95\xCF\x90\x94\x82"
            "\xCD\x82P\x8E\x9F\x8C\xB3\x94z\x97\xF1\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82"
            "\xB9\x82\xF1\x81" "B");
  // 変更後の配列サイズが不正です。
  EXPECT_EQ(boxes[1].text, "\x95\xCF\x8DX\x8C\xE3\x82\xCC\x94z\x97\xF1\x83T\x83" "C\x83Y\x82\xAA"
                           "\x95s\x90\xB3\x82\xC5\x82\xB7\x81" "B");
  EXPECT_EQ(boxes[2].text, boxes[1].text);
  // The refused calls must leave the two elements of the last successful resize.
  EXPECT_EQ(v.element_count, 2);
  EXPECT_EQ(f.message(), "");
}

// Command 84 takes the subject in argument 0 and the result variable in argument 1; the id of the
// third argument picks the query. Dimensions count from 1, so dimension 2 of a 2 by 3 array is 3.
// The text "aあb" has three characters in four bytes.
TEST(VariableInfo, Queries) {
  ScriptFixture f;
  f.integer_variable(1000, {2, 3});
  f.text_variable(1002, {2}, "a\x82\xA0" "b");
  store_text(f.engine, 1002, 1, "\x82\xA0");
  f.real_variable(1003);
  f.text_variable(1004, {}, "");
  f.integer_variable(1010);
  const struct {
    const char* what;
    Expression subject;
    int selector;
    int value;
    int64_t result;
    const char* code;
  } cases[] = {
      {"element count", E().whole_variable(1000), 3, 1, 6, ""},
      {"dimension 2", E().whole_variable(1000), 4, 2, 3, ""},
      {"dimension 9", E().whole_variable(1000), 4, 9, 0, "101000"},
      {"type", E().whole_variable(1003), 6, 1, kTypeReal, ""},
      {"single-byte first character", E().whole_variable(1002), 2, 1, 1, ""},
      {"double-byte first character", element(1002, {1}), 2, 1, 2, ""},
      {"characters", E().whole_variable(1002), 5, 1, 3, ""},
      {"kind of an empty text", E().whole_variable(1004), 2, 1, 0, "101450"},
      {"characters of a number", E().whole_variable(1000), 5, 1, 0, "108220"},
  };
  for (const auto& c : cases) {
    f.clear_error();
    // Starting from 0 shows that a failed query, whose expected result is 0, wrote nothing.
    store_number(f.engine, 1010, 0, 0);
    int8_t result = f.run({84,
                           {arg(0, c.subject), arg(1, E().variable(1010)),
                            arg(static_cast<uint8_t>(c.selector), E().integer(c.value))},
                           1});
    EXPECT_EQ(result, c.code[0] ? -1 : 0) << c.what;
    EXPECT_EQ(f.error_code(), c.code) << c.what;
    EXPECT_EQ(read_integer(f.engine, 1010, 0), c.result) << c.what;
  }
  // The message is still that of the last case, which reports no arguments.
  EXPECT_EQ(f.error_body(), "108220:::::");
  f.clear_error();
  f.run({84, {arg(0, E().whole_variable(1004)), arg(1, E().variable(1010)), arg(2, E().byte(1))}, 1});
  EXPECT_EQ(f.error_body(), "101450:VARIABLE_INFO:variable:::");
}

}  // namespace
}  // namespace mv
