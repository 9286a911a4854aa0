// The fast sets, and the scalar forms of the slots that are not blend rows: those make up the
// portable set and finish the tails of the vector sets.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compositor/fast_rows.h"

namespace mv::compositor {

void fill_zero_scalar(uint8_t* dst, size_t bytes);
void fill_byte_scalar(uint8_t* dst, uint8_t value, size_t bytes);
void fill_word_scalar(uint8_t* dst, uint32_t value, size_t bytes);
void copy_row(const RowContext& ctx, uint8_t* dst, const uint8_t* src, const uint8_t* mask,
              size_t bytes);
void cross_fade_scalar(uint8_t* dst, const uint8_t* first, const uint8_t* second, int level,
                       size_t bytes);
void halve_scalar(uint8_t* dst, const uint8_t* row0, const uint8_t* row1, size_t dst_bytes);

// The portable set: the reference rows in every blend slot.
FastRows portable_fast_rows();

#if MV_COMPOSITOR_X86
FastRows sse2_fast_rows();
FastRows avx2_fast_rows();  // only for a processor that has AVX2
#endif

}  // namespace mv::compositor
