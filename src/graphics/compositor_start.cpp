/*
 * Owns the life of the engine's compositor: tables first, then a worker pool built over them, and
 * the pool stopped before the tables go. The state is the one handle in engine.graphics, which may
 * be empty, hold tables alone, or hold both; jobs run only in the last case.
 */
#include "graphics/compositor_start.h"

#include <new>
#include <system_error>

#include "core/engine.h"
#include "core/errors.h"
#include "core/logs.h"
#include "files/engine_settings.h"
#include "graphics/graphics_state.h"
#include "platform/processors.h"

namespace mv {

namespace {

constexpr int32_t kErrNoMemory = 100010;

// The handle's deleter. The pool is still null when building the tables throws or no workers were
// started.
void delete_compositor(Compositor* c) {
  if (c != nullptr && c->pool != nullptr) {
    c->pool->stop();
  }
  delete c;
}

}  // namespace

bool make_blend_tables(Engine& engine) {
  // The old compositor goes first, so a failure below leaves none, and success leaves tables
  // without workers.
  stop_compositor(engine);
  try {
    CompositorHandle c(new Compositor, delete_compositor);
    c->blender = compositor::make_blender(
        compositor::select_fast_rows(compositor::detect_cpu_features()));
    engine.graphics->compositor = std::move(c);
  } catch (const std::bad_alloc&) {
    report(engine, kErrNoMemory, 1);
    return false;
  }
  return true;
}

bool start_compositor_workers(Engine& engine, int worker_setting) {
  if (!engine.graphics->compositor && !make_blend_tables(engine)) {
    return false;
  }
  Compositor& c = *engine.graphics->compositor;
  // The old pool ends before its successor is made; if that fails, the tables stay and a later
  // call can try again.
  if (c.pool != nullptr) {
    c.pool->stop();
    c.pool.reset();
  }
  try {
    c.pool = std::make_unique<compositor::WorkerPool>(
        *c.blender,
        compositor::compositor_worker_count(worker_setting, platform::available_processors(),
                                            engine.settings->processor_use));
  } catch (const std::bad_alloc&) {
    report(engine, kErrNoMemory, 1);
    return false;
  } catch (const std::system_error& e) {
    // The log line keeps the system's own reason, since the report is the same as for lack of
    // memory.
    write_info_line(engine, "", "compositor workers not started: %s", e.what());
    report(engine, kErrNoMemory, 1);
    return false;
  }
  return true;
}

bool start_compositor(Engine& engine, int worker_setting) {
  return make_blend_tables(engine) && start_compositor_workers(engine, worker_setting);
}

void stop_compositor(Engine& engine) { engine.graphics->compositor.reset(); }

compositor::WorkerPool* compositor_pool(Engine& engine) {
  Compositor* c = engine.graphics->compositor.get();
  return c != nullptr ? c->pool.get() : nullptr;
}

std::string run_compositor_job(Engine& engine, const compositor::Job& job) {
  Compositor* c = engine.graphics->compositor.get();
  if (c == nullptr || c->pool == nullptr) {
    return "the compositor has not been started (start_compositor at start-up)";
  }
  return c->pool->run(job);
}

}  // namespace mv
