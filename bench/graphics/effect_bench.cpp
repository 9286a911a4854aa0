// GRAPHIC_EFFECT's heavy filters beside pixman in the same run: a bilinear resize of 1280 x 720 to
// 1920 x 1080 (pixman: a scaling transform with the bilinear filter) and a 9 x 9 box blur of
// 1280 x 720 (pixman: a separable 9-tap convolution with equal weights). Both run on the calling
// thread, as pixman does.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <random>
#include <vector>

#include "graphics/effect_filters.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kWide = 1920;
constexpr int kTall = 1080;

std::vector<uint8_t> noise(int w, int h) {
  std::vector<uint8_t> p(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  std::mt19937 g(1);
  for (auto& b : p) b = static_cast<uint8_t>(g());
  return p;
}

void BM_EffectBilinearResize(benchmark::State& state) {
  const std::vector<uint8_t> src = noise(kWidth, kHeight);
  std::vector<uint8_t> dst(static_cast<size_t>(kWide) * kTall * 4);
  const mv::effect::ConstPixelBuffer in{src.data(), kWidth, kHeight, kWidth * 4};
  const mv::effect::PixelBuffer out{dst.data(), kWide, kTall, kWide * 4};
  for (auto _ : state) {
    mv::effect::resize_here(nullptr, in, {0, 0, kWidth - 1, kHeight - 1}, 21, out);
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kWide} * kTall);
  state.SetLabel("output pixels per second");
}
BENCHMARK(BM_EffectBilinearResize)->Unit(benchmark::kMillisecond);

void BM_PixmanBilinearResize(benchmark::State& state) {
  std::vector<uint8_t> src = noise(kWidth, kHeight);
  std::vector<uint8_t> dst(static_cast<size_t>(kWide) * kTall * 4);
  pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight,
                                               reinterpret_cast<uint32_t*>(src.data()), kWidth * 4);
  pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWide, kTall,
                                               reinterpret_cast<uint32_t*>(dst.data()), kWide * 4);
  pixman_transform_t t;
  pixman_transform_init_scale(&t, pixman_double_to_fixed(double(kWidth) / kWide),
                              pixman_double_to_fixed(double(kHeight) / kTall));
  pixman_image_set_transform(s, &t);
  pixman_image_set_filter(s, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, 0, 0, 0, 0, 0, 0, kWide, kTall);
    benchmark::DoNotOptimize(dst.data());
  }
  pixman_image_unref(s);
  pixman_image_unref(d);
  state.SetItemsProcessed(state.iterations() * int64_t{kWide} * kTall);
  state.SetLabel("reference: pixman bilinear scale");
}
BENCHMARK(BM_PixmanBilinearResize)->Unit(benchmark::kMillisecond);

void BM_EffectBoxBlur9(benchmark::State& state) {
  const std::vector<uint8_t> src = noise(kWidth, kHeight);
  std::vector<uint8_t> dst(src.size());
  const mv::effect::ConstPixelBuffer in{src.data(), kWidth, kHeight, kWidth * 4};
  const mv::effect::PixelBuffer out{dst.data(), kWidth, kHeight, kWidth * 4};
  for (auto _ : state) {
    mv::effect::box_blur(nullptr, in, {0, 0, kWidth - 1, kHeight - 1}, 4, out);
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
  state.SetLabel("pixels per second, radius 4");
}
BENCHMARK(BM_EffectBoxBlur9)->Unit(benchmark::kMillisecond);

void BM_PixmanConvolution9(benchmark::State& state) {
  std::vector<uint8_t> src = noise(kWidth, kHeight);
  std::vector<uint8_t> dst(src.size());
  pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight,
                                               reinterpret_cast<uint32_t*>(src.data()), kWidth * 4);
  pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight,
                                               reinterpret_cast<uint32_t*>(dst.data()), kWidth * 4);
  // Width and height 9, no sub-pixel phases, then nine equal weights for each direction.
  std::vector<pixman_fixed_t> params = {pixman_int_to_fixed(9), pixman_int_to_fixed(9), 0, 0};
  for (int k = 0; k < 18; k++) params.push_back(pixman_double_to_fixed(1.0 / 9));
  pixman_image_set_filter(s, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params.data(),
                          static_cast<int>(params.size()));
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    benchmark::DoNotOptimize(dst.data());
  }
  pixman_image_unref(s);
  pixman_image_unref(d);
  state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
  state.SetLabel("reference: pixman separable 9-tap convolution");
}
BENCHMARK(BM_PixmanConvolution9)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
