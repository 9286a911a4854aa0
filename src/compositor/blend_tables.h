// The lookup tables every blend row reads. They are built once at start and then only read, by
// any number of threads. All values are exact integers.
#pragma once

#include <array>
#include <cstdint>

namespace mv::compositor {

inline constexpr int kBlendModeCount = 19;
inline constexpr int kFirstTableMode = 3;  // modes 3..18 each have a 256 x 256 table
inline constexpr int kTableModeCount = kBlendModeCount - kFirstTableMode;

struct BlendTables {
  std::array<uint8_t, 511> saturated_sum;        // S[x] = min(x, 255)
  std::array<uint8_t, 511> positive_difference;  // D[x] = max(0, x - 255)
  std::array<std::array<int16_t, 512>, 257> product_255;  // P[r][t] = trunc(r (t - 255) / 255)
  std::array<std::array<int16_t, 512>, 257> product_256;  // Q[r][t] = trunc(r (t - 255) / 256)
  std::array<std::array<uint8_t, 256>, 256> byte_product;  // B[a][b] = floor(a b / 255)
  std::array<std::array<uint16_t, 256>, 255> reciprocal;   // R[i - 1][k] = floor(k 256 / i)
  // modes[mode - 3][s][d] = F(s, d) of that mode, s the source byte, d the destination byte.
  std::array<std::array<std::array<uint8_t, 256>, 256>, kTableModeCount> modes;
};

// Fills every table. The struct is about 1.8 MB: keep it on the heap.
void build_blend_tables(BlendTables& t);

}  // namespace mv::compositor
