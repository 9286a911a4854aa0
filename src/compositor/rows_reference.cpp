// The reference row routines, one template per source kind, instantiated for every mode. The
// per-kind update rules are written out as plainly as possible: the fast routines are tested
// against these.
#include <array>
#include <utility>

#include "compositor/blend_modes.h"
#include "compositor/row_routines.h"

namespace mv::compositor {

namespace {

template <int Mode>
int result(const BlendTables& t, int s, int d) {
  if constexpr (Mode == 0) {
    return s;
  } else if constexpr (Mode == 1) {
    return t.saturated_sum[s + d];
  } else if constexpr (Mode == 2) {
    return t.positive_difference[s - d + 255];
  } else {
    return t.modes[Mode - kFirstTableMode][s][d];
  }
}

// d + floor((F - d) w / 2^shift); >> of a negative value floors.
template <int Mode, int Shift>
void move_colours(const BlendTables& t, uint8_t* d, const uint8_t* s, int w) {
  for (int c = 0; c < 3; c++) {
    const int f = result<Mode>(t, s[c], d[c]);
    d[c] = static_cast<uint8_t>(d[c] + (((f - d[c]) * w) >> Shift));
  }
}

template <int Mode, int Variant>
void plain_row(const RowContext& ctx, uint8_t* dst, const uint8_t* src, const uint8_t*,
               size_t bytes) {
  const BlendTables& t = *ctx.tables;
  for (size_t i = 0; i < bytes; i++) {
    const int d = dst[i];
    const int f = result<Mode>(t, src[i], d);
    if constexpr (Variant == 1) {
      dst[i] = static_cast<uint8_t>(f);
    } else {
      dst[i] = static_cast<uint8_t>(d + (((f - d) * ctx.opacity) >> 8));
    }
  }
}

template <int Mode, int Variant>
void alpha_row(const RowContext& ctx, uint8_t* dst, const uint8_t* src, const uint8_t*,
               size_t bytes) {
  for (size_t i = 0; i + 4 <= bytes; i += 4) {
    const int own = src[i + 3] + 1;
    const int w = Variant == 1 ? own : (ctx.opacity * own) >> 8;
    move_colours<Mode, 8>(*ctx.tables, dst + i, src + i, w);
  }
}

template <int Mode>
void mask_row(const RowContext& ctx, uint8_t* dst, const uint8_t* src, const uint8_t* mask,
              size_t bytes) {
  for (size_t i = 0; i + 4 <= bytes; i += 4) {
    const int w = ctx.weights[mask[i]];
    if (w > 1) move_colours<Mode, 8>(*ctx.tables, dst + i, src + i, w);
  }
}

template <int Mode>
void alpha_mask_row(const RowContext& ctx, uint8_t* dst, const uint8_t* src, const uint8_t* mask,
                    size_t bytes) {
  for (size_t i = 0; i + 4 <= bytes; i += 4) {
    const int m = ctx.weights[mask[i]];
    if (m <= 1) continue;
    // Mode 0 weights by alpha itself, so a fully transparent source pixel leaves d alone.
    const int w = Mode == 0 ? m * src[i + 3] : m * (src[i + 3] + 1);
    move_colours<Mode, 16>(*ctx.tables, dst + i, src + i, w);
  }
}

// [mode][kind * 2 + variant]; the mask kinds have one routine for both variants.
using ModeRoutines = std::array<RowRoutine, 2 * kSourceKindCount>;

template <int Mode>
constexpr ModeRoutines routines_of_mode() {
  return {plain_row<Mode, 0>, plain_row<Mode, 1>,     alpha_row<Mode, 0>,
          alpha_row<Mode, 1>, mask_row<Mode>,         mask_row<Mode>,
          alpha_mask_row<Mode>, alpha_mask_row<Mode>};
}

template <size_t... Modes>
constexpr std::array<ModeRoutines, sizeof...(Modes)> routines_of_modes(
    std::index_sequence<Modes...>) {
  return {routines_of_mode<static_cast<int>(Modes)>()...};
}

constexpr auto kReferenceRows = routines_of_modes(std::make_index_sequence<kBlendModeCount>{});

}  // namespace

RowRoutine reference_row(SourceKind kind, int mode, int variant) {
  const int k = static_cast<int>(kind);
  if (mode < 0 || mode >= kBlendModeCount || k < 0 || k >= kSourceKindCount || variant < 0 ||
      variant > 1) {
    return nullptr;
  }
  return kReferenceRows[mode][k * 2 + variant];
}

}  // namespace mv::compositor
