// GRAPHIC_EFFECT's heavy filters beside references in the same run: a bilinear resize of 1280 x 720
// to 1920 x 1080 beside pixman's scaling transform with the bilinear filter, and a 9 x 9 box blur
// of 1280 x 720 beside a plain running-sum box blur in C-style loops (the same work: horizontal sums,
// then vertical ones, each divided by the pixels in the box cut at the edges). pixman's separable
// convolution is printed too, as a slower second reference. Ours run on the calling thread alone
// (1 worker) and on the compositor's worker pool; the references run on the calling thread.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "compositor/blender.h"
#include "compositor/worker_pool.h"
#include "graphics/effect_filters.h"
#include "platform/processors.h"
#include "ratio_reporter.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kWide = 1920;
constexpr int kTall = 1080;
// Used twice: pool_args registers one run for each size, and summary rebuilds the run names from
// the same values, so a size changed here reaches both.
constexpr int kPoolSizes[] = {1, 2, 4};

// The generator's seed is fixed, so two calls of the same size give the same bytes, and a filter
// and its reference work on identical pictures. All four bytes of a pixel are random, alpha
// included.
std::vector<uint8_t> noise(int w, int h) {
  std::vector<uint8_t> p(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  std::mt19937 g(1);
  for (auto& b : p) b = static_cast<uint8_t>(g());
  return p;
}

// Built on the first call and kept in a function static, so the reference handed to each pool
// stays valid from one benchmark to the next.
const mv::compositor::Blender& blender() {
  static const auto b = mv::compositor::make_blender(
      mv::compositor::select_fast_rows(mv::compositor::detect_cpu_features()));
  return *b;
}

int pool_workers(int asked) {
  return mv::compositor::compositor_worker_count(asked, mv::platform::available_processors(), true);
}

// Workers 1: no pool, the calling thread alone.
std::unique_ptr<mv::compositor::WorkerPool> pool_of(int workers) {
  // The benchmarks pass pool.get() on, so this null is what the filter receives in the 1 worker
  // runs.
  if (workers <= 1) return nullptr;
  return std::make_unique<mv::compositor::WorkerPool>(blender(), pool_workers(workers));
}

void BM_EffectBilinearResize(benchmark::State& state) {
  const std::vector<uint8_t> src = noise(kWidth, kHeight);
  std::vector<uint8_t> dst(static_cast<size_t>(kWide) * kTall * 4);
  // A view of src, not a copy, so src must outlive it. The last value is the bytes in a row, 1280
  // * 4 = 5120.
  const mv::effect::ConstPixelBuffer in{src.data(), kWidth, kHeight, kWidth * 4};
  const mv::effect::PixelBuffer out{dst.data(), kWide, kTall, kWide * 4};
  const auto pool = pool_of(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // The rectangle is given by its first and last pixels, 0, 0 to 1279, 719, which is the whole
    // picture. Buffers and pool are made before the loop, so their cost isn't timed.
    mv::effect::resize_here(pool.get(), in, {0, 0, kWidth - 1, kHeight - 1}, 21, out);
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kWide} * kTall);
  state.SetLabel("output pixels per second");
}

void BM_PixmanBilinearResize(benchmark::State& state) {
  std::vector<uint8_t> src = noise(kWidth, kHeight);
  std::vector<uint8_t> dst(static_cast<size_t>(kWide) * kTall * 4);
  // pixman draws straight from and into the vectors' memory and doesn't own it, so both vectors
  // must outlive the images.
  pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight,
                                               reinterpret_cast<uint32_t*>(src.data()), kWidth * 4);
  pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWide, kTall,
                                               reinterpret_cast<uint32_t*>(dst.data()), kWide * 4);
  pixman_transform_t t;
  // pixman's transform leads from destination to source coordinates, so enlarging takes a factor
  // below 1: 1280 / 1920 and 720 / 1080 are both about 0.667.
  pixman_transform_init_scale(&t, pixman_double_to_fixed(double(kWidth) / kWide),
                              pixman_double_to_fixed(double(kHeight) / kTall));
  pixman_image_set_transform(s, &t);
  pixman_image_set_filter(s, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  for (auto _ : state) {
    // PIXMAN_OP_SRC replaces the destination instead of blending with it, so the random alpha has
    // no blending to steer. The size given is the destination's.
    pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, 0, 0, 0, 0, 0, 0, kWide, kTall);
    benchmark::DoNotOptimize(dst.data());
  }
  pixman_image_unref(s);
  pixman_image_unref(d);
  state.SetItemsProcessed(state.iterations() * int64_t{kWide} * kTall);
  state.SetLabel("reference: pixman bilinear scale");
}

void BM_EffectBoxBlur9(benchmark::State& state) {
  const std::vector<uint8_t> src = noise(kWidth, kHeight);
  std::vector<uint8_t> dst(src.size());
  const mv::effect::ConstPixelBuffer in{src.data(), kWidth, kHeight, kWidth * 4};
  const mv::effect::PixelBuffer out{dst.data(), kWidth, kHeight, kWidth * 4};
  const auto pool = pool_of(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Radius 4 means four pixels on either side of the centre, 2 * 4 + 1 = 9 across.
    mv::effect::box_blur(pool.get(), in, {0, 0, kWidth - 1, kHeight - 1}, 4, out);
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
  state.SetLabel("pixels per second, radius 4");
}

void BM_PixmanConvolution9(benchmark::State& state) {
  std::vector<uint8_t> src = noise(kWidth, kHeight);
  std::vector<uint8_t> dst(src.size());
  pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight,
                                               reinterpret_cast<uint32_t*>(src.data()), kWidth * 4);
  pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight,
                                               reinterpret_cast<uint32_t*>(dst.data()), kWidth * 4);
  // Width and height 9, no sub-pixel phases, then nine equal weights for each direction.
  std::vector<pixman_fixed_t> params = {pixman_int_to_fixed(9), pixman_int_to_fixed(9), 0, 0};
  // Nine weights for the horizontal pass and nine for the vertical, making 4 + 18 = 22 parameters.
  // In 16.16 fixed point 1/9 becomes 7281, and nine of those sum to 65529 rather than 65536, so
  // the bytes needn't equal an exact box average.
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

// A box blur as one would write it in C: running sums across each row into a table, then
// running sums of the table's rows down the picture, each divided by the pixels in its box.
void running_sum_blur(const uint8_t* src, uint8_t* dst, size_t w, size_t h, size_t radius,
                      uint32_t* across, uint32_t* down, uint32_t* cols) {
  // First pass: for each pixel, across gets the undivided sums of red, green and blue-position
  // bytes over its horizontal window. Dividing only once, at the end, avoids rounding twice.
  for (size_t y = 0; y < h; y++) {
    const uint8_t* row = src + y * w * 4;
    uint32_t* sums = across + y * w * 3;
    for (size_t c = 0; c < 3; c++) {
      uint32_t sum = 0;
      // The window of column 0 has no left half: with radius 4 it holds columns 0 to 4.
      for (size_t x = 0; x <= radius && x < w; x++) sum += row[x * 4 + c];
      for (size_t x = 0; x < w; x++) {
        // Stored before the window slides, while sum still covers x - radius to x + radius, cut at
        // the edges.
        sums[x * 3 + c] = sum;
        // Slides the window to x + 1. With radius 4 and x = 5, column 10 enters and column 1
        // leaves, so x = 6 gets columns 2 to 10. The two tests leave out columns beyond either
        // edge.
        if (x + radius + 1 < w) sum += row[(x + radius + 1) * 4 + c];
        if (x >= radius) sum -= row[(x - radius) * 4 + c];
      }
    }
  }
  for (size_t x = 0; x < w; x++) {
    // Columns inside the cut window. With w = 1280 and radius 4, x = 0 gives 4 - 0 + 1 = 5, x = 10
    // gives 14 - 6 + 1 = 9 and x = 1279 gives 1279 - 1275 + 1 = 5. Comparing before subtracting
    // keeps the unsigned x - radius from wrapping.
    cols[x] = static_cast<uint32_t>((x + radius < w ? x + radius : w - 1) -
                                    (x > radius ? x - radius : 0) + 1);
  }
  // The caller reuses down for every iteration, so the previous picture's sums must be cleared
  // first.
  for (size_t i = 0; i < w * 3; i++) down[i] = 0;
  for (size_t y = 0; y <= radius && y < h; y++) {
    for (size_t i = 0; i < w * 3; i++) down[i] += across[y * w * 3 + i];
  }
  for (size_t y = 0; y < h; y++) {
    const uint32_t rows = static_cast<uint32_t>((y + radius < h ? y + radius : h - 1) -
                                                (y > radius ? y - radius : 0) + 1);
    uint8_t* out = dst + y * w * 4;
    const uint8_t* in = src + y * w * 4;
    for (size_t x = 0; x < w; x++) {
      // 5 * 5 = 25 pixels in a corner and 81 inside for radius 4. The sum is at most 255 times the
      // box, so the quotient, rounded down, fits a byte.
      const uint32_t box = rows * cols[x];
      for (size_t c = 0; c < 3; c++) out[x * 4 + c] = static_cast<uint8_t>(down[x * 3 + c] / box);
      // Alpha isn't blurred; it comes from the same pixel of the source.
      out[x * 4 + 3] = in[x * 4 + 3];
    }
    // Moves the vertical window down a row, as the first pass moved its own sideways. The leaving
    // row is read again from across, which is why that table keeps the whole picture.
    if (y + radius + 1 < h) {
      for (size_t i = 0; i < w * 3; i++) down[i] += across[(y + radius + 1) * w * 3 + i];
    }
    if (y >= radius) {
      for (size_t i = 0; i < w * 3; i++) down[i] -= across[(y - radius) * w * 3 + i];
    }
  }
}

void BM_RunningSumBlur9(benchmark::State& state) {
  const std::vector<uint8_t> src = noise(kWidth, kHeight);
  std::vector<uint8_t> dst(src.size());
  std::vector<uint32_t> across(static_cast<size_t>(kWidth) * kHeight * 3);
  std::vector<uint32_t> down(static_cast<size_t>(kWidth) * 3), cols(kWidth);
  for (auto _ : state) {
    running_sum_blur(src.data(), dst.data(), kWidth, kHeight, 4, across.data(), down.data(),
                     cols.data());
    benchmark::DoNotOptimize(dst.data());
  }
  // The same work: the same bytes as ours.
  std::vector<uint8_t> ours(src.size());
  // Runs after the timed loop, with no pool, and compares all four bytes of each pixel with the
  // last iteration's dst. Rounding, edge handling and alpha must therefore all agree, or the run
  // is reported as an error.
  mv::effect::box_blur(nullptr, {src.data(), kWidth, kHeight, kWidth * 4},
                       {0, 0, kWidth - 1, kHeight - 1}, 4, {ours.data(), kWidth, kHeight, kWidth * 4});
  if (ours != dst) state.SkipWithError("the reference's bytes differ from GRAPHIC_EFFECT's");
  state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
  state.SetLabel("reference: running-sum box blur in plain C loops");
}

void pool_args(benchmark::internal::Benchmark* b) {
  // This name becomes part of the run's name, as in "/workers:2", which summary searches for.
  b->ArgName("workers");
  for (int w : kPoolSizes) b->Arg(w);
}

// Wall-clock time is used because work done on pool threads doesn't show in the calling thread's
// CPU time. It also adds "/real_time" to the run's name.
BENCHMARK(BM_EffectBilinearResize)->Apply(pool_args)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PixmanBilinearResize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectBoxBlur9)->Apply(pool_args)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PixmanConvolution9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunningSumBlur9)->Unit(benchmark::kMillisecond);

// Called once all runs are reported, with their times by name. The goal is only printed: no ratio
// changes the exit code.
void summary(const mv::bench::RatioReporter::Times& t) {
  const struct {
    const char* what;
    const char* ours;
    const char* reference;
    const char* reference_name;
  } figures[] = {
      {"bilinear 1280x720 -> 1920x1080", "BM_EffectBilinearResize", "BM_PixmanBilinearResize",
       "pixman"},
      {"9 x 9 box blur of 1280x720", "BM_EffectBoxBlur9", "BM_RunningSumBlur9", "plain C"},
      {"9 x 9 box blur of 1280x720", "BM_EffectBoxBlur9", "BM_PixmanConvolution9", "pixman"},
  };
  std::printf(
      "\n%d processors usable; goal: within 1.5x of the reference on 1 worker, at most its time "
      "with the pool\n",
      mv::platform::available_processors());
  for (const auto& f : figures) {
    const auto reference = t.find(f.reference);
    // A run left out, for instance by a benchmark filter, has no entry, and its lines are skipped.
    if (reference == t.end()) continue;
    for (int w : kPoolSizes) {
      // Must match the registered name exactly, for example
      // "BM_EffectBoxBlur9/workers:2/real_time".
      const auto ours =
          t.find(std::string(f.ours) + "/workers:" + std::to_string(w) + "/real_time");
      if (ours == t.end() || reference->second <= 0) continue;
      // Times are in milliseconds, the unit set at registration. The ratio is ours over the
      // reference: 3 ms against 2 ms prints 1.50x, and below 1 ours is faster.
      std::printf("%-32s %d worker(s) (%d run): %7.2f ms  %-7s %7.2f ms  ratio %.2fx\n", f.what,
                  w, pool_workers(w), ours->second, f.reference_name, reference->second,
                  ours->second / reference->second);
    }
  }
}

}  // namespace

int main(int argc, char** argv) { return mv::bench::run_with_summary(argc, argv, summary); }
