/*
 * Checks one argument value against a rule picked by number and returns either an empty result or
 * an error code with the bounds to show. The rules sit in a constant table whose index is the
 * check kind, and check_value switches on the row's test to decide how its limits are read.
 * Nothing is stored between calls; the screen size comes in as a parameter because two of the
 * rules depend on it.
 */
#include "catalog/check_kinds.h"

#include "catalog/command_catalog.h"

namespace mv::catalog {

namespace {

enum class Test : uint8_t { None, AtLeast, Range, MinusOneOr24Bit, Bits24, Width, Height, UpTo3 };

// One table row. The limits are inclusive, and some tests ignore them: AtLeast reads just the
// minimum, while Width, Height and UpTo3 work out their own.
struct Kind {
  Test test;
  int64_t minimum;
  int64_t maximum;
  int32_t code;
};

// Indexed by check kind. Range tests look at the low 32 bits only, compared unsigned.
constexpr Kind kKinds[] = {
    {Test::None, 0, 0, 0},                         // 0
    {Test::AtLeast, 0, 0, 101010},                 // 1
    {Test::AtLeast, 1, 0, 101010},                 // 2
    {Test::Range, 0, 1, 101000},                   // 3
    {Test::Range, 0, 2, 101000},                   // 4
    {Test::Range, 0, 3, 101000},                   // 5
    {Test::Range, 1, 3, 101000},                   // 6
    {Test::Range, 0, 4, 101000},                   // 7
    {Test::Range, 1, 8, 101000},                   // 8
    {Test::Range, 0, 15, 101000},                  // 9
    {Test::Range, 0, 18, 101000},                  // 10
    {Test::Range, 0, 256, 101000},                 // 11
    {Test::Range, 1, 256, 101000},                 // 12
    {Test::Range, 0, 512, 101000},                 // 13
    {Test::Range, 0, 1024, 101000},                // 14
    {Test::Range, 1, 1024, 101000},                // 15
    {Test::Range, 128, 1024, 101000},              // 16
    {Test::Range, 0, 2048, 101000},                // 17
    {Test::Range, 1, 2048, 101000},                // 18
    {Test::Range, 16, 2048, 101000},               // 19
    {Test::Range, 128, 2048, 101000},              // 20
    {Test::Range, 1, 8192, 101000},                // 21
    {Test::MinusOneOr24Bit, 0, 16777215, 101020},  // 22
    {Test::Bits24, 0, 16777215, 101030},           // 23
    {Test::Width, 0, 0, 101000},                   // 24
    {Test::Height, 0, 0, 101000},                  // 25
    {Test::UpTo3, 0, 3, 0},                        // 26: 101220 / 101210
};
// check_value guards its index with kCheckKindCount, so the table must have exactly that many
// rows.
static_assert(sizeof kKinds / sizeof kKinds[0] == kCheckKindCount);

constexpr int32_t kErrNegative = 101220;
constexpr int32_t kErrAboveThree = 101210;

// One unsigned comparison covers both ends, because a value below the minimum wraps to a huge
// offset. For 1 to 8, 0 becomes 0xFFFFFFFF and fails against 7, while 8 becomes 7 and passes. The
// upper half of v is dropped, so 2^32 + 3 counts as 3.
bool in_low32_range(int64_t v, int64_t minimum, int64_t maximum) {
  uint32_t low = static_cast<uint32_t>(v);
  return static_cast<uint32_t>(low - static_cast<uint32_t>(minimum)) <=
         static_cast<uint32_t>(maximum - minimum);
}

}  // namespace

CheckFailure check_value(uint8_t kind, int64_t v, int32_t screen_width, int32_t screen_height) {
  if (kind >= kCheckKindCount) {
    return {};
  }
  const Kind& check = kKinds[kind];
  switch (check.test) {
    case Test::None:
      return {};
    case Test::AtLeast:
      // Compares all 64 bits, unlike the range tests, and reports the minimum as the sole bound.
      return v >= check.minimum ? CheckFailure{} : CheckFailure{check.code, {check.minimum, 0}, 1};
    case Test::Range:
      return in_low32_range(v, check.minimum, check.maximum)
                 ? CheckFailure{}
                 : CheckFailure{check.code, {check.minimum, check.maximum}, 2};
    case Test::MinusOneOr24Bit:
    case Test::Bits24:
      // The extra case accepts any value whose low 32 bits are all ones, so both -1 and 0xFFFFFFFF
      // pass kind 22 but fail kind 23.
      if ((check.test == Test::MinusOneOr24Bit && static_cast<uint32_t>(v) == 0xFFFFFFFFu) ||
          in_low32_range(v, check.minimum, check.maximum)) {
        return {};
      }
      return {check.code, {}, 0};
    case Test::Width:
    case Test::Height: {
      // Positions count from 0, so a width of 640 allows 0 to 639.
      int64_t limit = int64_t{check.test == Test::Width ? screen_width : screen_height} - 1;
      return in_low32_range(v, 0, limit) ? CheckFailure{} : CheckFailure{check.code, {0, limit}, 2};
    }
    case Test::UpTo3:
      // The two directions raise different codes, which is why this row's own code is 0 and goes
      // unread.
      if (v < 0) {
        return {kErrNegative, {}, 0};
      }
      return v > 3 ? CheckFailure{kErrAboveThree, {3, 0}, 1} : CheckFailure{};
  }
  return {};
}

}  // namespace mv::catalog
