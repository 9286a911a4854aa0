// The table of blend row routines: one per source kind, blend mode and opacity variant.
#pragma once

#include "compositor/fast_rows.h"
#include "compositor/row_routines.h"

namespace mv::compositor {

struct RowTable {
  RowRoutine routines[kSourceKindCount][kBlendModeCount][2];  // [kind][mode][variant]
};

// The reference rows, with the fast set's slots where it has one (kFastSlotUses).
RowTable make_row_table(const FastRows& fast);

inline RowRoutine row_routine(const RowTable& table, SourceKind kind, int mode, int variant) {
  return table.routines[static_cast<int>(kind)][mode][variant];
}

}  // namespace mv::compositor
