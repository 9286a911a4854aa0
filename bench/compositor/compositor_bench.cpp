// Blend-row and worker-pool throughput beside memcpy and pixman's OVER (a8r8g8b8 onto a8r8g8b8),
// all measured in this run on the same 1280-pixel rows; plain copies into a layer at every pixel
// offset 0..15 beside the library's memcpy. The summary at the end prints the ratios.
// bench/pool_taskset runs the pool figures on 1, 2 and all processors.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "compositor/blender.h"
#include "compositor/worker_pool.h"
#include "platform/processors.h"

namespace mv::compositor {
namespace {

constexpr int kWidth = 1280;
constexpr int kRows = 16;  // rows per iteration: enough to hide pixman's per-call set-up
constexpr size_t kRowBytes = kWidth * 4;

const Blender& blender() {
  static const auto b = make_blender(select_fast_rows(detect_cpu_features()));
  return *b;
}

std::vector<uint8_t> random_pixels(size_t bytes, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(bytes);
  for (auto& b : v) b = static_cast<uint8_t>(rng());
  return v;
}

// A buffer that starts 16 bytes into a page, as fresh large allocations do.
struct PageBuffer {
  PageBuffer(size_t bytes, uint8_t fill)
      : block(static_cast<uint8_t*>(std::aligned_alloc(4096, (bytes + 16 + 4095) / 4096 * 4096)),
              std::free) {
    std::memset(data(), fill, bytes);
  }
  uint8_t* data() { return block.get() + 16; }
  std::unique_ptr<uint8_t, void (*)(void*)> block;
};

// Source and destination rows at the same place within their pages, so that no figure here
// depends on where the allocator happened to put them (the copy figures below vary that).
struct Rows {
  Rows() {
    const auto s = random_pixels(kRowBytes * kRows, 1), d = random_pixels(kRowBytes * kRows, 2);
    std::memcpy(src.data(), s.data(), s.size());
    std::memcpy(dst.data(), d.data(), d.size());
  }
  PageBuffer src{kRowBytes * kRows, 0};
  PageBuffer dst{kRowBytes * kRows, 0};
};

void set_bytes(benchmark::State& state, size_t per_iteration) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(per_iteration));
}

// The library's memcpy, called through a pointer the compiler cannot see through, so that it is
// never replaced by an inlined copy.
using CopyFn = void* (*)(void*, const void*, size_t);
CopyFn library_memcpy() {
  static CopyFn volatile fn = std::memcpy;
  return fn;
}

void bm_memcpy(benchmark::State& state) {
  Rows r;
  const CopyFn copy = library_memcpy();
  for (auto _ : state) {
    for (int y = 0; y < kRows; y++) {
      copy(r.dst.data() + y * kRowBytes, r.src.data() + y * kRowBytes, kRowBytes);
    }
    benchmark::DoNotOptimize(r.dst.data());
    benchmark::ClobberMemory();
  }
  set_bytes(state, kRowBytes * kRows);
}

void bm_pixman_over(benchmark::State& state) {
  Rows r;
  pixman_image_t* src = pixman_image_create_bits(
      PIXMAN_a8r8g8b8, kWidth, kRows, reinterpret_cast<uint32_t*>(r.src.data()), kRowBytes);
  pixman_image_t* dst = pixman_image_create_bits(
      PIXMAN_a8r8g8b8, kWidth, kRows, reinterpret_cast<uint32_t*>(r.dst.data()), kRowBytes);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kWidth, kRows);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(src);
  pixman_image_unref(dst);
  set_bytes(state, kRowBytes * kRows);
}

void bm_row_of(benchmark::State& state, const Blender& b, SourceKind kind, int mode,
               int opacity) {
  Rows r;
  const RowContext ctx{&b.tables, nullptr, opacity};
  const RowRoutine row = row_routine(b.rows, kind, mode, opacity_variant(opacity));
  for (auto _ : state) {
    for (int y = 0; y < kRows; y++) {
      row(ctx, r.dst.data() + y * kRowBytes, r.src.data() + y * kRowBytes, nullptr, kRowBytes);
    }
    benchmark::ClobberMemory();
  }
  set_bytes(state, kRowBytes * kRows);
}

// Every set this processor runs, for mode 0 alpha: the baseline against pixman too.
struct SetBlender {
  std::string name;
  std::unique_ptr<Blender> blender;
};

const std::vector<SetBlender>& set_blenders() {
  static const std::vector<SetBlender> sets = [] {
    std::vector<SetBlender> v;
    for (SimdLevel level : {SimdLevel::portable, SimdLevel::sse2, SimdLevel::avx2}) {
      if (auto rows = fast_rows_at(level, detect_cpu_features())) {
        v.push_back({rows->name, make_blender(*rows)});
      }
    }
    return v;
  }();
  return sets;
}

// A 1280 x 720 alpha blend through the pool: one full-screen object of a frame.
void bm_pool(benchmark::State& state, int workers) {
  constexpr int kHeight = 720;
  const auto src = random_pixels(kRowBytes * kHeight, 3);
  auto dst = random_pixels(kRowBytes * kHeight, 4);
  WorkerPool pool(blender(), compositor_worker_count(workers, platform::available_processors(), true));
  Job job;
  job.type = JobType::blend_alpha;
  job.first_row = 0;
  job.end_row = kHeight;
  job.blend.destination = {dst.data(), kWidth, kHeight, static_cast<int>(kRowBytes)};
  job.blend.source = {src.data(), kWidth, kHeight, static_cast<int>(kRowBytes)};
  job.blend.width = kWidth;
  job.blend.blend_mode = 0;
  job.blend.opacity = 256;
  for (auto _ : state) {
    if (std::string fault = pool.run(job); !fault.empty()) {
      state.SkipWithError(fault.c_str());
      break;
    }
  }
  set_bytes(state, kRowBytes * kHeight);
}

// Buffers laid out as display objects have them: a 1280 x 720 layer and a picture, each
// width * 4 * (height + 1) + 4 bytes and starting 16 bytes into a page, as fresh large
// allocations do. The picture's rows are copied into the layer `offset` pixels right of its left
// edge. A full-width picture keeps the same distance between source and destination rows modulo
// 4 KiB on every row; a narrower one varies it from row to row.
struct CopyLayout {
  int source_width;
  int source_height;
  int offset;
};


void bm_copy(benchmark::State& state, CopyLayout l, bool library) {
  constexpr int kLayerHeight = 720;
  const size_t source_row = static_cast<size_t>(l.source_width) * 4;
  PageBuffer layer(kRowBytes * (kLayerHeight + 1) + 4, 1);
  PageBuffer picture(source_row * static_cast<size_t>(l.source_height + 1) + 4, 2);
  const int width = std::min(l.source_width, kWidth - l.offset);
  const size_t bytes = static_cast<size_t>(width) * 4;
  const CopyFn library_copy = library_memcpy();
  const RowContext ctx{&blender().tables, nullptr, 256};
  const RowRoutine ours = row_routine(blender().rows, SourceKind::plain, 0, 1);
  for (auto _ : state) {
    for (int y = 0; y < l.source_height; y++) {
      uint8_t* dst = layer.data() + static_cast<size_t>(y) * kRowBytes + static_cast<size_t>(l.offset) * 4;
      const uint8_t* src = picture.data() + static_cast<size_t>(y) * source_row;
      if (library) {
        library_copy(dst, src, bytes);
      } else {
        ours(ctx, dst, src, nullptr, bytes);
      }
    }
    benchmark::ClobberMemory();
  }
  set_bytes(state, bytes * static_cast<size_t>(l.source_height));
}

constexpr CopyLayout kCopyPictures[] = {{kWidth, 720, 0}, {640, 360, 0}};

std::string copy_name(const CopyLayout& l, int offset, bool library) {
  return std::string(library ? "copy_memcpy/" : "copy_ours/") + std::to_string(l.source_width) +
         "x" + std::to_string(l.source_height) + "/+" + std::to_string(offset);
}

// Keeps every run's bytes per second for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      auto it = run.counters.find("bytes_per_second");
      if (it == run.counters.end()) continue;
      double& best = rates_[run.benchmark_name()];
      best = std::max(best, it->second.value);
    }
  }

  // The best of a benchmark's repetitions: the machine may be shared, and what others run only
  // ever slows a figure down.
  double rate(const std::string& name) const {
    double best = 0;
    for (const auto& [key, value] : rates_) {
      if (key == name || key.rfind(name + "/", 0) == 0) best = std::max(best, value);
    }
    return best;
  }

 private:
  std::map<std::string, double> rates_;
};

struct RowCase {
  const char* name;
  SourceKind kind;
  int mode;
  int opacity;
};

std::string row_name(const SetBlender& set, const RowCase& c) {
  return "row/" + set.name + "/" + c.name;
}

constexpr RowCase kRowCases[] = {
    {"mode 0 plain", SourceKind::plain, 0, 256},
    {"mode 0 alpha, opacity 256", SourceKind::alpha, 0, 256},
    {"mode 0 alpha, opacity 128", SourceKind::alpha, 0, 128},
    {"mode 1 plain (add)", SourceKind::plain, 1, 256},
    {"mode 3 plain (multiply)", SourceKind::plain, 3, 256},
    {"mode 5 plain (screen)", SourceKind::plain, 5, 256},
};

// 1, 2, 4 and as many as the processors this process may use (taskset): the counts a player
// would ask for. The engine never starts more workers than processors, and neither does this.
std::vector<int> pool_sizes() {
  std::vector<int> sizes = {1, 2, 4};
  const int all = platform::available_processors();
  if (all > 4) sizes.push_back(all);
  return sizes;
}

int pool_workers(int asked) {
  return compositor_worker_count(asked, platform::available_processors(), true);
}

std::string pool_name(int workers) { return "pool/" + std::to_string(workers) + " workers"; }

void print_summary(const SummaryReporter& r) {
  const double gib = 1024.0 * 1024.0 * 1024.0;
  const double copy = r.rate("memcpy");
  const double over = r.rate("pixman_over");
  // pixman's OVER runs SSE2 code, so each row is printed in every set this processor has:
  // the SSE2 figure is the like-for-like one, AVX2 is what the engine picks where it can.
  std::printf("\nfast set: %s; 1280-pixel rows, %d rows per iteration; memcpy %.2f GiB/s, "
              "pixman OVER (SSE2) %.2f GiB/s\n",
              blender().fast.name, kRows, copy / gib, over / gib);
  std::printf("%-28s", "row routine, GiB/s");
  for (const SetBlender& set : set_blenders()) {
    std::printf(" %9s %9s", set.name.c_str(), "/OVER");
  }
  std::printf(" %9s\n", "/memcpy");
  for (const RowCase& c : kRowCases) {
    std::printf("%-28s", c.name);
    double fastest = 0;
    for (const SetBlender& set : set_blenders()) {
      const double ours = r.rate(row_name(set, c));
      fastest = std::max(fastest, ours);
      std::printf(" %9.2f %9.2f", ours / gib, ours / over);
    }
    std::printf(" %9.2f\n", fastest / copy);
  }
  std::printf("\nplain copy into a 1280 x 720 layer at each pixel offset (GiB/s)\n");
  for (const CopyLayout& l : kCopyPictures) {
    std::printf("%4dx%-4d picture       %8s %8s %8s\n", l.source_width, l.source_height, "ours",
                "memcpy", "/memcpy");
    double lows[2] = {1e30, 1e30}, highs[2] = {0, 0};
    for (int offset = 0; offset < 16; offset++) {
      const double ours = r.rate(copy_name(l, offset, false));
      const double lib = r.rate(copy_name(l, offset, true));
      lows[0] = std::min(lows[0], ours);
      highs[0] = std::max(highs[0], ours);
      lows[1] = std::min(lows[1], lib);
      highs[1] = std::max(highs[1], lib);
      std::printf("  +%2d pixels          %8.2f %8.2f %8.2f\n", offset, ours / gib, lib / gib,
                  lib > 0 ? ours / lib : 0.0);
    }
    std::printf("  slowest/fastest offset: ours %.2f, memcpy %.2f\n", lows[0] / highs[0],
                lows[1] / highs[1]);
  }
  std::printf("\nworker pool, one 1280 x 720 mode 0 alpha job per iteration, %d processors\n",
              platform::available_processors());
  const double one = r.rate(pool_name(1));
  for (int workers : pool_sizes()) {
    const double rate = r.rate(pool_name(workers));
    std::printf("%2d worker(s) asked, %2d run: %8.2f GiB/s  speed-up over 1 worker %.2fx\n",
                workers, pool_workers(workers), rate / gib, one > 0 ? rate / one : 0.0);
  }
}

}  // namespace
}  // namespace mv::compositor

int main(int argc, char** argv) {
  using namespace mv::compositor;
  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("memcpy", bm_memcpy);
  benchmark::RegisterBenchmark("pixman_over", bm_pixman_over);
  for (const SetBlender& set : set_blenders()) {
    for (const RowCase& c : kRowCases) {
      benchmark::RegisterBenchmark(row_name(set, c).c_str(), bm_row_of, std::cref(*set.blender),
                                   c.kind, c.mode, c.opacity);
    }
  }
  for (int workers : pool_sizes()) {
    benchmark::RegisterBenchmark(pool_name(workers).c_str(), bm_pool, workers)
        ->UseRealTime()
        ->MinTime(0.2);
  }
  for (const CopyLayout& l : kCopyPictures) {
    for (int offset = 0; offset < 16; offset++) {
      for (bool library : {false, true}) {
        benchmark::RegisterBenchmark(
            copy_name(l, offset, library).c_str(), bm_copy,
            CopyLayout{l.source_width, l.source_height, offset}, library)
            ->MinTime(0.05);
      }
    }
  }
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  print_summary(reporter);
  benchmark::Shutdown();
  return 0;
}
