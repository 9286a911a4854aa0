#include "script/arguments.h"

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

Expression E() { return {}; }

// Runs the test command with one number argument of check kind `kind`.
int8_t check(ScriptFixture& f, uint8_t kind, int64_t value) {
  f.clear_error();
  f.load(std::vector<build::CommandRecord>{{0, {arg(kind, E().qword(value))}, 1}});
  return static_cast<int8_t>(decode_arguments(f.engine));
}

TEST(Arguments, CheckKindMessages) {
  ScriptFixture f;  // configured screen 640 by 480
  const struct {
    uint8_t kind;
    int64_t value;
    const char* message;  // "" when the value passes
  } cases[] = {
      {0, -99, ""},
      {1, -1, "101010:ARGS:a1:-1:0:"},
      {1, 0, ""},
      {2, 0, "101010:ARGS:a2:0:1:"},
      {3, 4294967297, ""},  // only the low 32 bits count
      {3, 2, "101000:ARGS:a3:2:0:1"},
      {6, 0, "101000:ARGS:a6:0:1:3"},
      {22, -1, ""},
      {22, 4294967295, ""},
      {22, 16777215, ""},
      {22, 16777216, "101020:ARGS:a22:16777216::"},
      {23, -1, "101030:ARGS:a23:-1::"},
      {23, 16777215, ""},
      {24, 639, ""},
      {24, 640, "101000:ARGS:a24:640:0:639"},
      {25, 479, ""},
      {25, -1, "101000:ARGS:a25:-1:0:479"},
      {26, 3, ""},
      {26, -5, "101220:ARGS:a26:-5::"},
      {26, 4, "101210:ARGS:a26:4:3:"},
  };
  for (const auto& c : cases) {
    int8_t result = check(f, c.kind, c.value);
    EXPECT_EQ(result, c.message[0] ? -1 : 0) << int{c.kind} << " " << c.value;
    EXPECT_EQ(f.error_body(), c.message) << int{c.kind} << " " << c.value;
  }
}

TEST(Arguments, RangeKindsAcceptTheirBoundsOnly) {
  const struct {
    uint8_t kind;
    int64_t minimum, maximum;
  } ranges[] = {{3, 0, 1},     {4, 0, 2},     {5, 0, 3},     {6, 1, 3},      {7, 0, 4},
                {8, 1, 8},     {9, 0, 15},    {10, 0, 18},   {11, 0, 256},   {12, 1, 256},
                {13, 0, 512},  {14, 0, 1024}, {15, 1, 1024}, {16, 128, 1024}, {17, 0, 2048},
                {18, 1, 2048}, {19, 16, 2048}, {20, 128, 2048}, {21, 1, 8192}};
  ScriptFixture f;
  for (const auto& r : ranges) {
    EXPECT_EQ(check(f, r.kind, r.minimum), 0) << int{r.kind};
    EXPECT_EQ(check(f, r.kind, r.maximum), 0) << int{r.kind};
    EXPECT_EQ(check(f, r.kind, r.minimum - 1), -1) << int{r.kind};
    EXPECT_EQ(check(f, r.kind, r.maximum + 1), -1) << int{r.kind};
    EXPECT_EQ(f.error_code(), "101000");
  }
}

TEST(Arguments, PositionsValuesAndReferences) {
  ScriptFixture f;
  f.integer_variable(1000, {4});
  const DecodedArguments& args = f.engine.script->arguments;
  // Records in any order; a raw argument is not evaluated.
  f.load(std::vector<build::CommandRecord>{{0,
                                            {arg(test::kArgsRawId, E().op('?')),
                                             arg(test::kArgsTextId, E().text("x").text("y").op('+')),
                                             arg(0, E().open_array(1000).byte(2).close_array())},
                                            1}});
  ASSERT_EQ(decode_arguments(f.engine), 0);
  EXPECT_EQ(f.message(), "");
  EXPECT_EQ(args.position_of_id[test::kArgsRawId], 1);
  EXPECT_EQ(args.position_of_id[0], 3);
  EXPECT_EQ(args.of(test::kArgsTextId).text, "xy");
  EXPECT_EQ(args.of(test::kArgsRawId).expression.size(), 3u);
  EXPECT_EQ(args.of(0).reference.variable, 1000);
  EXPECT_EQ(args.of(0).reference.element, 2);

  // The next command's decode clears the ids it does not give; a text argument whose value is
  // a number is empty, not the previous command's text.
  f.load(std::vector<build::CommandRecord>{{0, {arg(test::kArgsTextId, E().byte(5))}, 2}});
  ASSERT_EQ(decode_arguments(f.engine), 0);
  EXPECT_FALSE(args.given(0));
  EXPECT_FALSE(args.given(test::kArgsRawId));
  EXPECT_EQ(args.of(test::kArgsTextId).text, "");
}

TEST(Arguments, FailuresStopOrContinueTheDecode) {
  ScriptFixture f;
  const DecodedArguments& args = f.engine.script->arguments;

  // A failed check ends the decode: the later argument is not evaluated (its unknown opcode
  // would have been the last report).
  f.load(std::vector<build::CommandRecord>{
      {0, {arg(3, E().byte(9)), arg(test::kArgsTextId, E().op('?'))}, 1}});
  EXPECT_EQ(decode_arguments(f.engine), -1);
  EXPECT_EQ(f.error_code(), "101000");

  // An evaluation error is reported and the decode goes on.
  f.clear_error();
  f.load(std::vector<build::CommandRecord>{{0, {arg(0, E().op('?')), arg(1, E().byte(5))}, 1}});
  EXPECT_EQ(decode_arguments(f.engine), 0);
  EXPECT_EQ(f.error_code(), "900030");
  EXPECT_EQ(args.of(1).number, 5);

  // A record the command list does not describe, and a number argument whose expression lies
  // outside the expression area.
  build::ArgumentRecord outside = arg(0, E());
  outside.length_field = 1000;
  const std::vector<build::CommandRecord> bad[] = {
      {{0, {arg(60, E().byte(1))}, 1}},
      {{0, {outside}, 1}},
  };
  for (const auto& script : bad) {
    f.clear_error();
    f.load(script);
    EXPECT_EQ(decode_arguments(f.engine), -1);
    EXPECT_EQ(f.error_code(), "900000");
  }
}

}  // namespace
}  // namespace mv
