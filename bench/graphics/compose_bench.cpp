// The composition walk on 1280 x 720 scenes, each frame run with 1, 2, 4 and all the workers
// this process may use (bench/pool_taskset runs it on 1, 2 and all processors):
// - 240 alpha sprites of 64 x 64 over an opaque background, all moving every frame, so each
//   frame recomposes their old and new rectangles: many small blends;
// - a full-screen alpha picture over the background, one pixel further each frame, so the whole
//   frame is recomposed: two full-screen blends.
// The reference in the same run is memcpy of one whole frame; "frame bytes" counts the window's
// bytes once per frame. The summary prints each frame time beside the 1-worker time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "compositor/worker_pool.h"
#include "core/engine.h"
#include "files/engine_settings.h"
#include "graphics/compositor_start.h"
#include "graphics/display_fixture.h"  // tests/graphics
#include "graphics/display_object.h"
#include "graphics/present.h"
#include "platform/processors.h"

namespace {

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;

struct Scene {
  const char* name;
  int sprites;
  int32_t side_x, side_y;
  int step;  // pixels moved a frame
};

constexpr Scene kScenes[] = {
    {"moving_sprites_240", 240, 64, 64, 3},
    {"full_screen_alpha", 1, kWidth, kHeight, 1},
};

// The worker counts a player would ask for; the engine starts no more than the processors.
std::vector<int> worker_counts() {
  std::vector<int> counts = {1, 2, 4};
  const int all = mv::platform::available_processors();
  if (all > 4) counts.push_back(all);
  return counts;
}

int workers_run(int asked) {
  return mv::compositor::compositor_worker_count(asked, mv::platform::available_processors(),
                                                 true);
}

std::string bench_name(const Scene& s, int workers) {
  return std::string(s.name) + "/" + std::to_string(workers) + " workers";
}

void BM_Compose(benchmark::State& state, Scene s, int workers) {
  mv::test::DisplayScene scene(kWidth, kHeight);
  scene.engine.settings->processor_use = true;
  if (!mv::start_compositor(scene.engine, workers)) {
    state.SkipWithError("the compositor did not start");
    return;
  }
  scene.sprite("W0/bg", kWidth, kHeight, {40, 60, 90, 255}, 0);
  std::vector<mv::Node*> sprites;
  const int32_t room_x = std::max(1, kWidth - s.side_x);
  const int32_t room_y = std::max(1, kHeight - s.side_y);
  for (int i = 0; i < s.sprites; i++) {
    mv::Node* node = scene.sprite("W0/s" + std::to_string(i), s.side_x, s.side_y,
                                  {200, 180, 40, 128}, i + 1, (i * 53) % room_x,
                                  (i * 29) % room_y, true);
    // Alpha that varies, so that no row routine can take a shortcut.
    mv::DisplayObject* o = mv::display_object(node);
    for (size_t p = 3; p < o->pixels.size(); p += 4) o->pixels[p] = static_cast<uint8_t>(p * 7);
    sprites.push_back(node);
  }
  scene.frame();
  if (mv::presented_frame(scene.engine, 0).pixels == nullptr) {
    state.SkipWithError("the scene composed nothing");
    return;
  }
  int frame = 0;
  for (auto _ : state) {
    frame++;
    for (mv::Node* node : sprites) {
      mv::DisplayObject* o = mv::display_object(node);
      mv::mark_dirty_in_parents(node);  // where it was
      o->x = s.sprites == 1 ? (frame & 1) : (o->x + s.step) % room_x;
      o->y = s.sprites == 1 ? 0 : (o->y + (frame & 1)) % room_y;
      mv::mark_dirty_in_parents(node);  // where it is now
    }
    benchmark::DoNotOptimize(scene.frame());
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * 4);
  state.SetLabel(std::to_string(workers_run(workers)) + " run");
}

void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<uint8_t> from(size_t{kWidth} * kHeight * 4, 7), to(from.size());
  // Through a pointer the compiler cannot see through: the library's own memcpy.
  void* (*volatile copy)(void*, const void*, size_t) = std::memcpy;
  for (auto _ : state) {
    copy(to.data(), from.data(), from.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(from.size()));
  state.SetLabel("reference: memcpy of one frame");
}

// The best (shortest) real time of each benchmark over its repetitions, in microseconds.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // Single runs, or only their medians when the repetitions are reported as aggregates.
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if ((run.run_type != Run::RT_Iteration && !median) || run.iterations == 0) continue;
      const double us = run.GetAdjustedRealTime() *
                        (run.time_unit == benchmark::kMillisecond ? 1000.0 : 1.0) /
                        (run.time_unit == benchmark::kNanosecond ? 1000.0 : 1.0);
      const std::string name = run.run_name.function_name;
      auto [it, fresh] = best_.emplace(name, us);
      if (!fresh) it->second = std::min(it->second, us);
    }
  }
  double best(const std::string& name) const {
    auto it = best_.find(name);
    return it == best_.end() ? 0 : it->second;
  }

 private:
  std::map<std::string, double> best_;
};

void print_summary(const SummaryReporter& r) {
  std::printf("\ncomposition of one 1280 x 720 frame, %d processors; reference memcpy of a frame "
              "%.0f us\n",
              mv::platform::available_processors(), r.best("memcpy_frame"));
  std::printf("%-22s %8s %5s %12s %10s\n", "scene", "workers", "run", "us a frame", "vs 1 worker");
  for (const Scene& s : kScenes) {
    const double one = r.best(bench_name(s, 1));
    for (int w : worker_counts()) {
      const double us = r.best(bench_name(s, w));
      std::printf("%-22s %8d %5d %12.0f %9.2fx\n", s.name, w, workers_run(w), us,
                  us > 0 ? one / us : 0.0);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (const Scene& s : kScenes) {
    for (int w : worker_counts()) {
      benchmark::RegisterBenchmark(bench_name(s, w).c_str(), BM_Compose, s, w)
          ->Unit(benchmark::kMicrosecond)
          ->UseRealTime()
          ->MinTime(0.2);
    }
  }
  benchmark::RegisterBenchmark("memcpy_frame", BM_MemcpyFrame)->Unit(benchmark::kMicrosecond);
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  print_summary(reporter);
  benchmark::Shutdown();
  return 0;
}
