// The row jobs the worker pool runs. A job covers a run of rows [first_row, end_row); the pool
// hands each worker a contiguous part of the run and every worker writes only its own rows.
#pragma once

#include <cstdint>
#include <string>

#include "compositor/blender.h"
#include "compositor/pixel_buffer.h"

namespace mv::compositor {

enum class JobType : int32_t {
  none = 0,
  blend_plain = 101,       // plain source
  blend_mask = 102,        // plain source through a mask (the rule picture)
  blend_alpha = 103,       // source with alpha
  blend_alpha_mask = 104,  // source with alpha through a mask
  scale_nearest = 11,      // scale into a frame buffer, nearest neighbour
  scale_bilinear = 21,     // scale into a frame buffer, bilinear
  reduce_box = 41,         // reduce by an integer factor, box average
  row_function = 1,        // the caller's own function over a run of rows
};

// Jobs 101..104. Row i of the run blends source row (source_y + i) from source_x into destination
// row (destination_y + i) from destination_x, `width` pixels.
struct BlendJob {
  PixelBuffer destination;
  ConstPixelBuffer source;
  ConstPixelBuffer mask;              // 102, 104: read at the source position; its first byte is the mask value
  const uint16_t* weights = nullptr;  // 102, 104: 256 weights 0..256 by mask byte, opacity included
  int width = 0;
  int source_x = 0;
  int source_y = 0;
  int destination_x = 0;
  int destination_y = 0;
  int blend_mode = 0;  // 0..18
  int opacity = 256;   // 0..256
};

// Jobs 11 and 21. Row i of the run is destination row i. Its picture columns are
// [first_column, end_column); the columns outside are margins and become zero.
struct ScaleJob {
  PixelBuffer destination;
  ConstPixelBuffer source;
  int first_column = 0;
  int end_column = 0;
  int source_x = 0;  // added to every source column
  int source_y = 0;  // added to every source row; the first source row of job 21
  // 11: the source row of each destination row, indexed by destination row.
  const int32_t* row_source = nullptr;
  // The source column of each picture column, indexed by (column - first_column).
  const int32_t* column_source = nullptr;
  // 21: the weight 0..255 of the right-hand source pixel, indexed like column_source.
  const uint8_t* column_weight = nullptr;
  // 21: destination row i reads source row source_y + (t >> 8) with fraction t & 255, where
  // t = (i * 65536 / divisor) * (source_span + 1) >> 8; rows past the source's end repeat its
  // last row.
  int source_span = 0;
  int divisor = 1;
};

// Job 41. factor = source width / destination width; row i of the run is destination row i, the
// average of source rows factor * i .. factor * i + factor - 1.
struct ReduceJob {
  PixelBuffer destination;
  ConstPixelBuffer source;
};

// Job 1. `run(context, first, end)` does the caller's work on rows [first, end) and must write
// only those rows, so that any cut of the run gives the same bytes. The caller keeps `context`
// alive until the job returns.
struct RowFunctionJob {
  void (*run)(const void* context, int first_row, int end_row) = nullptr;
  const void* context = nullptr;
  int64_t row_bytes = 0;  // what one row writes, for the choice of bands
};

struct Job {
  JobType type = JobType::none;
  int first_row = 0;
  int end_row = 0;
  BlendJob blend;    // 101..104
  ScaleJob scale;    // 11, 21
  ReduceJob reduce;  // 41
  RowFunctionJob rows;  // 1
};

// Empty when the job stays inside its buffers and its parameters are in range; otherwise what is
// wrong with it. A job that fails the check must not be run.
std::string check_job(const Job& job);

// Runs rows [first_row, end_row) of a checked job on the calling thread. A type without a
// routine does nothing.
void run_job_rows(const Blender& blender, const Job& job, int first_row, int end_row);

}  // namespace mv::compositor
