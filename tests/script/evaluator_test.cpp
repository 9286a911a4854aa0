/*
 * Feeds hand-built postfix bytecode to the evaluator and compares the values, the error codes and
 * the state left behind. An Expression chain appends operands, then operators; its bytes go either
 * to an entry point that fixes arithmetic and result type or to evaluate with an explicit mode.
 * What a run records stays in engine.script->evaluator, where the tests read failed, reference,
 * indices and top afterwards. declare_mode and constant_check live in the same state and hold
 * across calls, so a test that sets one also clears it. Error reports collect in the fixture and
 * are cleared before the next code is checked.
 */
#include "script/evaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "script/variables.h"
#include "script_fixture.h"
#include "core/engine.h"
#include "script/script_state.h"

namespace mv {
namespace {

using build::Expression;
using test::ScriptFixture;

// Starts a chain from an empty expression, so a table row can be written in evaluation order:
// operands first, then the operator that takes them.
Expression E() { return {}; }

// One bytecode sequence with its expected result under both arithmetics, so a single row shows
// where the modes part: 7 / 2 is 3 in one and 3.5 in the other.
struct NumberCase {
  const char* what;
  Expression e;
  int64_t integer_mode;   // integer of integer expression
  double real_mode;       // real of real expression
};

TEST(Evaluator, Arithmetic) {
  // By IEEE rules NaN equals nothing, yet real mode must answer 1 for NaN = 1; rewriting that
  // comparison as a plain == would flip the result.
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  // The lowest int64_t has no positive counterpart, so negating it or dividing it by -1 must give
  // it back unchanged instead of overflowing; real mode can hold the result, 2 to the 63rd,
  // exactly.
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  // Integer mode truncates each real operand before the operation, not the result after it: 2.7 +
  // 2.7 is 2 + 2 = 4, where truncating 5.4 would give 5. For the same reason 0.5 = 0.25 holds
  // there, as 0 = 0. Real mode has no bit operations and hands back the left operand, so 6 and 3
  // under 'A' give 2 in one mode and 6 in the other. Chained operators work on the stack: 5 3 - 4
  // * is 2 * 4 = 8.
  const NumberCase cases[] = {
      {"7 / 2", E().dword(7).dword(2).op('/'), 3, 3.5},
      {"divide by 0", E().dword(7).dword(0).op('/'), 0, 0},
      {"remainder", E().dword(7).dword(3).op('%'), 1, 7},  // real arithmetic keeps the left
      {"remainder by 0", E().dword(7).dword(0).op('%'), 0, 7},
      {"bitwise and", E().byte(6).byte(3).op('A'), 2, 6},
      {"bitwise or", E().byte(6).byte(3).op('O'), 7, 6},
      {"exclusive or", E().byte(6).byte(3).op('^'), 5, 6},
      {"reals truncate under integer arithmetic", E().real(2.7).real(2.7).op('+'), 4, 5.4},
      {"subtract, multiply", E().byte(5).byte(3).op('-').byte(4).op('*'), 8, 8},
      {"sign extension", E().byte(-1).word(-300).op('+'), -301, -301},
      {"64-bit constant", E().qword(int64_t{1} << 40), int64_t{1} << 40, 1099511627776.0},
      {"negate", E().byte(5).op('R'), -5, -5},
      {"overflow wraps", E().qword(kMin).op('R'), kMin, 9223372036854775808.0},
      {"minimum / -1 wraps", E().qword(kMin).byte(-1).op('/'), kMin, 9223372036854775808.0},
      {"less", E().byte(3).byte(5).op('<'), 1, 1},
      {"greater", E().byte(3).byte(5).op('>'), 0, 0},
      {"at least", E().byte(5).byte(5).op('Z'), 1, 1},
      {"at most", E().byte(6).byte(5).op('S'), 0, 0},
      {"equal", E().real(0.5).real(0.25).op('='), 1, 0},
      {"not equal", E().real(0.5).real(0.25).op('!'), 0, 1},
      {"unordered reals count as equal", E().real(kNaN).real(1).op('='), 0, 1},
      {"and", E().byte(2).byte(0).op('&'), 0, 0},
      {"or", E().byte(2).byte(0).op('|'), 1, 1},
      {"separator does nothing", E().byte(2).separator(), 2, 2},
      {"empty expression", E(), 0, 0},
  };
  ScriptFixture f;
  for (const NumberCase& c : cases) {
    std::span<const uint8_t> bytes = c.e.bytes();
    EXPECT_EQ(integer_of_integer_expression(f.engine, bytes), c.integer_mode) << c.what;
    // Compares within a few units in the last place, which sums such as 2.7 + 2.7 may need.
    EXPECT_DOUBLE_EQ(real_of_real_expression(f.engine, bytes), c.real_mode) << c.what;
    // Checked in each row, so the divisions by zero have to yield their value without leaving a
    // report.
    EXPECT_EQ(f.message(), "") << c.what;
  }
  // The integer-of-real entry truncates the real result toward zero.
  EXPECT_EQ(integer_of_real_expression(f.engine, E().dword(-7).dword(2).op('/').bytes()), -3);
}

TEST(Evaluator, Texts) {
  ScriptFixture f;
  const struct {
    const char* what;
    Expression e;
    const char* expected;
  } cases[] = {
      {"join", E().text("ab").text("cd").op('+'), "abcd"},
      {"integer to text", E().dword(-42).op('s'), "-42"},
      {"round trip through the builder", E().text("a\\b\n\t\"'|\x95\\"), "a\\b\n\t\"'|\x95\\"},
  };
  for (const auto& c : cases) {
    // Starts non-empty to show that a text result replaces the old contents and is not appended to
    // them.
    std::string out = "old";
    EXPECT_EQ(text_expression(f.engine, c.e.bytes(), out), std::strlen(c.expected)) << c.what;
    EXPECT_EQ(out, c.expected) << c.what;
  }
  std::string out;
  // The same `s` operator formats a real here, with six decimals, because this entry evaluates in
  // real arithmetic.
  text_expression_real(f.engine, E().real(1.5).op('s').bytes(), out);
  EXPECT_EQ(out, "1.500000");

  // Texts compare bytewise; `i` reads a leading integer.
  EXPECT_EQ(integer_of_integer_expression(f.engine, E().text("ab").text("ab").op('=').bytes()), 1);
  // A shared beginning is not enough for equality: "ab" and "abc" differ by length alone.
  EXPECT_EQ(integer_of_integer_expression(f.engine, E().text("ab").text("abc").op('!').bytes()), 1);
  // Leading blanks and tabs are skipped and reading stops at the first character that is no digit;
  // a number too large for int64_t, as in the check after this one, sticks at the maximum and does
  // not wrap.
  EXPECT_EQ(integer_of_integer_expression(f.engine, E().text(" \t-12x").op('i').bytes()), -12);
  EXPECT_EQ(integer_of_integer_expression(
                f.engine, E().text("99999999999999999999").op('i').bytes()),
            std::numeric_limits<int64_t>::max());

  // A number result leaves the caller's buffer as it was.
  out = "kept";
  EXPECT_EQ(text_expression(f.engine, E().byte(1).bytes(), out), 0u);
  EXPECT_EQ(out, "kept");
}

TEST(Evaluator, TextLiteralEscapes) {
  ScriptFixture f;
  // The body is stored as written, closing delimiter included, so the evaluator itself has to undo
  // the escapes. A lead byte takes its trail byte along unexamined: in 0x95 0x5C 'n' the 0x5C is
  // half of a character, so no line feed results. A backslash never protects the delimiter; it is
  // dropped and the text still ends there. A lead byte with nothing after it is kept, and the scan
  // must not step past the end for its partner.
  const struct {
    const char* what;
    char delimiter;
    std::string body;
    std::string expected;
  } cases[] = {
      {"line feed and tab", '"', "a\\nb\\tc\"", "a\nb\tc"},
      {"backslash", '"', "a\\\\b\"", "a\\b"},
      {"backslash before the delimiter ends the text", '"', "ab\\\"cd\"", "ab"},
      {"backslash before another character is dropped", '"', "a\\qb\"", "aqb"},
      {"stops at the delimiter", '"', "ab\"cd\"", "ab"},
      {"no closing delimiter", '"', "abc", "abc"},
      {"trail byte equal to a backslash", '"', "\x95\\n\"", "\x95\\n"},
      {"trail byte equal to the delimiter", '|', "\x81|x|", "\x81|x"},
      {"escaped double-byte character", '"', "\\\x95\\z\"", "\x95\\z"},
      {"lone lead byte at the end", '"', "a\x81", "a\x81"},
  };
  for (const auto& c : cases) {
    std::string out;
    text_expression(f.engine, E().raw_text(c.delimiter, c.body).bytes(), out);
    EXPECT_EQ(out, c.expected) << c.what;
  }
}

TEST(Evaluator, ArrayReferencesAndRecordedElement) {
  ScriptFixture f;
  Variable& a = f.integer_variable(1000, {3, 4});
  a.integers[6] = 60;
  f.real_variable(1001, {}, 2.5);
  f.text_variable(1002, {2}, "t");

  // Row-major: [1][2] of a 3 by 4 array is element 6.
  Expression element = E().open_array(1000, '`').byte(1).separator().byte(2).close_array();
  EXPECT_EQ(integer_of_integer_expression(f.engine, element.bytes()), 60);
  // Bound by reference to the live evaluator state, so the checks further down see what later
  // evaluations record without fetching it again.
  const VariableReference& ref = f.engine.script->evaluator.reference;
  EXPECT_EQ(ref.variable, 1000);
  EXPECT_EQ(ref.element, 6);
  EXPECT_EQ(ref.prefix, kPrefixGrave);
  EXPECT_FALSE(ref.whole);

  // Inside brackets arithmetic is integer even in real mode: [7 / 4][1] is [1][1].
  Expression computed =
      E().open_array(1000).dword(7).dword(4).op('/').separator().byte(1).close_array();
  // 7 / 4 is 1 in integer arithmetic, so the element is 1 * 4 + 1 = 5; the value 55 can be reached
  // by no other index pair.
  a.integers[5] = 55;
  EXPECT_DOUBLE_EQ(real_of_real_expression(f.engine, computed.bytes()), 55);

  EXPECT_DOUBLE_EQ(real_of_real_expression(f.engine, E().variable(1001).bytes()), 2.5);
  EXPECT_EQ(integer_of_integer_expression(f.engine, E().variable(1001).bytes()), 2);

  // The value is ignored here; the run matters for the reference it records.
  integer_of_integer_expression(f.engine, E().whole_variable(1002, '#').bytes());
  EXPECT_TRUE(ref.whole);
  EXPECT_EQ(ref.prefix, kPrefixNumberSign);

  // A text variable's value is a copy: joining onto it leaves the variable alone.
  std::string out;
  text_expression(f.engine, E().variable(1002).text("x").op('+').bytes(), out);
  EXPECT_EQ(out, "tx");
  EXPECT_EQ(f.engine.script->variables[1002].texts[0], "t");

  // System variables are computed for their element.
  EXPECT_EQ(integer_of_integer_expression(f.engine, E().variable(33).bytes()), 999);
  EXPECT_DOUBLE_EQ(real_of_real_expression(f.engine, E().variable(10).bytes()), std::numbers::pi);
  EXPECT_EQ(integer_of_integer_expression(
                f.engine, E().open_array(485).byte(2).close_array().bytes()),
            485 + 36 * 2 - 229);
  EXPECT_EQ(f.message(), "");
}

TEST(Evaluator, Errors) {
  ScriptFixture f;
  // With size 3 the valid indices are 0 to 2, so the rows for 3 and -1 sit just outside both ends.
  f.integer_variable(1000, {3});
  f.text_variable(1002);
  // After the opcode comes a two-byte length, low byte first: it announces 4 bytes, but 2 follow.
  const uint8_t truncated_operand[] = {'I', 4, 0, 1, 2};
  // Ends after the first of the two length bytes, so the length itself cannot be read.
  const uint8_t short_header[] = {'I', 4};
  // Length and data agree here, 2 bytes each, so a check against the end of the expression passes;
  // the refusal has to come from comparing the length with what the constant's type needs.
  const uint8_t short_constant[] = {'I', 2, 0, 1, 2};
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* code;
  } cases[] = {
      {"unknown opcode", E().op('?').bytes(), "900030"},
      {"variable beyond the table", E().variable(1201).bytes(), "108010"},
      {"variable never declared", E().variable(1100).bytes(), "108010"},
      {"index equal to the size", E().open_array(1000).byte(3).close_array().bytes(), "107010"},
      {"negative index", E().open_array(1000).byte(-1).close_array().bytes(), "107010"},
      {"too many indices", E().open_array(1000).byte(0).byte(0).close_array().bytes(), "107010"},
      {"text index", E().open_array(1000).text("1").close_array().bytes(), "160010"},
      {"text plus number", E().text("a").byte(1).op('+').bytes(), "160010"},
      {"number equal to text", E().byte(1).variable(1002).op('=').bytes(), "160010"},
      {"operand past the end", {std::begin(truncated_operand), std::end(truncated_operand)},
       "900000"},
      {"instruction header cut", {std::begin(short_header), std::end(short_header)}, "900000"},
      {"constant shorter than its type", {std::begin(short_constant), std::end(short_constant)},
       "900000"},
      {"closing without opening", E().op(')').bytes(), "900000"},
      {"operator takes the placeholder", E().byte(1).open_array(1000).op('+').close_array().bytes(),
       "900000"},
      {"operator without operands", E().byte(1).op('*').bytes(), "900000"},
      {"negate an empty stack", E().op('R').bytes(), "900000"},
  };
  for (const auto& c : cases) {
    // The fixture is shared by the rows, so an old report has to go before the code of this row
    // can be judged.
    f.clear_error();
    evaluate(f.engine, c.bytes, kModeInteger);
    EXPECT_TRUE(f.engine.script->evaluator.failed) << c.what;
    EXPECT_EQ(f.error_code(), c.code) << c.what;
  }
  // Division by zero is never an error.
  f.clear_error();
  // Success here also shows that the failures above leave nothing behind that spoils the next
  // evaluation.
  EXPECT_TRUE(evaluate(f.engine, E().byte(1).byte(0).op('%').bytes(), kModeReal));
  EXPECT_EQ(f.message(), "");
}

TEST(Evaluator, StackAndPoolLimitsStopWithAnError) {
  ScriptFixture f;
  Expression full;
  for (size_t i = 0; i < kStackSlots; i++) {
    full.byte(1);
  }
  // Surplus values on the stack are no error: the run succeeds with the stack exactly full, and
  // one more constant tips it over.
  EXPECT_TRUE(evaluate(f.engine, full.bytes(), kModeInteger));
  EXPECT_EQ(f.engine.script->evaluator.top, kStackSlots);
  full.byte(1);
  EXPECT_FALSE(evaluate(f.engine, full.bytes(), kModeInteger));
  EXPECT_EQ(f.error_code(), "900000");

  // 1023 texts fit (joined as they come, so the stack stays small); the 1024th does not.
  Expression texts = E().text("a");
  // Joining frees a stack slot but gives no pool entry back, so it is the number of literals that
  // fills the pool. Starting at 1 counts the "a" above, and as each literal is one character long
  // the result is kPoolTexts long.
  for (size_t i = 1; i < kPoolTexts; i++) {
    texts.text("b").op('+');
  }
  f.clear_error();
  std::string out;
  EXPECT_EQ(text_expression(f.engine, texts.bytes(), out), kPoolTexts);
  EXPECT_EQ(f.message(), "");
  texts.text("c");
  EXPECT_FALSE(evaluate(f.engine, texts.bytes(), kModeText));
  EXPECT_EQ(f.error_code(), "900000");

  // A joined text may not outgrow its 4096-byte buffer.
  std::string half(2048, 'x');
  f.clear_error();
  // 2048 + 2047 = 4095 bytes fit, while 2048 + 2048 = 4096 do not, so the longest text is one byte
  // less than the buffer.
  EXPECT_TRUE(evaluate(f.engine, E().text(half).text(half.substr(1)).op('+').bytes(), kModeText));
  EXPECT_FALSE(evaluate(f.engine, E().text(half).text(half).op('+').bytes(), kModeText));
  EXPECT_EQ(f.error_code(), "102000");
}

TEST(Evaluator, DeclareModeOnlyRecords) {
  ScriptFixture f;
  EvaluatorState& ev = f.engine.script->evaluator;
  f.integer_variable(1001, {}, 4);
  // Stays set over both evaluations below; without it, variable 1100 would fail with 108010 as
  // never declared.
  ev.declare_mode = true;
  // An undeclared variable with indices beyond any size: recorded, not read, not checked; an
  // index inside the brackets is still read normally.
  EXPECT_TRUE(evaluate(f.engine,
                       E().open_array(1100).variable(1001).separator().byte(3).close_array().bytes(),
                       kModeInteger));
  EXPECT_EQ(ev.reference.variable, 1100);
  ASSERT_EQ(ev.index_count, 2u);
  EXPECT_EQ(ev.indices[0], 4);
  EXPECT_EQ(ev.indices[1], 3);
  // A variable without brackets has to set the count back to 0, or the two indices of the previous
  // run would pass for its own.
  EXPECT_TRUE(evaluate(f.engine, E().variable(1100).bytes(), kModeInteger));
  EXPECT_EQ(ev.index_count, 0u);
  ev.declare_mode = false;
  EXPECT_EQ(f.message(), "");
}

TEST(Evaluator, ConstantCheckStopsAtVariablesWithoutReporting) {
  ScriptFixture f;
  EvaluatorState& ev = f.engine.script->evaluator;
  ev.constant_check = true;
  std::string out;
  text_expression(f.engine, E().text("LA").text("BEL").op('+').bytes(), out);
  EXPECT_FALSE(ev.non_constant);
  EXPECT_EQ(out, "LABEL");
  // Variable 1100 was never declared, which is normally reported. Here the check stops on meeting
  // the variable, before its value is needed, and notes non_constant.
  evaluate(f.engine, E().text("L").variable(1100).op('+').bytes(), kModeText);
  EXPECT_TRUE(ev.non_constant);
  // Even a broken expression stays silent in this mode: failed is set, but neither a message nor a
  // dialog may appear, as the last two checks confirm.
  evaluate(f.engine, E().op('?').bytes(), kModeText);
  EXPECT_TRUE(ev.failed);
  ev.constant_check = false;
  EXPECT_EQ(f.message(), "");
  EXPECT_TRUE(f.t.dialogs->records.empty());
}

}  // namespace
}  // namespace mv
