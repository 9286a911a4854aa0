// Variables: numbered records, each an array of 64-bit integers, reals or texts with up to 8
// dimensions. Numbers below 1000 are system variables, computed when read (system_variables.h);
// the store and read calls here route those there.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mv {

struct Engine;

enum VariableType : uint8_t { kTypeNone = 0, kTypeInteger = 1, kTypeReal = 2, kTypeText = 3 };

inline constexpr int32_t kFirstUserVariable = 1000;
inline constexpr int kMaxDimensions = 8;
inline constexpr int64_t kElementLimit = 4000000;
// Element capacities are 16-bit: a text element holds at most this many bytes.
inline constexpr size_t kTextElementLimit = 65534;

struct Variable {
  uint8_t type = kTypeNone;
  uint8_t dimension_count = 0;
  std::array<int32_t, kMaxDimensions> dimension_sizes{};
  int64_t element_count = 0;  // 0 until storage is created
  std::vector<int64_t> integers;
  std::vector<double> reals;
  std::vector<std::string> texts;

  bool in_range(int64_t element) const { return element >= 0 && element < element_count; }
};

// The variable record, or null when the number is beyond the table.
Variable* find_variable(Engine& engine, int32_t number);

// The product of the sizes, or -1 after reporting 101100 (above 4,000,000) or 101110 (0 or
// fewer). No overflow: the product is judged exactly.
int64_t count_elements(Engine& engine, std::span<const int64_t> sizes);

// Set type, dimensions and element count together and fill every element. On failure the
// variable is left as it was. 0, or -1 after reporting.
int create_integer_storage(Engine& engine, Variable& variable, std::span<const int64_t> sizes,
                           int64_t initial);
int create_real_storage(Engine& engine, Variable& variable, std::span<const int64_t> sizes,
                        double initial);
int create_text_storage(Engine& engine, Variable& variable, std::span<const int64_t> sizes,
                        std::string_view initial);

// Stores: 0 when stored; 1 when the element lies outside the variable (nothing is done, nothing
// reported); -1 after reporting a value of the wrong kind (101140), a variable beyond the table
// (108010) or a system variable that cannot be written (101150).
int store_number(Engine& engine, int32_t variable, int64_t element, int64_t value);
int store_real(Engine& engine, int32_t variable, int64_t element, double value);
int store_text(Engine& engine, int32_t variable, int64_t element, std::string_view text);
// The terminated form: the text ends at its first NUL.
int store_text(Engine& engine, int32_t variable, int64_t element, const char* text);
// Sets an element to 0, 0.0 or the empty text by its type (a command's "no result").
int clear_element(Engine& engine, int32_t variable, int64_t element);

// Reads. Out-of-range elements read 0; read_text gives null for them and for non-text variables.
int64_t read_integer(Engine& engine, int32_t variable, int64_t element);
double read_real(Engine& engine, int32_t variable, int64_t element);
const std::string* read_text(Engine& engine, int32_t variable, int64_t element);
// The type of a user variable's record or of a system variable.
uint8_t variable_type(Engine& engine, int32_t variable);

// The assignment operators. Integers: 0 set, 1 add, 2 subtract, 3 multiply, 4 divide,
// 5 remainder, 6 and, 7 or, 8 exclusive or; dividing by 0 leaves the element. Reals: the same,
// 5 to 8 on the integer parts. False for an unknown operator (the element is left).
bool apply_integer_operator(int64_t& element, uint8_t op, int64_t value);
bool apply_real_operator(double& element, uint8_t op, double value);

// Toward zero, with NaN as 0 and values beyond the range clamped.
int64_t truncate_real(double value);

}  // namespace mv
