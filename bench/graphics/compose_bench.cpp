// The composition walk on a 1280 x 720 scene: an opaque background and 24 alpha sprites that all
// move every frame, so each frame recomposes their old and new rectangles. The reference in the
// same run is memcpy of one whole frame; "frame bytes" counts the window's bytes once per frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/display_object.h"
#include "graphics/present.h"
#include "graphics/display_fixture.h"  // tests/graphics

namespace {

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;
constexpr int kSprites = 24;
constexpr int32_t kSide = 96;

void BM_ComposeMovingSprites(benchmark::State& state) {
  mv::test::DisplayScene scene(kWidth, kHeight);
  scene.sprite("W0/bg", kWidth, kHeight, {40, 60, 90, 255}, 0);
  std::vector<mv::Node*> sprites;
  for (int i = 0; i < kSprites; i++) {
    sprites.push_back(scene.sprite("W0/s" + std::to_string(i), kSide, kSide, {200, 180, 40, 128},
                                   i + 1, (i * 53) % (kWidth - kSide), (i * 29) % (kHeight - kSide),
                                   true));
  }
  scene.frame();
  if (mv::presented_frame(scene.engine, 0).pixels == nullptr) {
    state.SkipWithError("the scene composed nothing");
    return;
  }
  int step = 0;
  for (auto _ : state) {
    step++;
    for (mv::Node* node : sprites) {
      mv::DisplayObject* o = mv::display_object(node);
      mv::mark_dirty_in_parents(node);  // where it was
      o->x = (o->x + 3) % (kWidth - kSide);
      o->y = (o->y + (step & 1)) % (kHeight - kSide);
      mv::mark_dirty_in_parents(node);  // where it is now
    }
    benchmark::DoNotOptimize(scene.frame());
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * 4);
  state.SetLabel("frame bytes per second, 24 moving sprites");
}
BENCHMARK(BM_ComposeMovingSprites)->Unit(benchmark::kMicrosecond);

void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<uint8_t> from(size_t{kWidth} * kHeight * 4, 7), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(from.size()));
  state.SetLabel("reference: memcpy of one frame");
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
