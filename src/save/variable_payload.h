// The payload of a variable slot: type, dimension count, the dimension sizes, the value byte
// count, then the values (8-byte integers or reals in element order, or per text a 32-bit length
// and its bytes).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "save/save_format.h"
#include "script/variables.h"

namespace mv {

// The whole variable (`whole`; a variable without dimensions is saved as its one element), or
// one element, which reads as 0 or the empty text outside the variable. 108070 when the values
// would be more than a load accepts, 900000 for a variable without a type, 100010 for memory.
SaveFault encode_variable_payload(const Variable& variable, bool whole, int64_t element,
                                  std::vector<uint8_t>& payload);

// What a load writes into: the variable's type and, for a whole variable, its dimensions.
struct VariableTarget {
  uint8_t type = kTypeNone;
  bool whole = false;
  uint8_t dimension_count = 0;
  std::array<int32_t, kMaxDimensions> dimension_sizes{};
};

// The values of a checked payload: `count` elements of `type` in `values`.
struct SavedValues {
  uint8_t type = kTypeNone;
  int64_t count = 0;
  std::span<const uint8_t> values;
};

// Checks a payload against its target, in this order: type (102120; 900000 when the stored type
// is not 1 to 3), dimension count (900000 above 8), value bytes (108070 above 40,000,000),
// whole or element form (108080), dimension sizes (108090); then 900000 when the payload ends
// early or its values do not fill the value bytes exactly.
SaveFault check_variable_payload(std::span<const uint8_t> payload, const VariableTarget& target,
                                 SavedValues& out);

// Element i of checked values.
int64_t saved_integer(const SavedValues& values, int64_t i);
double saved_real(const SavedValues& values, int64_t i);
// Walks the texts of checked values in order: `offset` starts at 0.
std::string_view next_saved_text(const SavedValues& values, size_t& offset);

}  // namespace mv
