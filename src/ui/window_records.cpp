/*
 * Keeps the engine's window records in step with the platform windows they stand for. Record 0 is
 * filled only after the platform has handed back a window, and events find their record again by
 * that window's id. Showing, closing and minimising go by record index instead, and an index
 * outside 0 to 3 does nothing. Closing one window and shutting down both end in the same helper,
 * which clears the id, so later platform calls skip that record.
 */
#include "ui/window_records.h"

#include "core/logs.h"
#include "core/engine.h"
#include "graphics/graphics_state.h"
#include "ui/ui_state.h"

namespace mv {

WindowRecord* record_of(Engine& engine, platform::WindowId window) {
  // Records without a window hold kNoWindow too, so without this test the first such record would
  // be returned as a match.
  if (window == platform::kNoWindow) {
    return nullptr;
  }
  for (WindowRecord& r : engine.ui->windows.records) {
    if (r.window == window) {
      return &r;
    }
  }
  return nullptr;
}

bool create_main_window(Engine& engine, std::string_view caption_sjis, int32_t width,
                        int32_t height, bool shown, bool resizable) {
  WindowState& ws = engine.ui->windows;
  WindowRecord& r = ws.records[0];
  platform::WindowDesc desc;
  desc.caption.assign(caption_sjis);
  desc.client_width = width;
  desc.client_height = height;
  desc.shown = shown;
  desc.resizable = resizable;
  desc.centred = true;
  std::string error;
  platform::WindowId id = engine.platform.windows
                              ? engine.platform.windows->create_window(desc, error)
                              : platform::kNoWindow;
  if (id == platform::kNoWindow) {
    if (!engine.platform.windows) {
      error = "no window system";
    }
    write_info_line(engine, "", "main window %dx%d could not be created: %s", width, height,
                    error.c_str());
    return false;
  }
  // Reached only on success: after a failed creation record 0 and its closed marker stay as they
  // were.
  r.window = id;
  r.caption.assign(caption_sjis);
  ws.resizable = resizable;
  r.client_width = width;
  r.client_height = height;
  r.shown = shown ? 1 : 0;
  r.drawable = 1;
  // What the desktop says now; activation events keep it up to date from here on.
  r.active = engine.platform.windows->status(id).active ? 1 : 0;
  ws.closed_marker[0] = 0;
  return true;
}

namespace {

WindowRecord* record_at(Engine& engine, int index) {
  return index >= 0 && index < kWindowRecordCount
             ? &engine.ui->windows.records[static_cast<size_t>(index)]
             : nullptr;
}

// Can run twice on one record: the id is cleared after the first destroy, so the second pass only
// writes the same closed state again. The graphics flag is cleared for sub-windows only.
void forget_window(Engine& engine, WindowRecord& r) {
  if (r.window != platform::kNoWindow && engine.platform.windows) {
    engine.platform.windows->destroy_window(r.window);
  }
  r.window = platform::kNoWindow;
  r.active = 0;
  if (engine.graphics && r.index != 0) {
    engine.graphics->windows[static_cast<size_t>(r.index)].shown = false;
  }
  engine.ui->windows.closed_marker[static_cast<size_t>(r.index)] = -1;
}

}  // namespace

void show_window(Engine& engine, int index, bool shown) {
  WindowRecord* r = record_at(engine, index);
  if (r == nullptr) {
    return;
  }
  r->shown = shown ? 1 : 0;
  if (r->window != platform::kNoWindow && engine.platform.windows) {
    engine.platform.windows->show(r->window, shown);
    // A window shown gets the focus at once, so the first frame runs active.
    r->active = engine.platform.windows->status(r->window).active ? 1 : 0;
  }
}

void close_window(Engine& engine, int index) {
  WindowRecord* r = record_at(engine, index);
  if (r == nullptr) {
    return;
  }
  bool quits = r->close_reason != kCloseOnly;
  if (quits) {
    // Set before the window is destroyed, while running is cleared only afterwards; with
    // kCloseOnly neither flag changes.
    engine.flags.halted = true;
  }
  forget_window(engine, *r);
  if (quits) {
    engine.flags.running = false;  // the quit message
  }
}

void close_main_window(Engine& engine) {
  engine.ui->windows.records[0].close_reason = kCloseAndQuit;
  close_window(engine, 0);
}

void destroy_windows(Engine& engine) {
  for (WindowRecord& r : engine.ui->windows.records) {
    forget_window(engine, r);
  }
}

void minimise_window(Engine& engine, int index) {
  WindowRecord* r = record_at(engine, index);
  if (r == nullptr || r->window == platform::kNoWindow || !engine.platform.windows ||
      engine.platform.windows->status(r->window).minimised) {
    return;
  }
  // Must be set before the platform call, since on_minimised clears it and uses it to tell this
  // event from the user's. The early return for a window already minimised keeps the flag from
  // staying set and swallowing a later user request.
  r->minimising = 1;
  engine.platform.windows->minimise(r->window);
}

}  // namespace mv
