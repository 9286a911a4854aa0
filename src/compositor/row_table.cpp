/*
 * Builds the routine lookup in two passes, so that a slot the fast set does not cover still has
 * its reference routine.
 */
#include "compositor/row_table.h"

namespace mv::compositor {

RowTable make_row_table(const FastRows& fast) {
  RowTable table{};
  for (int k = 0; k < kSourceKindCount; k++) {
    for (int mode = 0; mode < kBlendModeCount; mode++) {
      for (int variant = 0; variant < 2; variant++) {
        table.routines[k][mode][variant] =
            reference_row(static_cast<SourceKind>(k), mode, variant);
      }
    }
  }
  // Must follow the reference fill, which would otherwise overwrite these.
  for (const FastSlotUse& use : kFastSlotUses) {
    table.routines[static_cast<int>(use.kind)][use.mode][use.variant] = fast.*use.slot;
  }
  return table;
}

}  // namespace mv::compositor
