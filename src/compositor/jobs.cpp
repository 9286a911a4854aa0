#include "compositor/jobs.h"

#include <algorithm>
#include <cstring>

namespace mv::compositor {

namespace {

// ---- checks ----------------------------------------------------------------------------------

std::string fault(const Job& job, const std::string& what, const char* what_to_do) {
  return "compositor job " + std::to_string(static_cast<int>(job.type)) + ": " + what + "; " +
         what_to_do;
}

std::string size_text(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

template <class Buffer>
std::string buffer_fault(const Buffer& b, const char* name) {
  if (b.width < 0 || b.height < 0) {
    return std::string(name) + " picture has a negative size " + size_text(b.width, b.height);
  }
  if (b.pixels == nullptr && b.width > 0 && b.height > 0) {
    return std::string(name) + " picture of " + size_text(b.width, b.height) + " has no pixels";
  }
  if (static_cast<int64_t>(b.stride) < 4 * static_cast<int64_t>(b.width)) {
    return std::string(name) + " picture's stride " + std::to_string(b.stride) +
           " is shorter than its " + std::to_string(b.width) + "-pixel rows";
  }
  return {};
}

// Empty when the rectangle is empty or inside the picture.
template <class Buffer>
std::string rect_fault(const Buffer& b, const char* name, int64_t x, int64_t y, int64_t w,
                       int64_t h) {
  if (w == 0 || h == 0) return {};
  if (std::string f = buffer_fault(b, name); !f.empty()) return f;
  if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > b.width || y + h > b.height) {
    return std::string(name) + " rectangle at " + std::to_string(x) + "," + std::to_string(y) +
           " of " + std::to_string(w) + "x" + std::to_string(h) + " is not inside the " +
           size_text(b.width, b.height) + " " + name + " picture";
  }
  return {};
}

constexpr const char* kClip = "clip the rectangle to both pictures before handing the job over";
constexpr const char* kTables = "prepare the scale tables for this source and destination";

std::string check_blend(const Job& job) {
  const BlendJob& j = job.blend;
  const bool masked = job.type == JobType::blend_mask || job.type == JobType::blend_alpha_mask;
  if (j.blend_mode < 0 || j.blend_mode >= kBlendModeCount) {
    return fault(job, "blend mode " + std::to_string(j.blend_mode) + " is not 0..18",
                 "pass the display object's blend mode");
  }
  if (j.opacity < 0 || j.opacity > 256) {
    return fault(job, "opacity " + std::to_string(j.opacity) + " is not 0..256",
                 "pass the display object's alpha");
  }
  if (masked && j.weights == nullptr) {
    return fault(job, "no mask weights", "prepare the 256 weights of the rule transition");
  }
  const int64_t rows = job.end_row - job.first_row;
  std::string f = rect_fault(j.destination, "destination", j.destination_x,
                             int64_t{j.destination_y} + job.first_row, j.width, rows);
  if (f.empty()) {
    f = rect_fault(j.source, "source", j.source_x, int64_t{j.source_y} + job.first_row, j.width,
                   rows);
  }
  if (f.empty() && masked) {
    f = rect_fault(j.mask, "mask", j.source_x, int64_t{j.source_y} + job.first_row, j.width, rows);
  }
  return f.empty() ? f : fault(job, f, kClip);
}

std::string check_scale(const Job& job) {
  const ScaleJob& j = job.scale;
  const bool bilinear = job.type == JobType::scale_bilinear;
  std::string f = rect_fault(j.destination, "destination", 0, job.first_row, j.destination.width,
                             job.end_row - job.first_row);
  if (!f.empty()) return fault(job, f, "run the job over the destination's own rows");
  if (job.first_row == job.end_row) return {};
  if (j.first_column < 0 || j.first_column > j.end_column || j.end_column > j.destination.width) {
    return fault(job,
                 "picture columns " + std::to_string(j.first_column) + ".." +
                     std::to_string(j.end_column) + " are not within the destination's " +
                     std::to_string(j.destination.width) + " columns",
                 "keep the picture inside the frame");
  }
  if (std::string b = buffer_fault(j.source, "source"); !b.empty()) return fault(job, b, kTables);
  const int columns = j.end_column - j.first_column;
  if (columns > 0 && (j.column_source == nullptr || (bilinear && j.column_weight == nullptr))) {
    return fault(job, "the column tables are missing", kTables);
  }
  for (int k = 0; k < columns; k++) {
    const int64_t x = int64_t{j.column_source[k]} + j.source_x;
    if (x < 0 || x >= j.source.width) {
      return fault(job,
                   "picture column " + std::to_string(j.first_column + k) + " reads source column " +
                       std::to_string(x) + " of a " + std::to_string(j.source.width) +
                       "-pixel-wide source",
                   kTables);
    }
  }
  if (bilinear) {
    if (j.divisor < 1 || j.source_span < 0 || j.source_span > 32767) {
      return fault(job,
                   "divisor " + std::to_string(j.divisor) + " or source span " +
                       std::to_string(j.source_span) + " is out of range (divisor >= 1, span 0..32767)",
                   kTables);
    }
    if (j.source_y < 0 || j.source_y >= j.source.height) {
      return fault(job,
                   "first source row " + std::to_string(j.source_y) + " is not in the " +
                       std::to_string(j.source.height) + "-row source",
                   kTables);
    }
    return {};
  }
  if (j.row_source == nullptr) return fault(job, "the row table is missing", kTables);
  for (int i = job.first_row; i < job.end_row; i++) {
    const int64_t y = int64_t{j.row_source[i]} + j.source_y;
    if (y < 0 || y >= j.source.height) {
      return fault(job,
                   "destination row " + std::to_string(i) + " reads source row " +
                       std::to_string(y) + " of a " + std::to_string(j.source.height) +
                       "-row source",
                   kTables);
    }
  }
  return {};
}

std::string check_reduce(const Job& job) {
  const ReduceJob& j = job.reduce;
  std::string f = rect_fault(j.destination, "destination", 0, job.first_row, j.destination.width,
                             job.end_row - job.first_row);
  if (!f.empty()) return fault(job, f, "run the job over the destination's own rows");
  if (job.first_row == job.end_row || j.destination.width == 0) return {};
  const int64_t factor = j.source.width / j.destination.width;
  if (factor < 1) {
    return fault(job,
                 "a " + std::to_string(j.source.width) + "-pixel-wide source cannot be reduced to " +
                     std::to_string(j.destination.width) + " pixels",
                 "make the destination at most as wide as the source");
  }
  f = rect_fault(j.source, "source", 0, factor * job.first_row, factor * j.destination.width,
                 factor * (job.end_row - job.first_row));
  return f.empty() ? f : fault(job, f, "give the source factor times the destination's rows");
}

std::string check_row_function(const Job& job) {
  if (job.rows.run == nullptr) {
    return fault(job, "no row function", "give the job the function that does its rows");
  }
  if (job.rows.row_bytes < 0) {
    return fault(job, "row size " + std::to_string(job.rows.row_bytes) + " is negative",
                 "pass the bytes one row writes");
  }
  return {};
}

// ---- routines --------------------------------------------------------------------------------

template <SourceKind Kind>
void blend_rows(const Blender& b, const Job& job, int first, int end) {
  const BlendJob& j = job.blend;
  constexpr bool kMasked = Kind == SourceKind::mask || Kind == SourceKind::alpha_mask;
  const RowContext ctx{&b.tables, j.weights, j.opacity};
  const RowRoutine row = row_routine(b.rows, Kind, j.blend_mode, opacity_variant(j.opacity));
  const size_t bytes = static_cast<size_t>(j.width) * 4;
  for (int i = first; i < end; i++) {
    const uint8_t* mask = kMasked ? j.mask.at(j.source_x, j.source_y + i) : nullptr;
    row(ctx, j.destination.at(j.destination_x, j.destination_y + i),
        j.source.at(j.source_x, j.source_y + i), mask, bytes);
  }
}

void clear_margins(const Blender& b, const ScaleJob& j, uint8_t* row) {
  b.fast.fill_zero(row, static_cast<size_t>(j.first_column) * 4);
  b.fast.fill_zero(row + static_cast<size_t>(j.end_column) * 4,
                   static_cast<size_t>(j.destination.width - j.end_column) * 4);
}

void scale_nearest_rows(const Blender& b, const Job& job, int first, int end) {
  const ScaleJob& j = job.scale;
  for (int i = first; i < end; i++) {
    uint8_t* row = j.destination.at(0, i);
    clear_margins(b, j, row);
    const uint8_t* from = j.source.at(j.source_x, j.row_source[i] + j.source_y);
    for (int c = j.first_column; c < j.end_column; c++) {
      std::memcpy(row + static_cast<size_t>(c) * 4,
                  from + static_cast<ptrdiff_t>(j.column_source[c - j.first_column]) * 4, 4);
    }
  }
}

void scale_bilinear_rows(const Blender& b, const Job& job, int first, int end) {
  const ScaleJob& j = job.scale;
  const int last_row = j.source.height - 1;
  const int last_column = j.source.width - 1;
  for (int i = first; i < end; i++) {
    uint8_t* row = j.destination.at(0, i);
    clear_margins(b, j, row);
    const int64_t t = ((int64_t{i} * 65536 / j.divisor) * (j.source_span + 1)) >> 8;
    const int y0 = static_cast<int>(std::min<int64_t>(j.source_y + (t >> 8), last_row));
    const int fy = static_cast<int>(t & 255);
    const uint8_t* r0 = j.source.at(0, y0);
    const uint8_t* r1 = j.source.at(0, std::min(y0 + 1, last_row));
    for (int c = j.first_column; c < j.end_column; c++) {
      const int k = c - j.first_column;
      const int x0 = j.column_source[k] + j.source_x;
      const int x1 = std::min(x0 + 1, last_column);
      const int bx = j.column_weight[k];
      uint8_t* out = row + static_cast<size_t>(c) * 4;
      for (int ch = 0; ch < 4; ch++) {
        const int h0 = r0[x0 * 4 + ch] * (256 - bx) + r0[x1 * 4 + ch] * bx;
        const int h1 = r1[x0 * 4 + ch] * (256 - bx) + r1[x1 * 4 + ch] * bx;
        out[ch] = static_cast<uint8_t>(std::min((h0 * (256 - fy) + h1 * fy) >> 16, 255));
      }
    }
  }
}

void reduce_box_rows(const Blender& b, const Job& job, int first, int end) {
  const ReduceJob& j = job.reduce;
  const int width = j.destination.width;
  if (width == 0) return;
  const int f = j.source.width / width;
  if (f == 2) {
    for (int i = first; i < end; i++) {
      b.fast.halve(j.destination.at(0, i), j.source.at(0, 2 * i), j.source.at(0, 2 * i + 1),
                   static_cast<size_t>(width) * 4);
    }
    return;
  }
  const uint64_t area = static_cast<uint64_t>(f) * static_cast<uint64_t>(f);
  for (int i = first; i < end; i++) {
    uint8_t* out = j.destination.at(0, i);
    for (int x = 0; x < width; x++) {
      uint64_t sum[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < f; dy++) {
        const uint8_t* p = j.source.at(x * f, i * f + dy);
        for (int dx = 0; dx < f * 4; dx++) sum[dx % 4] += p[dx];
      }
      for (int ch = 0; ch < 4; ch++) out[x * 4 + ch] = static_cast<uint8_t>(sum[ch] / area);
    }
  }
}

void row_function_rows(const Blender&, const Job& job, int first, int end) {
  job.rows.run(job.rows.context, first, end);
}

struct JobEntry {
  JobType type;
  std::string (*check)(const Job&);
  void (*run)(const Blender&, const Job&, int first, int end);
};

constexpr JobEntry kJobTable[] = {
    {JobType::blend_plain, check_blend, blend_rows<SourceKind::plain>},
    {JobType::blend_mask, check_blend, blend_rows<SourceKind::mask>},
    {JobType::blend_alpha, check_blend, blend_rows<SourceKind::alpha>},
    {JobType::blend_alpha_mask, check_blend, blend_rows<SourceKind::alpha_mask>},
    {JobType::scale_nearest, check_scale, scale_nearest_rows},
    {JobType::scale_bilinear, check_scale, scale_bilinear_rows},
    {JobType::reduce_box, check_reduce, reduce_box_rows},
    {JobType::row_function, check_row_function, row_function_rows},
};

const JobEntry* find_job(JobType type) {
  for (const JobEntry& e : kJobTable) {
    if (e.type == type) return &e;
  }
  return nullptr;
}

}  // namespace

std::string check_job(const Job& job) {
  if (job.first_row < 0 || job.end_row < job.first_row) {
    return fault(job,
                 "row run " + std::to_string(job.first_row) + ".." + std::to_string(job.end_row) +
                     " is not a run of rows",
                 "pass first_row >= 0 and end_row >= first_row");
  }
  const JobEntry* entry = find_job(job.type);
  return entry != nullptr ? entry->check(job) : std::string();
}

void run_job_rows(const Blender& blender, const Job& job, int first_row, int end_row) {
  if (first_row >= end_row) return;
  if (const JobEntry* entry = find_job(job.type)) entry->run(blender, job, first_row, end_row);
}

}  // namespace mv::compositor
