// 2 GRAPHIC_EFFECT: one picture operation per call on a source display object, in place or into
// a destination sprite. The handler decodes its arguments into an EffectRequest; everything after
// that runs from the request, so tests and the fuzz target drive it without a compiled script.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace mv {

struct Engine;

inline constexpr int32_t kErrEffectValue = 101000;
inline constexpr int32_t kErrSwapRegion = 101281;
inline constexpr int32_t kErrRotateRegion = 101282;
inline constexpr int32_t kErrMosaicRegion = 101283;
inline constexpr int32_t kErrScatterRegion = 101284;
inline constexpr int32_t kErrDestinationLayer = 101291;
inline constexpr int32_t kErrCopyNeedsDestination = 101296;
inline constexpr int32_t kErrSwapNeedsDestination = 101297;
inline constexpr int32_t kErrPasteNeedsDestination = 101298;

struct EffectRequest {
  std::string source;
  bool has_dest = false;
  std::string dest;
  bool has_dest2 = false;
  std::string dest2;
  bool has_value = false;
  int64_t value = 0;  // argument 4, already evaluated
  bool has_text = false;
  std::string text;
  std::array<bool, 4> region_given{};  // x0, y0, x1, y1
  std::array<int64_t, 4> region{};
  bool has_width = false;
  int64_t width = 0;
  bool has_height = false;
  int64_t height = 0;
  std::array<int64_t, 4> margins{};  // left, right, top, bottom
  int selector = 0;                  // the deciding selector's id, 0 for none
  int64_t selector_value = 0;        // that argument's own value
};

int8_t command_graphic_effect(Engine& engine);  // 2

// The operation of a decoded request. 0, or -1 after a report (or a compositor job refused).
int run_graphic_effect(Engine& engine, const EffectRequest& request);

// The selectors in the order they are looked for; the first given one decides.
inline constexpr std::array<int, 33> kEffectSelectorOrder = {
    16, 17, 18, 19, 20, 21, 22, 23, 24, 32, 33, 34, 35, 36, 37, 38, 39,
    40, 41, 42, 43, 25, 26, 27, 28, 29, 30, 31, 44, 45, 46, 47, 48};

}  // namespace mv
