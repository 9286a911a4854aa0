// Expressions and assignments, compiled and run: each case stores a result into a variable.
#include <gtest/gtest.h>

#include <variant>

#include "compiled_game.h"

namespace mv::test {
namespace {

// Runs a table of short scripts through the compiler and the engine, and compares one variable of
// each with a known value. Every row is put after the same declarations, but each test builds a
// game of its own, so no row sees what another one stored. The fixture carries no state; the table
// at the end supplies the rows. The type held in the expected value chooses which reader fetches
// the variable.
struct Case {
  const char* source;  // statements after the declarations below
  const char* variable;
  // The held type must match the variable's declared type, as it decides how the result is read:
  // int64_t for i, double for r, std::string for t.
  std::variant<int64_t, double, std::string> expected;
};

// The expected values rest on these initial values: j = 7 makes -j + 1 equal -6. An array's
// initial value fills all its elements, so names[0] is still "?" after names[1] = "x", and the
// joined text is "?x".
constexpr const char* kDeclarations =
    "int i\nint j = 7\nreal r\nreal h = 0.5\ntext t\ntext s = \"ab\"\n"
    "int a[3, 4]\ntext names[2] = \"?\"\nreal grid[2, 2] = 1.25\n";

class Expressions : public ::testing::TestWithParam<Case> {};

TEST_P(Expressions, ComputeTheirValue) {
  const Case& c = GetParam();
  CompiledGame g;
  ASSERT_TRUE(g.compile_and_run(game(kDeclarations, c.source))) << g.messages();
  // A halt alone is accepted; only a halt that comes with an error message fails the case.
  EXPECT_FALSE(g.run.engine.flags.halted && !g.run.engine.errors.message.empty())
      << g.run.engine.errors.message;
  // get_if gives null when another type is held, so the chain falls through and only a text is
  // left for the last branch.
  if (const int64_t* n = std::get_if<int64_t>(&c.expected)) {
    EXPECT_EQ(g.integer(c.variable), *n) << c.source;
  } else if (const double* d = std::get_if<double>(&c.expected)) {
    EXPECT_DOUBLE_EQ(g.real(c.variable), *d) << c.source;
  } else {
    EXPECT_EQ(g.text(c.variable), std::get<std::string>(c.expected)) << c.source;
  }
}

// Division and remainder by zero give 0 inside an expression, yet i /= 0 leaves the 9 in i. The
// remainder of a real works on whole numbers: 7.9 %= 3 is 7 % 3 = 1. The bit operators run 29 % 8
// = 5, 5 | 8 = 13, 13 & 12 = 12, 12 ^ 5 = 9.
INSTANTIATE_TEST_SUITE_P(
    Values, Expressions,
    ::testing::Values(
        // precedence and every integer operator
        Case{"i = 1 + 2 * 3", "i", int64_t{7}}, Case{"i = (1 + 2) * 3", "i", int64_t{9}},
        Case{"i = 10 - 4 - 3", "i", int64_t{3}}, Case{"i = 7 / 2", "i", int64_t{3}},
        Case{"i = 7 % 3", "i", int64_t{1}}, Case{"i = 7 / 0 + 5 % 0", "i", int64_t{0}},
        Case{"i = -j + 1", "i", int64_t{-6}}, Case{"i = 12 & 10 | 1", "i", int64_t{9}},
        Case{"i = 6 ^ 3", "i", int64_t{5}}, Case{"i = ~0", "i", int64_t{-1}},
        Case{"i = 1 + 2 == 3 && 2 < 3", "i", int64_t{1}}, Case{"i = 0 || j >= 8", "i", int64_t{0}},
        Case{"i = !0 + !5 + (3 != 3) + (2 <= 2) + (3 > 2)", "i", int64_t{3}},
        Case{"i = 0x7fffffffffff + 1", "i", int64_t{0x800000000000}},
        Case{"i = 3000000000 * 2", "i", int64_t{6000000000}},
        // reals: a real anywhere makes the whole expression real
        Case{"r = 7 / 2 * 1.0", "r", 3.5}, Case{"r = h * 3", "r", 1.5},
        Case{"i = 2.75 * 2", "i", int64_t{5}}, Case{"i = h < 1", "i", int64_t{1}},
        Case{"r = 1e3 + 0.5", "r", 1000.5}, Case{"r = -h", "r", -0.5},
        // texts, escapes and conversions
        Case{"t = s + \"c\" + s", "t", std::string("abcab")},
        Case{"t = \"a\\\"b\\\\c\\td\\ne\"", "t", std::string("a\"b\\c\td\ne")},
        Case{"i = (s == \"ab\") + (s != \"ab\") * 10", "i", int64_t{1}},
        Case{"i = int(\"  -42x\") + 2", "i", int64_t{-40}}, Case{"t = str(j * 6)", "t", std::string("42")},
        Case{"t = str(h)", "t", std::string("0.500000")},
        Case{"t = \"日本語\"", "t", std::string("\x93\xFA\x96\x7B\x8C\xEA")},
        Case{"t = \"|'\\\"#$&~^!?;:@`\"", "t", std::string("|'\"#$&~^!?;:@`")},
        // arrays and indices (indices always in integer arithmetic)
        Case{"a[2, 3] = 5\ni = a[2, 3] + a[0, 0]", "i", int64_t{5}},
        Case{"a[1, 7 / 2] = 9\ni = a[1, 3]", "i", int64_t{9}},
        Case{"j = 1\nnames[j] = \"x\"\nt = names[0] + names[1]", "t", std::string("?x")},
        Case{"r = grid[1, 1] * 2", "r", 2.5},
        // assignment operators
        Case{"i = 5\ni += 3\ni -= 1\ni *= 6\ni /= 4", "i", int64_t{10}},
        Case{"i = 29\ni %= 8\ni |= 8\ni &= 12\ni ^= 5", "i", int64_t{9}},
        Case{"i = 9\ni /= 0", "i", int64_t{9}}, Case{"r = 2\nr /= 4\nr += h", "r", 1.0},
        Case{"t = \"x\"\nt += s\nt += \"y\"", "t", std::string("xaby")},
        Case{"r = 7.9\nr %= 3", "r", 1.0}, Case{"i = 1.9 + 1.9", "i", int64_t{3}},
        // system variables by name
        Case{"r = pi", "r", 3.14159265358979323846}, Case{"i = data_version", "i", int64_t{300}},
        Case{"t = char[65] + char[66]", "t", std::string("AB")},
        Case{"repeat 4 {\n i += loop_counter\n}", "i", int64_t{10}}));

}  // namespace
}  // namespace mv::test
