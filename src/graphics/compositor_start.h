// The compositor the composition walk hands its rows to: the blend tables and the worker pool,
// made at start-up and ended at shutdown.
#pragma once

#include <string>

#include "compositor/blender.h"
#include "compositor/jobs.h"
#include "compositor/worker_pool.h"
#include "graphics/graphics_state.h"

namespace mv {

struct Compositor {
  std::unique_ptr<compositor::Blender> blender;
  std::unique_ptr<compositor::WorkerPool> pool;
};

// Builds the tables for the best row set this processor has, replacing a compositor already
// there. False after reporting 100010.
bool make_blend_tables(Engine& engine);

// Starts the workers over the tables (made first when there are none): one (the composing
// thread alone) unless the settings file switches processor use on, then
// min(worker_setting, processors this process may use), at least 1. Workers already running
// are replaced. False after reporting 100010.
bool start_compositor_workers(Engine& engine, int worker_setting);

// Both at once, for whoever needs a whole compositor now.
bool start_compositor(Engine& engine, int worker_setting);

// Ends the workers and frees the tables; nothing is composed afterwards. Safe without a start.
void stop_compositor(Engine& engine);

// The running worker pool, or null before start-up and after shutdown.
compositor::WorkerPool* compositor_pool(Engine& engine);

// Runs one row job on the workers. Empty, or what went wrong (no compositor, or a job the
// compositor refused).
std::string run_compositor_job(Engine& engine, const compositor::Job& job);

}  // namespace mv
