/*
 * Calls the variable functions directly, mostly without running a command: counting and creating
 * storage, storing and reading elements, applying assignment operators, and reaching system
 * variables. ScriptFixture supplies the variable table, the task and the readable error codes.
 * Stores return 0 when done, 1 when the element is outside the array and -1 with a reported code
 * when refused. System variables take their values from the task, the clock and other engine
 * state, or from a hook once one is installed.
 */
#include "script/variables.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <numbers>

#include "script/system_variables.h"
#include "script_fixture.h"
#include "core/engine.h"
#include "script/script_state.h"

namespace mv {
namespace {

using test::ScriptFixture;

// The limit applies to the final product: -2 * -3 = 6 passes, and {4000001, 0} is reported as an
// empty size, not as too large. Eight sizes of 65536 multiply to 2^128, which would wrap to 0 in
// 64 bits and give the wrong code.
TEST(Variables, ElementCountLimits) {
  ScriptFixture f;
  const struct {
    std::vector<int64_t> sizes;
    int64_t count;
    const char* code;
  } cases[] = {
      {{}, 1, ""},
      {{2, 3}, 6, ""},
      {{2000, 2000}, 4000000, ""},
      {{2001, 2000}, -1, "101100"},
      {{0}, -1, "101110"},
      {{-2, 3}, -1, "101110"},
      {{-2, -3}, 6, ""},  // the product is what counts
      {{65536, 65536, 65536, 65536, 65536, 65536, 65536, 65536}, -1, "101100"},  // no overflow
      {{4000001, 0}, -1, "101110"},
  };
  for (const auto& c : cases) {
    f.clear_error();
    EXPECT_EQ(count_elements(f.engine, c.sizes), c.count) << c.sizes.size();
    EXPECT_EQ(f.error_code(), c.code) << c.sizes.size();
  }
  EXPECT_EQ(f.error_body(), "101110:::::");
  f.clear_error();
  // The too-large report carries the limit as its first argument, unlike the report for a bad
  // size.
  count_elements(f.engine, std::vector<int64_t>{4000001});
  EXPECT_EQ(f.error_body(), "101100:4000000::::");

  // A failed creation leaves the variable as it was.
  Variable& v = f.integer_variable(1000, {3}, 7);
  EXPECT_EQ(create_integer_storage(f.engine, v, std::vector<int64_t>{2001, 2000}, 0), -1);
  EXPECT_EQ(v.element_count, 3);
  EXPECT_EQ(v.dimension_sizes[0], 3);
  EXPECT_EQ(v.integers[2], 7);
}

// Reads outside an array report failure through their value: 0 for numbers and null for texts. A
// text read of a number variable gives null as well.
TEST(Variables, StoresAndReads) {
  ScriptFixture f;
  f.integer_variable(1000, {3});
  f.real_variable(1001, {2});
  f.text_variable(1002, {2}, "init");

  EXPECT_EQ(store_number(f.engine, 1000, 2, -5), 0);
  EXPECT_EQ(read_integer(f.engine, 1000, 2), -5);
  EXPECT_EQ(store_number(f.engine, 1000, 5, 1), 1);  // outside: nothing happens
  EXPECT_EQ(read_integer(f.engine, 1000, 5), 0);
  EXPECT_EQ(store_number(f.engine, 1001, 1, 3), 0);
  EXPECT_DOUBLE_EQ(read_real(f.engine, 1001, 1), 3.0);
  EXPECT_EQ(store_real(f.engine, 1000, 0, -2.9), 0);  // integers truncate toward zero
  EXPECT_EQ(read_integer(f.engine, 1000, 0), -2);
  EXPECT_EQ(store_text(f.engine, 1002, 1, "abc"), 0);
  EXPECT_EQ(*read_text(f.engine, 1002, 1), "abc");
  EXPECT_EQ(*read_text(f.engine, 1002, 0), "init");
  EXPECT_EQ(read_text(f.engine, 1002, 2), nullptr);
  EXPECT_EQ(read_text(f.engine, 1000, 0), nullptr);
  const char with_nul[] = {'a', 'b', '\0', 'c'};
  EXPECT_EQ(store_text(f.engine, 1002, 0, with_nul), 0);  // the terminated form
  EXPECT_EQ(*read_text(f.engine, 1002, 0), "ab");

  const struct {
    const char* what;
    std::function<int()> store;
    const char* code;
  } failures[] = {
      {"number into text", [&] { return store_number(f.engine, 1002, 0, 1); }, "101140"},
      {"text into number", [&] { return store_text(f.engine, 1000, 0, "x"); }, "101140"},
      {"no type", [&] { return store_number(f.engine, 1100, 0, 1); }, "101140"},
      {"beyond the table", [&] { return store_number(f.engine, 1201, 0, 1); }, "108010"},
      {"system variable not writable", [&] { return store_number(f.engine, 33, 0, 1); },
       "101150"},
      {"text into a system number", [&] { return store_text(f.engine, 87, 0, "x"); }, "101140"},
  };
  for (const auto& c : failures) {
    // The stores are wrapped in lambdas so that each one runs after this clear and not while the
    // table is built.
    f.clear_error();
    EXPECT_EQ(c.store(), -1) << c.what;
    EXPECT_EQ(f.error_code(), c.code) << c.what;
  }
}

TEST(Variables, TextElementsHoldAtMost65534Bytes) {
  ScriptFixture f;
  f.text_variable(1002, {1});
  EXPECT_EQ(store_text(f.engine, 1002, 0, std::string(kTextElementLimit, 'x')), 0);
  EXPECT_EQ(read_text(f.engine, 1002, 0)->size(), kTextElementLimit);
  // One byte over the limit is refused whole, not cut to fit. The different letter tells the kept
  // text from the new one.
  EXPECT_EQ(store_text(f.engine, 1002, 0, std::string(kTextElementLimit + 1, 'y')), -1);
  EXPECT_EQ(f.error_code(), "102000");
  EXPECT_EQ(read_text(f.engine, 1002, 0)->front(), 'x');  // the old text stays
}

// Operators 0 to 5 set, add, subtract, multiply, divide and take the remainder; 6 to 8 are bitwise
// and, or and exclusive or. On reals, 5 to 8 work with the integer parts: 6.9 and 3.2 become 6 and
// 3, giving 2, 7 and 5. Dividing the smallest integer by -1 has no 64-bit result, so the element
// must stay as it is.
TEST(Variables, AssignmentOperators) {
  const struct {
    uint8_t op;
    int64_t element, value, integer_result;
    double real_element, real_value, real_result;
  } cases[] = {
      {0, 7, 3, 3, 7.5, 3, 3},
      {1, 7, 3, 10, 7.5, 3, 10.5},
      {2, 7, 3, 4, 7.5, 3, 4.5},
      {3, 7, 3, 21, 7.5, 3, 22.5},
      {4, 7, 3, 2, 7.5, 3, 2.5},
      {4, 7, 0, 7, 7.5, 0, 7.5},  // by 0: unchanged
      {5, 7, 3, 1, 7.5, 3, 1},    // reals: remainder of the integer parts
      {5, 7, 0, 7, 7.5, 0, 7.5},
      {6, 6, 3, 2, 6.9, 3.2, 2},
      {7, 6, 3, 7, 6.9, 3.2, 7},
      {8, 6, 3, 5, 6.9, 3.2, 5},
      {4, std::numeric_limits<int64_t>::min(), -1, std::numeric_limits<int64_t>::min(), 1, 1, 1},
  };
  for (const auto& c : cases) {
    int64_t i = c.element;
    // The return value tells only whether the operator is known; dividing by 0 still returns true.
    EXPECT_TRUE(apply_integer_operator(i, c.op, c.value));
    EXPECT_EQ(i, c.integer_result) << int{c.op};
    double r = c.real_element;
    EXPECT_TRUE(apply_real_operator(r, c.op, c.real_value));
    EXPECT_DOUBLE_EQ(r, c.real_result) << int{c.op};
  }
  int64_t i = 1;
  EXPECT_FALSE(apply_integer_operator(i, 9, 1));
  // Converting a NaN or an out-of-range real to an integer is undefined in C++, so truncate_real
  // must handle both itself: NaN gives 0 and large values stop at the nearest limit.
  EXPECT_EQ(truncate_real(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(truncate_real(1e300), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(truncate_real(-1e300), std::numeric_limits<int64_t>::min());
}

// Mixes both arguments into the result, so the test sees that each arrives: number 86 and element
// 5 give 865.
int64_t key_state_hook(Engine&, int32_t number, int64_t element) { return number * 10 + element; }

TEST(SystemVariables, ComputedDefaultsAndHooks) {
  ScriptFixture f;
  Engine& e = f.engine;
  // The task's arrays count from 0 but the script's elements from 1, so element 1 of variable 42
  // reads index 0 here.
  f.task.integer_parameters[0] = 11;
  f.task.real_parameters[7] = 8.5;
  f.task.text_parameters[1] = "two";
  // With depth 1, the current call's parameters are in calls[1], while returned results are read
  // one level up, in calls[2].
  f.task.call_depth = 1;
  f.task.calls[1].integer_parameters[2] = 33;
  f.task.calls[2].text_results[0] = "back";
  // With two repeats open, the innermost counter is at index 1.
  f.task.repeat_depth = 2;
  f.task.repeats[1].counter = 4;

  EXPECT_EQ(read_integer(e, 42, 1), 11);
  EXPECT_EQ(read_integer(e, 42, 0), 0);  // parameters count from 1
  EXPECT_DOUBLE_EQ(read_real(e, 43, 8), 8.5);
  EXPECT_EQ(*read_text(e, 44, 2), "two");
  EXPECT_EQ(read_integer(e, 34, 3), 33);
  EXPECT_EQ(*read_text(e, 40, 1), "back");
  EXPECT_EQ(read_integer(e, 32, 0), 4);
  EXPECT_EQ(read_integer(e, 33, 0), 999);
  EXPECT_EQ(read_integer(e, 58, 0), 300);
  EXPECT_EQ(read_integer(e, 68, 0), 7);
  EXPECT_DOUBLE_EQ(read_real(e, 10, 0), std::numbers::pi);
  EXPECT_EQ(*read_text(e, 55, 0), "save\\");
  // Variable 71 turns the element number into the character with that code.
  EXPECT_EQ(*read_text(e, 71, 65), "A");
  // The formula gives 486 + 108 - 229 = 365.
  EXPECT_EQ(read_integer(e, 486, 3), 486 + 36 * 3 - 229);
  EXPECT_EQ(read_integer(e, 86, 5), 0);  // owned by input: 0 until it installs its hook

  // Date and time: weekday computed from the date (2024-03-15 was a Friday).
  f.t.clock->set_wall_time({2024, 3, 15, 13, 45, 30});
  EXPECT_EQ(read_integer(e, 0, 0), 2024);
  // Element 3 is the weekday, and Friday is 5.
  EXPECT_EQ(read_integer(e, 0, 3), 5);
  EXPECT_EQ(read_integer(e, 0, 4), 13);

  // Writable ones keep what is written until their owner hooks them; others refuse.
  EXPECT_EQ(write_system_number(e, 87, 0, 65), 0);
  EXPECT_EQ(read_integer(e, 87, 0), 65);
  // Variable 357 is not writable, and the refusal is reported.
  EXPECT_EQ(write_system_number(e, 357, 0, 1), -1);
  EXPECT_EQ(f.error_code(), "101150");
  EXPECT_EQ(write_system_text(e, 72, 0, "W0/layer"), 0);
  EXPECT_EQ(e.trees.display.current_group, "W0/layer");
  EXPECT_EQ(*read_text(e, 72, 0), "W0/layer");

  // Hooks are indexed by variable number; this one replaces the 0 read from variable 86 above.
  e.script->system.hooks[86].read_number = key_state_hook;
  EXPECT_EQ(read_integer(e, 86, 5), 865);

  // The file list is empty until SYSTEM 21 fills it: every index is outside it.
  f.clear_error();
  EXPECT_EQ(read_text(e, 14, 0), nullptr);
  EXPECT_EQ(f.error_code(), "107010");
}

}  // namespace
}  // namespace mv
