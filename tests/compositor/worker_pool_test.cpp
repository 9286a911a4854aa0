/*
 * Checks how compositor work is cut into bands of rows and run on a pool of threads. The first
 * three tests cover the arithmetic: how many workers to use, which rows a band holds, and how many
 * bands a job deserves. The rest run real jobs on a WorkerPool and compare whole destination
 * pictures, row padding included, with a single-threaded run or with a copy taken beforehand. The
 * pool's run returns an empty string on success and an error text otherwise, so the tests look for
 * words in that text.
 */
#include "compositor/worker_pool.h"

#include <array>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "test_picture.h"

namespace mv::compositor {
namespace {

// The expected count is the smaller of setting and processors, raised to at least 1: 16 with 4
// processors gives 4, and -3 gives 1. With multi-threading off it is 1 whatever the other two say.
TEST(WorkerPool, WorkerCount) {
  const struct {
    int setting, processors;
    bool multi_threading;
    int workers;
  } cases[] = {{2, 8, true, 2},  {2, 1, true, 1},  {1, 8, true, 1},   {2, 0, true, 1},
               {16, 4, true, 4}, {0, 4, true, 1},  {-3, 4, true, 1},  {2, 8, false, 1},
               {16, 15, false, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(compositor_worker_count(c.setting, c.processors, c.multi_threading), c.workers)
        << c.setting << " " << c.processors << " " << c.multi_threading;
  }
}

// Bands must join without gap or overlap and cover the run exactly. Rows that do not divide evenly
// end up in later bands: 10 rows in 3 bands give 3, 3 and 4. With fewer rows than bands some bands
// are empty, which is valid.
TEST(WorkerPool, BandsOfARun) {
  const struct {
    int first, end, bands;
    std::vector<std::pair<int, int>> parts;
  } cases[] = {
      {0, 10, 1, {{0, 10}}},
      {0, 10, 2, {{0, 5}, {5, 10}}},
      {4, 11, 2, {{4, 7}, {7, 11}}},  // 7 rows: 7 / 2 = 3 in the first band
      {0, 1, 2, {{0, 0}, {0, 1}}},
      {3, 3, 2, {{3, 3}, {3, 3}}},
      {0, 10, 3, {{0, 3}, {3, 6}, {6, 10}}},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<int, int>> parts;
    for (int k = 0; k < c.bands; k++) {
      const RowRange r = band_rows(c.first, c.end, c.bands, k);
      parts.emplace_back(r.first, r.end);
    }
    EXPECT_EQ(parts, c.parts) << c.first << ".." << c.end << " in " << c.bands;
  }
}

// A second band is worth its cost only from 2 * kMinBandBytes on. One case rounds the row count
// for that size up and expects 2 bands; the next rounds it down and expects 1. Above that, the
// count is capped by kBandsPerWorker per worker and by the number of rows, and it stays 1 for an
// empty job.
TEST(WorkerPool, SmallJobsAreNotCut) {
  const int64_t row = 1280 * 4;
  const struct {
    const char* name;
    int rows;
    int64_t row_bytes;
    int workers, bands;
  } cases[] = {
      {"one worker", 720, row, 1, 1},
      {"a 64 x 64 sprite", 64, 256, 4, 1},
      {"just two bands' worth", static_cast<int>((2 * kMinBandBytes + row - 1) / row), row, 4, 2},
      {"just short of two", static_cast<int>(2 * kMinBandBytes / row), row, 4, 1},
      {"a full frame on 4 workers", 720, row, 4, 4 * kBandsPerWorker},
      {"never more bands than rows", 2, 1 << 20, 8, 2},
      {"one row", 1, 1 << 20, 8, 1},
      {"an empty job", 0, row, 8, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(job_bands(c.rows, c.row_bytes, c.workers), c.bands) << c.name;
  }
}

// One job of every type, each writing its own destination.
struct JobFixture {
  // The fixed seed makes every fixture draw the same bytes in the same order, so two fixtures
  // start out identical and their results can be compared. It must stay declared before the
  // pictures, whose initialisers draw from it.
  std::mt19937 rng{99};
  std::array<uint16_t, 256> weights;
  Picture source = Picture::random(rng, 64, 48);
  Picture mask = Picture::random(rng, 64, 48);
  std::vector<int32_t> rows, columns;
  std::vector<uint8_t> column_weights;
  std::vector<Picture> destinations;
  std::vector<Job> jobs;

  JobFixture() {
    // Mask value 255 maps to 256, so a full mask gives the full weight of 256 and not 255/256 of
    // it.
    for (int m = 0; m < 256; m++) weights[m] = static_cast<uint16_t>(m == 255 ? 256 : m);
    // Spreads 40 destination rows over source rows 0 to 47: i = 39 gives 39 * 47 / 39 = 47, the
    // last row of the 48. The columns below do the same for 50 columns over 0 to 63.
    for (int i = 0; i < 40; i++) rows.push_back(i * 47 / 39);
    for (int j = 0; j < 50; j++) {
      columns.push_back(j * 63 / 49);
      column_weights.push_back(static_cast<uint8_t>(j * 37));
    }
    for (JobType type : {JobType::blend_plain, JobType::blend_mask, JobType::blend_alpha,
                         JobType::blend_alpha_mask}) {
      add_blend(type, 0, 256, 0, 41);
      add_blend(type, 5, 200, 0, 41);
      add_blend(type, 11, 256, 7, 8);  // a single row
    }
    for (JobType type : {JobType::scale_nearest, JobType::scale_bilinear}) {
      Job j;
      j.type = type;
      j.first_row = 0;
      j.end_row = 40;
      destinations.push_back(Picture::random(rng, 60, 40));
      j.scale.first_column = 4;
      j.scale.end_column = 54;
      j.scale.row_source = rows.data();
      j.scale.column_source = columns.data();
      j.scale.column_weight = column_weights.data();
      j.scale.source_span = 47;
      j.scale.divisor = 40;
      jobs.push_back(j);
    }
    // The job carries no factor of its own here; the destination size differs instead: 32 x 24 for
    // 2, and 21 x 16 for 3, where 64 / 3 leaves one source column over.
    for (int factor : {2, 3}) {
      Job j;
      j.type = JobType::reduce_box;
      j.first_row = 0;
      j.end_row = 48 / factor;
      destinations.push_back(Picture::random(rng, 64 / factor, 48 / factor));
      jobs.push_back(j);
    }
    bind();
  }

  // The rectangle fits every picture with room to spare: 3 + 50 = 53 of 60 destination columns, 1
  // + 41 = 42 of 45 rows, and 9 + 50 = 59 of 64 source columns.
  void add_blend(JobType type, int mode, int opacity, int first, int end) {
    Job j;
    j.type = type;
    j.first_row = first;
    j.end_row = end;
    j.blend.weights = weights.data();
    j.blend.width = 50;
    j.blend.source_x = 9;
    j.blend.source_y = 2;
    j.blend.destination_x = 3;
    j.blend.destination_y = 1;
    j.blend.blend_mode = mode;
    j.blend.opacity = opacity;
    destinations.push_back(Picture::random(rng, 60, 45));
    jobs.push_back(j);
  }

  // Points every job at its destination and the shared source pictures.
  void bind() {
    // Job k belongs to destination k, so each job must be pushed together with its picture. The
    // views point into this fixture's own pixels; a copied fixture would still draw into the
    // original.
    for (size_t k = 0; k < jobs.size(); k++) {
      Job& j = jobs[k];
      j.blend.destination = j.scale.destination = j.reduce.destination = destinations[k].view();
      j.blend.source = j.scale.source = j.reduce.source = source.cview();
      j.blend.mask = mask.cview();
    }
  }
};

// The reference result comes from run_job_rows on the calling thread, with no pool involved. A
// fresh fixture per pool size is needed because blending reads the destination it changes.
TEST(WorkerPool, EveryJobGivesTheSameBytesOnAnyNumberOfWorkers) {
  JobFixture single;
  for (const Job& job : single.jobs) {
    ASSERT_EQ(check_job(job), "");
    run_job_rows(test_blender(), job, job.first_row, job.end_row);
  }
  for (int workers : {1, 2, 3, 8}) {
    JobFixture pooled;
    // Bands of a few rows, so that every job is cut on every pool.
    WorkerPool pool(test_blender(), workers, 256);
    ASSERT_EQ(pool.worker_count(), workers);
    for (size_t k = 0; k < pooled.jobs.size(); k++) {
      ASSERT_EQ(pool.run(pooled.jobs[k]), "");
      EXPECT_EQ(pooled.destinations[k].bytes, single.destinations[k].bytes)
          << "job " << static_cast<int>(pooled.jobs[k].type) << " #" << k << " on " << workers
          << " workers";
    }
  }
}

// Job 1 hands every row to the caller's function exactly once, on whatever worker takes its band.
TEST(WorkerPool, RowFunctionsGetEveryRowOnce) {
  const struct {
    int first, end;
  } runs[] = {{0, 97}, {5, 6}, {3, 3}, {10, 400}};
  for (int workers : {1, 2, 4}) {
    WorkerPool pool(test_blender(), workers, 64);
    for (const auto& r : runs) {
      // Atomic counters, because several workers may call the function at the same time. Counting,
      // rather than setting a flag, also exposes a row handed out twice.
      std::vector<std::atomic<int>> seen(400);
      const auto count = [&](int first, int end) {
        for (int i = first; i < end; i++) seen[static_cast<size_t>(i)].fetch_add(1);
      };
      ASSERT_EQ(run_rows(pool, r.first, r.end, 64, count), "");
      for (int i = 0; i < 400; i++) {
        EXPECT_EQ(seen[static_cast<size_t>(i)].load(), i >= r.first && i < r.end ? 1 : 0)
            << "row " << i << " of " << r.first << ".." << r.end << " on " << workers << " workers";
      }
    }
  }
  WorkerPool stopped(test_blender(), 2);
  stopped.stop();
  bool ran = false;
  EXPECT_NE(run_rows(stopped, 0, 4, 64, [&](int, int) { ran = true; }).find("stopped"),
            std::string::npos);
  EXPECT_FALSE(ran);
}

TEST(WorkerPool, RefusesAFaultyJobWithoutTouchingAnything) {
  JobFixture f;
  const Picture before = f.destinations[0];
  // The copied job still points at the fixture's first destination, so a stray write would show up
  // in the comparison below.
  Job job = f.jobs[0];
  job.blend.destination_x = 20;  // 20 + 50 > 60
  WorkerPool pool(test_blender(), 2);
  EXPECT_NE(pool.run(job).find("destination rectangle"), std::string::npos);
  EXPECT_EQ(f.destinations[0].bytes, before.bytes);
}

TEST(WorkerPool, StopsWhileIdleAndRefusesLaterJobs) {
  JobFixture f;
  const Picture before = f.destinations[0];
  WorkerPool pool(test_blender(), 3);
  pool.stop();
  pool.stop();  // a second stop does nothing
  EXPECT_NE(pool.run(f.jobs[0]).find("stopped"), std::string::npos);
  EXPECT_EQ(f.destinations[0].bytes, before.bytes);
}

TEST(WorkerPool, StopsWhileAJobRuns) {
  std::mt19937 rng(1);
  const Picture source = Picture::random(rng, 512, 256);
  for (int attempt = 0; attempt < 12; attempt++) {
    Picture dst(512, 256);
    WorkerPool pool(test_blender(), 2);
    Job job;
    job.type = JobType::blend_alpha;
    job.first_row = 0;
    job.end_row = 256;
    job.blend = {dst.view(), source.cview(), {}, nullptr, 512, 0, 0, 0, 0, 15, 200};
    // Either outcome of run is acceptable, success or refusal, depending on when the stop lands.
    // The marker text only proves that run came back instead of waiting forever.
    std::string result = "not returned";
    std::thread composer([&] {
      for (int k = 0; k < 3; k++) result = pool.run(job);
    });
    // Stop at a different point of the runs each attempt.
    for (int spin = 0; spin < attempt * 3000; spin++) std::this_thread::yield();
    pool.stop();
    // The composer must be joined before result is read, and before the pool, job and pictures it
    // refers to go out of scope.
    composer.join();
    EXPECT_NE(result, "not returned");
  }
}

}  // namespace
}  // namespace mv::compositor
