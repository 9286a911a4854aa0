/*
 * Collects clears, picture copies and blends for one layer, then replays them in row bands.
 * start_layer_steps comes first; add_clear and add_blend append in painting order and keep the
 * touched row range and byte total current; run_layer_steps passes that range to the pool with
 * run_band as the work. The list holds bare pointers to pixels, pictures and weights, so these
 * must stay valid until the run is over.
 */
#include "graphics/layer_steps.h"

#include <algorithm>
#include <cstring>

#include "compositor/worker_pool.h"
#include "core/engine.h"
#include "graphics/compositor_start.h"
#include "graphics/graphics_state.h"

namespace mv {

namespace {

void add_rows(LayerSteps& s, int32_t y, int32_t height, int64_t bytes) {
  // Equal ends mean no rows yet. Taking the minimum with the initial 0 would stretch the range up
  // to the layer's top.
  if (s.first_row == s.end_row) {
    s.first_row = y;
    s.end_row = y + height;
  } else {
    s.first_row = std::min(s.first_row, y);
    s.end_row = std::max(s.end_row, y + height);
  }
  s.bytes += bytes;
}

// Every step on layer rows [first, end).
void run_band(const compositor::Blender& blender, const LayerSteps& s, int first, int end) {
  const size_t stride = static_cast<size_t>(s.width) * 4;
  for (const LayerStep& step : s.steps) {
    const int from = std::max(first, step.y);
    const int to = std::min(end, step.y + step.height);
    if (from >= to) {
      continue;
    }
    if (step.job.type != compositor::JobType::none) {
      // Job rows count from the step's top: a step at y 10 in a band starting at 16 begins at job
      // row 6.
      compositor::run_job_rows(blender, step.job, from - step.y, to - step.y);
      continue;
    }
    const size_t bytes = static_cast<size_t>(step.width) * 4;
    for (int y = from; y < to; y++) {
      const size_t at = static_cast<size_t>(y) * stride + static_cast<size_t>(step.x) * 4;
      if (step.picture != nullptr) {
        // The picture has the layer's stride, so one offset serves both buffers.
        std::memcpy(s.pixels + at, step.picture + at, bytes);
      } else {
        std::memset(s.pixels + at, 0, bytes);
      }
    }
  }
}

}  // namespace

void start_layer_steps(LayerSteps& s, uint8_t* pixels, int32_t width) {
  s.pixels = pixels;
  s.width = width;
  s.steps.clear();
  s.weights.clear();
  s.first_row = 0;
  s.end_row = 0;
  s.bytes = 0;
}

void add_clear(LayerSteps& s, int32_t x, int32_t y, int32_t width, int32_t height,
               const uint8_t* picture) {
  LayerStep step;
  step.picture = picture;
  step.x = x;
  step.y = y;
  step.width = width;
  step.height = height;
  s.steps.push_back(step);
  add_rows(s, y, height, int64_t{width} * height * 4);
}

std::string add_blend(LayerSteps& s, const compositor::Job& job) {
  if (std::string fault = compositor::check_job(job); !fault.empty()) {
    return fault;
  }
  LayerStep step;
  step.job = job;
  step.x = job.blend.destination_x;
  step.y = job.blend.destination_y;
  step.width = job.blend.width;
  // Taking end_row as the height relies on the job starting at row 0, as child_job sets it.
  step.height = job.end_row;
  s.steps.push_back(step);
  add_rows(s, step.y, step.height, int64_t{step.width} * step.height * 4);
  return {};
}

std::string run_layer_steps(Engine& engine, const LayerSteps& s) {
  const Compositor* c = engine.graphics->compositor.get();
  if (c == nullptr || c->pool == nullptr) {
    return "the compositor has not been started (start_compositor at start-up)";
  }
  const int rows = s.end_row - s.first_row;
  if (s.steps.empty() || rows <= 0) {
    return {};
  }
  const compositor::Blender& blender = *c->blender;
  auto band = [&](int first, int end) { run_band(blender, s, first, end); };
  // The cost per row is an average, and overlapping steps count each time: two steps 100 pixels
  // wide over the same 10 rows make 8000 bytes, 800 per row.
  return compositor::run_rows(*c->pool, s.first_row, s.end_row, s.bytes / rows, band);
}

}  // namespace mv
