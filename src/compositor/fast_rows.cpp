#include "compositor/fast_rows.h"

#include "compositor/fast_row_sets.h"

namespace mv::compositor {

CpuFeatures detect_cpu_features() {
  CpuFeatures cpu;
#if MV_COMPOSITOR_X86
  __builtin_cpu_init();
  cpu.sse2 = __builtin_cpu_supports("sse2") != 0;
  // The runtime's check includes the system's support for saving the 256-bit registers.
  cpu.avx2 = __builtin_cpu_supports("avx2") != 0;
#endif
  return cpu;
}

std::optional<FastRows> fast_rows_at(SimdLevel level, CpuFeatures cpu) {
  switch (level) {
    case SimdLevel::portable:
      return portable_fast_rows();
#if MV_COMPOSITOR_X86
    case SimdLevel::sse2:
      if (cpu.sse2) return sse2_fast_rows();
      break;
    case SimdLevel::avx2:
      if (cpu.avx2) return avx2_fast_rows();
      break;
#endif
    default:
      break;
  }
  (void)cpu;
  return std::nullopt;
}

FastRows select_fast_rows(CpuFeatures cpu) {
  for (SimdLevel level : {SimdLevel::avx2, SimdLevel::sse2}) {
    if (auto rows = fast_rows_at(level, cpu)) return *rows;
  }
  return portable_fast_rows();
}

}  // namespace mv::compositor
