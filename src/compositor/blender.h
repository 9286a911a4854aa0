// Everything the blend rows and row jobs read: built once at start, then shared read-only by the
// frame-composition thread and every worker.
#pragma once

#include <memory>

#include "compositor/blend_tables.h"
#include "compositor/fast_rows.h"
#include "compositor/row_table.h"

namespace mv::compositor {

struct Blender {
  BlendTables tables;
  FastRows fast;
  RowTable rows;
};

// Builds the tables (a few milliseconds) and the row table over `fast`. About 1.8 MB, hence the
// heap.
std::unique_ptr<Blender> make_blender(const FastRows& fast);

}  // namespace mv::compositor
