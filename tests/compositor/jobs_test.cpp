/*
 * Builds each kind of compositor job by hand, passes it through check_job, runs it with
 * run_job_rows and compares the picture with one worked out separately. Blend jobs are held to the
 * reference rows, reductions to a plain box average or known sums, and scaling to small tables of
 * expected pixels. An empty string from check_job means the job is accepted, so the drawing tests
 * assert that before they run anything. The last test goes the other way and expects a described
 * fault for jobs that are out of bounds or incomplete.
 */
#include "compositor/jobs.h"

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "test_picture.h"

namespace mv::compositor {
namespace {

// Meant for the blend job types; the default covers blend_plain, and a scale or reduce job would
// also come out as plain.
SourceKind kind_of(JobType type) {
  switch (type) {
    case JobType::blend_mask: return SourceKind::mask;
    case JobType::blend_alpha: return SourceKind::alpha;
    case JobType::blend_alpha_mask: return SourceKind::alpha_mask;
    default: return SourceKind::plain;
  }
}

std::array<uint16_t, 256> ramp_weights() {
  std::array<uint16_t, 256> w;
  // The top mask value maps to 256 rather than 255, because only 256 is full weight; with 255 a
  // fully set mask would stop just short of the blended colour.
  for (int m = 0; m < 256; m++) w[m] = static_cast<uint16_t>(m == 255 ? 256 : m);
  return w;
}

TEST(BlendJobs, BlendTheRectangleRowByRowAndNothingElse) {
  std::mt19937 rng(11);
  const auto weights = ramp_weights();
  // The sizes leave room on every side of the 20 by 15 rectangle: it ends at column 25 and row 18
  // in the source and at column 31 and row 21 in the destination.
  const Picture source = Picture::random(rng, 29, 19);
  const Picture mask = Picture::random(rng, 29, 19);
  const Picture before = Picture::random(rng, 37, 23);
  const struct {
    JobType type;
    int mode;
    int opacity;
  } cases[] = {
      {JobType::blend_plain, 0, 256},      {JobType::blend_plain, 4, 100},
      {JobType::blend_mask, 0, 256},       {JobType::blend_mask, 15, 256},
      {JobType::blend_alpha, 0, 77},       {JobType::blend_alpha, 10, 256},
      {JobType::blend_alpha_mask, 0, 256}, {JobType::blend_alpha_mask, 18, 256},
  };
  for (const auto& c : cases) {
    Picture got = before;
    Picture want = before;
    Job job;
    job.type = c.type;
    job.first_row = 0;
    job.end_row = 15;
    // After the weights come the width 20, the source corner (5, 3) and the destination corner
    // (11, 6). The height is not part of this list; it follows from the row run 0..15.
    job.blend = {got.view(), source.cview(), mask.cview(), weights.data(), 20, 5, 3, 11, 6,
                 c.mode, c.opacity};
    ASSERT_EQ(check_job(job), "");
    run_job_rows(test_blender(), job, 0, 15);

    const RowContext ctx{&test_blender().tables, weights.data(), c.opacity};
    const RowRoutine row = reference_row(kind_of(c.type), c.mode, opacity_variant(c.opacity));
    for (int i = 0; i < 15; i++) {
      // Job row i reads source row 3 + i and writes destination row 6 + i. The mask is read at the
      // source position, not at one of its own.
      row(ctx, want.at(11, 6 + i), source.at(5, 3 + i), mask.at(5, 3 + i), 20 * 4);
    }
    // Both pictures started as copies of the same one, so comparing the whole buffers also catches
    // a write outside the rectangle.
    EXPECT_EQ(got.bytes, want.bytes) << "job " << static_cast<int>(c.type) << " mode " << c.mode;
  }
}

TEST(ScaleJobs, NearestCopiesTheTablePixelsAndClearsTheMargins) {
  Picture source(3, 2);
  for (int y = 0; y < 2; y++) {
    for (int x = 0; x < 3; x++) {
      // The first byte encodes the pixel's place as 10 * y + x, so the result shows which source
      // pixel was copied.
      const uint8_t px[4] = {static_cast<uint8_t>(10 * y + x), 1, 2, 3};
      std::copy(px, px + 4, source.at(x, y));
    }
  }
  Picture dst(6, 3, 0xEE);
  // One source row per destination row; rows 0 and 1 repeat the same one.
  const int32_t rows[] = {0, 0, 1};
  const int32_t columns[] = {0, 1, 1, 2};  // of picture columns 1..4
  Job job;
  job.type = JobType::scale_nearest;
  job.first_row = 0;
  job.end_row = 3;
  job.scale.destination = dst.view();
  job.scale.source = source.cview();
  // The drawn columns are half-open, 1 up to but not including 5. Columns 0 and 5 are the margins,
  // and entry 0 of the column table belongs to column 1.
  job.scale.first_column = 1;
  job.scale.end_column = 5;
  job.scale.row_source = rows;
  job.scale.column_source = columns;
  ASSERT_EQ(check_job(job), "");
  run_job_rows(test_blender(), job, 0, 3);
  for (int y = 0; y < 3; y++) {
    std::vector<int> blues;
    for (int x = 0; x < 6; x++) blues.push_back(dst.at(x, y)[0]);
    // For y = 2 the source row is 1, so the line reads 0, 10, 11, 11, 12, 0.
    const int r = rows[y] * 10;
    EXPECT_EQ(blues, (std::vector<int>{0, r, r + 1, r + 1, r + 2, 0})) << y;
    EXPECT_EQ(dst.at(0, y)[3], 0);    // margins are zero in all four bytes
    EXPECT_EQ(dst.at(2, y)[3], 3);
    EXPECT_EQ(dst.at(5, y)[3], 0);
    EXPECT_EQ(dst.at(5, y)[4 * 1 + 3], 0xEE);  // the row padding is not touched
  }
}

TEST(ScaleJobs, BilinearWeightsRowsAndColumnsAndStaysInsideTheSource) {
  // One channel value per pixel, the same in all four bytes.
  const int values[2][2] = {{0, 200}, {100, 255}};
  Picture source(2, 2);
  for (int y = 0; y < 2; y++) {
    for (int x = 0; x < 2; x++) std::fill_n(source.at(x, y), 4, static_cast<uint8_t>(values[y][x]));
  }
  Picture dst(3, 3, 0xEE);
  const int32_t columns[] = {0, 1};
  // Each weight is the share of the right-hand neighbour in 256ths. The 200 must have no effect,
  // since source column 1 is the last one.
  const uint8_t weights[] = {128, 200};
  Job job;
  job.type = JobType::scale_bilinear;
  job.first_row = 0;
  job.end_row = 3;
  job.scale.destination = dst.view();
  job.scale.source = source.cview();
  job.scale.first_column = 0;
  // Destination column 2 lies outside the drawn range and must be cleared, hence the zeros at the
  // end of each expected row.
  job.scale.end_column = 2;
  job.scale.column_source = columns;
  job.scale.column_weight = weights;
  job.scale.source_span = 0;
  job.scale.divisor = 2;  // t = 0, 128, 256: row 0, halfway, row 1
  ASSERT_EQ(check_job(job), "");
  run_job_rows(test_blender(), job, 0, 3);
  // Column 0: 0..200 and 100..255 at 128/256. Column 1 has no right-hand neighbour and keeps
  // its own pixel. The last row has no row below and keeps row 1.
  const int expected[3][3] = {{100, 200, 0}, {138, 227, 0}, {177, 255, 0}};
  // The middle row is halfway between the outer ones: 100 and 177 give 138, and 200 and 255 give
  // 227, both rounded down. Row 1 of column 0 of the source side is 100 + 155 * 128 / 256 = 177.
  for (int y = 0; y < 3; y++) {
    for (int x = 0; x < 3; x++) {
      EXPECT_EQ(dst.at(x, y)[0], expected[y][x]) << x << "," << y;
      // The alpha byte is interpolated just like the colour bytes.
      EXPECT_EQ(dst.at(x, y)[3], expected[y][x]) << x << "," << y;
    }
  }
}

// The box average written plainly: sum of the f x f block over f * f.
Picture box_average(const Picture& src, int f, int w, int h) {
  // Reads only the top left w * f by h * f pixels of the source, which must be at least that
  // large; leftover columns and rows are ignored.
  Picture out(w, h);
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      for (int ch = 0; ch < 4; ch++) {
        int sum = 0;
        for (int dy = 0; dy < f; dy++) {
          for (int dx = 0; dx < f; dx++) sum += src.at(x * f + dx, y * f + dy)[ch];
        }
        out.at(x, y)[ch] = static_cast<uint8_t>(sum / (f * f));
      }
    }
  }
  return out;
}

TEST(ReduceJobs, BoxAverageForEveryFactor) {
  std::mt19937 rng(5);
  const struct {
    int factor, src_w, src_h, dst_w, dst_h;
  } cases[] = {
      {1, 5, 4, 5, 4}, {2, 18, 10, 9, 5}, {2, 19, 11, 9, 5},  // 2 goes through the halving slot
      {3, 14, 9, 4, 3}, {16, 32, 32, 2, 2},
  };
  for (const auto& c : cases) {
    const Picture src = Picture::random(rng, c.src_w, c.src_h);
    Picture dst(c.dst_w, c.dst_h);
    Job job;
    job.type = JobType::reduce_box;
    job.first_row = 0;
    job.end_row = c.dst_h;
    // No factor is set; it has to follow from the two sizes by whole division. A source of 14 by 9
    // and a target of 4 by 3 give 3, leaving two source columns unused, and 19 by 11 onto 9 by 5
    // gives 2.
    job.reduce = {dst.view(), src.cview()};
    ASSERT_EQ(check_job(job), "");
    run_job_rows(test_blender(), job, 0, c.dst_h);
    EXPECT_EQ(dst.bytes, box_average(src, c.factor, c.dst_w, c.dst_h).bytes) << c.factor;
  }
}

TEST(ReduceJobs, SixteenAveragesAFullBlockWithoutOverflow) {
  Picture src(32, 16, 255);
  for (int y = 0; y < 16; y++) {
    // The right-hand block holds each value from 0 to 255 once, while the left one stays at 255
    // throughout. The left block sums to 65280 per channel, which fits in 16 unsigned bits but not
    // in 16 signed ones.
    for (int x = 16; x < 32; x++) std::fill_n(src.at(x, y), 4, static_cast<uint8_t>(y * 16 + x - 16));
  }
  Picture dst(2, 1);
  Job job;
  job.type = JobType::reduce_box;
  job.first_row = 0;
  job.end_row = 1;
  job.reduce = {dst.view(), src.cview()};
  ASSERT_EQ(check_job(job), "");
  run_job_rows(test_blender(), job, 0, 1);
  // 256 * 255 / 256, and (0 + 1 + ... + 255) / 256 = 127.
  EXPECT_EQ(std::vector<int>(dst.at(0, 0), dst.at(0, 0) + 8),
            (std::vector<int>{255, 255, 255, 255, 127, 127, 127, 127}));
}

TEST(JobChecks, RefuseJobsThatLeaveTheirBuffers) {
  std::mt19937 rng(3);
  const auto weights = ramp_weights();
  Picture dst = Picture::random(rng, 16, 8);
  const Picture src = Picture::random(rng, 10, 10);
  const Picture small = Picture::random(rng, 4, 4);
  const int32_t columns[] = {0, 9, 10};
  const int32_t rows[] = {0, 10};
  const uint8_t column_weights[] = {0, 0, 0};
  // Starts from a job that fits, 8 pixels wide and 4 rows high at the origin of every picture, so
  // that each case below spoils one thing. The destination is 16 by 8 and the source 10 by 10: a
  // destination_x of 9 ends at column 17, and a source_x of 3 ends at column 11.
  auto blend = [&](JobType type) {
    Job j;
    j.type = type;
    j.first_row = 0;
    j.end_row = 4;
    j.blend = {dst.view(), src.cview(), src.cview(), weights.data(), 8, 0, 0, 0, 0, 0, 256};
    return j;
  };
  const struct {
    const char* what;
    Job job;
    // A piece of the fault text that must appear, so a job refused for some other reason does not
    // pass.
    const char* names;
  } cases[] = {
      {"destination too narrow", [&] { auto j = blend(JobType::blend_plain); j.blend.destination_x = 9; return j; }(), "destination rectangle"},
      {"rows past the destination", [&] { auto j = blend(JobType::blend_alpha); j.blend.destination_y = 5; return j; }(), "destination rectangle"},
      {"source too small", [&] { auto j = blend(JobType::blend_alpha); j.blend.source_x = 3; return j; }(), "source rectangle"},
      {"negative source position", [&] { auto j = blend(JobType::blend_plain); j.blend.source_y = -1; return j; }(), "source rectangle"},
      {"mask smaller than the source", [&] { auto j = blend(JobType::blend_mask); j.blend.mask = small.cview(); return j; }(), "mask rectangle"},
      {"mask without weights", [&] { auto j = blend(JobType::blend_alpha_mask); j.blend.weights = nullptr; return j; }(), "no mask weights"},
      {"mode 19", [&] { auto j = blend(JobType::blend_plain); j.blend.blend_mode = 19; return j; }(), "blend mode 19"},
      {"opacity 257", [&] { auto j = blend(JobType::blend_plain); j.blend.opacity = 257; return j; }(), "opacity 257"},
      {"backward run", [&] { auto j = blend(JobType::blend_plain); j.first_row = 3; j.end_row = 2; return j; }(), "row run 3..2"},
      {"short stride", [&] { auto j = blend(JobType::blend_plain); j.blend.source.stride = 8; return j; }(), "stride 8"},
      {"scale column past the source", [&] {
         Job j; j.type = JobType::scale_nearest; j.first_row = 0; j.end_row = 2;
         j.scale.destination = dst.view(); j.scale.source = src.cview();
         // Three columns bring in table entry 10, one past the last source column, 9.
         j.scale.first_column = 0; j.scale.end_column = 3; j.scale.column_source = columns;
         j.scale.row_source = rows; return j; }(), "source column 10"},
      {"scale row past the source", [&] {
         Job j; j.type = JobType::scale_nearest; j.first_row = 0; j.end_row = 2;
         j.scale.destination = dst.view(); j.scale.source = src.cview();
         // Stops before the bad column entry, so the row table is the only thing wrong here.
         j.scale.first_column = 0; j.scale.end_column = 2; j.scale.column_source = columns;
         j.scale.row_source = rows; return j; }(), "source row 10"},
      {"bilinear divisor 0", [&] {
         Job j; j.type = JobType::scale_bilinear; j.first_row = 0; j.end_row = 2;
         j.scale.destination = dst.view(); j.scale.source = src.cview();
         j.scale.first_column = 0; j.scale.end_column = 2; j.scale.column_source = columns;
         j.scale.column_weight = column_weights; j.scale.divisor = 0;
         return j; }(), "divisor 0"},
      {"reduce to a wider picture", [&] {
         Job j; j.type = JobType::reduce_box; j.first_row = 0; j.end_row = 1;
         // The destination is 16 pixels wide and the source only 4, so no whole factor of at least
         // 1 exists.
         j.reduce = {dst.view(), small.cview()}; return j; }(), "cannot be reduced"},
      {"row function missing", [&] {
         Job j; j.type = JobType::row_function; j.first_row = 0; j.end_row = 4;
         j.rows.row_bytes = 64; return j; }(), "no row function"},
      {"row function with a negative row size", [&] {
         Job j; j.type = JobType::row_function; j.first_row = 0; j.end_row = 4;
         // The callback does nothing but fills the slot, which leaves the negative size as the
         // only fault.
         j.rows.run = [](const void*, int, int) {}; j.rows.row_bytes = -1; return j; }(), "row size -1"},
  };
  for (const auto& c : cases) {
    const std::string fault = check_job(c.job);
    EXPECT_NE(fault.find(c.names), std::string::npos) << c.what << ": " << fault;
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(fault.rfind("compositor job ", 0), 0u) << fault;
  }
  Job unknown;
  unknown.type = static_cast<JobType>(7);
  EXPECT_EQ(check_job(unknown), "");  // does nothing, and that is fine
}

}  // namespace
}  // namespace mv::compositor
