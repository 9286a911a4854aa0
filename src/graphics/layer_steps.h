// A layer's composition of one frame as a list of steps, run in bands of whole rows over the
// worker pool. Every band runs every step on its own rows, in order, so any cut of the rows
// gives the bytes one thread would, and no two threads write the same byte.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "compositor/jobs.h"

namespace mv {

struct Engine;

struct LayerStep {
  // A blend job whose rows 0..height are layer rows y.. (job 101..104), or, without a job, the
  // rectangle (x, y, width, height) cleared to transparent black or set from `picture`.
  compositor::Job job;
  const uint8_t* picture = nullptr;  // a picture of the layer's size, or null
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

struct LayerSteps {
  uint8_t* pixels = nullptr;  // the layer's, rows of width * 4 bytes
  int32_t width = 0;
  std::vector<LayerStep> steps;
  // The rule weights the jobs point to; a deque, so that they stay where they are as it grows.
  std::deque<std::array<uint16_t, 256>> weights;
  int32_t first_row = 0;  // the rows any step touches
  int32_t end_row = 0;
  int64_t bytes = 0;  // what the steps write
};

// Empties `s` for the layer whose pixels and width are given, keeping its memory.
void start_layer_steps(LayerSteps& s, uint8_t* pixels, int32_t width);

// The rectangle cleared, or set from `picture` (the layer's size) when it is not null.
void add_clear(LayerSteps& s, int32_t x, int32_t y, int32_t width, int32_t height,
               const uint8_t* picture);

// A blend job after the steps so far; what is wrong with a job the compositor would refuse
// (nothing is added then).
std::string add_blend(LayerSteps& s, const compositor::Job& job);

// Runs the steps; empty, or what went wrong (no compositor, or the pool refused the job).
std::string run_layer_steps(Engine& engine, const LayerSteps& s);

}  // namespace mv
