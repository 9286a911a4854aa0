/*
 * Applies one assignment operator to a 64-bit value, saturating at the integer limits first and
 * clamping to the field's bounds last.
 */
#include "graphics/field_update.h"

#include <algorithm>

namespace mv {

namespace {

constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// The result, or the limit on the side it overflowed to.
int64_t saturate(bool overflowed, int64_t result, bool positive) {
  if (!overflowed) {
    return result;
  }
  return positive ? kMax : kMin;
}

}  // namespace

int64_t update_field(int64_t v, uint8_t op, int64_t a, FieldBounds bounds) {
  int64_t r = 0;
  switch (op) {
    case kOpSet:
      return a;
    case kOpAdd: {
      const bool overflowed = __builtin_add_overflow(v, a, &r);
      // An addition overflows only when both operands share a sign, so the sign of `a` alone tells
      // the side.
      r = saturate(overflowed, r, a > 0);
      break;
    }
    case kOpSubtract: {
      const bool overflowed = __builtin_sub_overflow(v, a, &r);
      r = saturate(overflowed, r, a < 0);
      break;
    }
    case kOpMultiply: {
      const bool overflowed = __builtin_mul_overflow(v, a, &r);
      // After an overflow neither factor is zero, so equal signs mean a product past kMax.
      r = saturate(overflowed, r, (v < 0) == (a < 0));
      break;
    }
    case kOpDivide:
      if (a == 0) {
        return v;
      }
      // kMin / -1 would be kMax + 1, which int64_t cannot hold.
      r = (v == kMin && a == -1) ? kMax : v / a;
      break;
    default:
      return v;
  }
  return std::clamp(r, bounds.lo, bounds.hi);
}

}  // namespace mv
