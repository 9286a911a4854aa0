// How a display command's numeric argument changes a field: the argument's assignment operator
// applied to the old value, within the field's bounds.
#pragma once

#include <cstdint>
#include <limits>

namespace mv {

enum FieldOperator : uint8_t { kOpSet = 0, kOpAdd = 1, kOpSubtract = 2, kOpMultiply = 3, kOpDivide = 4 };

struct FieldBounds {
  int64_t lo = std::numeric_limits<int64_t>::min();
  int64_t hi = std::numeric_limits<int64_t>::max();
};

inline constexpr FieldBounds kUnbounded{};

// set gives `a` as it is (the command list range-checks it); add, subtract, multiply and divide
// give their result clamped to the bounds, computed without overflow; divide by 0 and an unknown
// operator leave `v`.
int64_t update_field(int64_t v, uint8_t op, int64_t a, FieldBounds bounds);

}  // namespace mv
